// The Scope Tape panel (panel 7) without the desktop: the clicks table, the tape's
// geometry, colours, click numbers, captions and range-label walks, and popup 121 as
// data. The drawer (gui/scope_tape_panel.h) puts them on the hidden canvas 101.
//
// Notation: P = 144 canvas pixels per inch. The picture is the tape with half an inch of
// margin on every side: W = (pi x ST_DIA + 1) x P wide, Hc = (ST_HEIGHT + 1) x P high;
// the strip runs from x 72 to W - 72 (one turret circumference) and from y 72 to
// (ST_HEIGHT + 0.5) x P. A tape position p counts clicks from the start of the strip;
// a click value c sits at p = c - C0, C0 being the smallest click value of the
// trajectory (at the peak range R0). Tape ranges r are whole numbers in the tape's range
// unit (yards x TapeRangeUnit).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panels/graphics/common/panel_menu.h"

constexpr int ScopeTapeMenuNumber = 121;
constexpr double TapePixelsPerInch = 144.0;
constexpr double TapeMargin = 72.0;  // half an inch
constexpr int TapeTextFont = 18;     // Helvetica 13: click numbers and captions

// Clicks needed at each tape range (entry r: range r in tape units), rounded to 2
// decimals. The panel fills it on every draw, entries 0 to `last` only: as far as the
// label walks can reach, never past entry 3521.
constexpr int TapeClicksSize = 3522;
struct TapeClicksTable {
  float clicks[TapeClicksSize] = {};
  int last = -1;  // highest filled entry; -1 before the first fill
};
extern TapeClicksTable TapeClicks;

// Clicks for tape range r (tape units): ClicksAt(0, r / TapeRangeUnit, PoIAt(...)),
// positive when the point of impact is below the line of sight. 0 for a unit of 0.
double TapeClicksAt(double range);
// Fills TapeClicks from 0 to the last range the walks can read: MaxValidRange in tape
// units plus the largest step (25) and one, at most 3521; nothing without a trajectory.
void FillTapeClicks();
// The entry at r; false when r lies outside the filled entries.
bool TapeClicksEntry(const TapeClicksTable& table, int64_t r, double& clicks);

// The reference values of one draw.
struct TapeReference {
  int64_t r0 = 0;     // peak range, whole tape units
  double c0 = 0.0;    // clicks at R0, 1 decimal: where the tape starts
  double zero = 0.0;  // clicks at the far zero range, unrounded
};
TapeReference TapeReferenceFromState();

// Geometry of the full-size picture.
struct TapeGeometry {
  double width = 0, height = 0;  // W, Hc
  double stripBottom = 0;        // (ST_HEIGHT + 0.5) x P
  double pitch = 0;              // pixels per click
  bool reverse = false;          // click 0 at the left end
};
TapeGeometry TapeGeometryFromState();
// X(p): the canvas column of tape position p.
double TapeX(const TapeGeometry& g, double position);

// Colours of one draw (0xBBGGRR).
struct TapeColours {
  int64_t strip = 0xFFFFFF;
  int64_t nearLabels = 0xFF0000;    // peak and near side: blue
  int64_t secondTurn = 0x007000;    // second revolution: dark green
  int64_t zero = 0x0000FF;          // zero line and dots: red
};
TapeColours TapeColoursOf(bool mono, bool tint, int64_t tintColour);

// Click numbers: text and tape position. The top row counts from the tape's start, the
// bottom row from the far-zero setting when that lies within one revolution.
struct TapeClickNumber {
  int64_t number = 0;
  double position = 0;
};
// Step between numbers: 4 or 8 for clicks of MoA (selector entries 0, 1), 5 or 10 for
// mil, the larger above 80 clicks per revolution.
int64_t TapeNumberStep(int64_t clickUnitEntry, int64_t clicksPerRev);
std::vector<TapeClickNumber> TapeTopNumbers(int64_t clickUnitEntry, int64_t clicksPerRev);
std::vector<TapeClickNumber> TapeBottomNumbers(int64_t clickUnitEntry, int64_t clicksPerRev, const TapeReference& ref);

// The texts of the selectors and fields the captions print.
struct TapeTexts {
  std::string rangeUnit = "Yard";   // selector 111
  std::string lengthUnit = "Inch";  // selector 112
  std::string clickSize;            // field 11
  std::string clickUnit;            // selector 232
  int64_t clickUnitEntry = 0;
};
TapeTexts TapeTextsFromState();
// Captions 1 to 4, top to bottom.
std::vector<std::string> TapeCaptions(const TapeTexts& texts);

// ---- Range labels ----

// Label font size by turns and tape height; 0 for a turn count other than 1 or 2.
int TapeLabelFontSize(int64_t turns, double tapeHeight);

enum TapeBand { TapeNearBand = 0, TapeFarBand = 1, TapeSecondBand = 2 };
// The text top of a band for text height th (the height of "1"), rounded.
int TapeBandTop(int64_t turns, double tapeHeight, int band, int th);

struct TapeLabel {
  int64_t range = 0;
  double position = 0;  // clicks from the start of the strip
  int band = TapeNearBand;
};

// What a walk needs besides the clicks table; labelWidth gives a label text's width in
// canvas pixels.
struct TapeWalkInput {
  TapeReference ref;
  double pitch = 1;
  int64_t clicksPerRev = 60;
  int64_t step = 5;            // ST_STEP
  double maxRange = 0;         // MaxValidRange in tape units
  double peakRange = 0;        // MoaPeakRange in tape units
  std::function<double(const std::string&)> labelWidth;
};

// The peak label at position 0, then the near, far and second-revolution walks, in the
// order they are drawn for 1 or 2 turns (none for another count). A walk ends at the
// first range it would read outside the filled entries.
std::vector<TapeLabel> TapeLabels(const TapeClicksTable& table, const TapeWalkInput& in, int64_t turns);
std::vector<TapeLabel> TapeNearWalk(const TapeClicksTable& table, const TapeWalkInput& in);
std::vector<TapeLabel> TapeFarWalk(const TapeClicksTable& table, const TapeWalkInput& in, int band);
std::vector<TapeLabel> TapeSecondTurnWalk(const TapeClicksTable& table, const TapeWalkInput& in);
// The first range beyond the peak whose clicks reach `clicks`, searching no further than
// two thirds of the valid range (and the filled entries).
int64_t FindTapeRangeForClicks(const TapeClicksTable& table, const TapeWalkInput& in, int64_t clicks);

// Popup 121.
PanelMenu ScopeTapeMenu();

// Size of the real-size print, inches: the picture's width pi x ST_DIA + 1 and its
// height by the picture's proportions.
struct TapePrintSize {
  double width = 0, height = 0;
};
TapePrintSize ScopeTapePrintSize(int imageWidth, int imageHeight);
