// The Range Card panel (panel 5) without the desktop: the reverse side's table as text
// rows, the texts of both sides, the wind-drift traces and the intercept columns of
// the front side, the popup menus 817 and 818 as data, the print size and the Reverse
// Panel Columns dialog's rules. The drawer (gui/range_card_panel.h) puts them on the
// hidden canvas 93, one side 450 pixels wide (452 with both sides shown), 731 high.
//
// Notation: cx = side width / 2 is the front side's centre line; the reticle picture is
// drawn from row 30, so mark i sits at y0(i) = Voffset + 30 - DotArray[i] x pixelsPerMoa
// and a trajectory angle theta (MoA) at Voffset + 30 - theta x k, k = pixelsPerMoa x
// MAG / CMAG. Ranges are yards, shown x RangeUnit; near[i] and far[i] are rows 0 and 1
// of Derived.ReticleMarkRanges, 0 where the trajectory never meets mark i on that side.
// ED is PanelState.ExtraDecimals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/graphics/common/panel_menu.h"
#include "platform/base/clock.h"
#include "tools/environment/environment_texts.h"

constexpr int RangeCardMenuNumber = 817;
constexpr int RangeCardReverseMenuNumber = 818;
constexpr int RangeCardHeight = 731;      // canvas 93
constexpr int RangeCardSideWidth = 450;   // one side; with both the canvas is 904 wide
constexpr int RangeCardBothWidth = 904;
constexpr double RangeCardMaxScale = 1.1;

// Fonts opened at start-up.
constexpr int CardTableFont = 14;  // Courier New 14: the reverse table
constexpr int CardSmallFont = 17;  // Helvetica 13: conditions, projectile line, columns
constexpr int CardTightFont = 18;  // Helvetica 13: blue labels of tight reticles, PBR mark
constexpr int CardLargeFont = 19;  // Helvetica 17: labels, title, data block

constexpr int64_t CardBlack = 0x000000;
constexpr int64_t CardDarkGreen = 0x007000;
constexpr int64_t CardPbrGreen = 0x00C000;
constexpr int64_t CardPurple = 0x500050;
constexpr int64_t CardLightGrey = 0xD0D0D0;
constexpr int64_t CardPaleGrey = 0xE0E0E0;

// The date the card prints; tests point it at a fixed date.
extern DateRecord (*RangeCardClock)();

// The input panel's field and selector texts the card prints, and the selected entries
// that choose decimals and units.
struct RangeCardTexts {
  std::string mv, sh, wt, cal, iz, setMag, calMag;  // input fields as shown
  std::string mvUnit, shUnit, rangeUnit, energyUnit, weightUnit, izUnit, windUnit;
  int64_t mvEntry = 0, shEntry = 0, calEntry = 0, weightEntry = 0, windEntry = 0;
  EnvironmentTexts environment;  // the Environment window's texts the card quotes
  std::string date;  // "%dd/%mm/%yy"
};

// The texts from the setup and the unit selections (the Environment window's in its
// selections as the preferences hold them), the date from RangeCardClock.
RangeCardTexts RangeCardTextsFromState();

// ---- Menus ----

// Popup 817 of the front side and 818 of the reverse side, check marks set on 817.
PanelMenu RangeCardMenu();
PanelMenu RangeCardReverseMenu();

// ---- Shared texts ----

// "(20.0 °C, 29.95 InHg, 50% RH, 14/12/26)".
std::string CardConditionsLine(const RangeCardTexts& texts);
// "(Cal = 0.177", 8.44 Grain, BC[GA2] = 0.0195)".
std::string CardProjectileLine(const RangeCardTexts& texts);
// The projectile's name without its extension.
std::string CardProjectileName();
// "Lbf.s", "Grainf.s" or "N.s" by UseMomentumUnit.
std::string CardMomentumUnit();
// The decimals of momentum values: 1 in Grainf.s, else 4.
int64_t CardMomentumDecimals();

// ---- Reverse side ----

struct ReverseRow {
  int y = 0;            // text row on the canvas
  std::string text;
  int64_t colour = CardBlack;
};

struct ReverseTable {
  std::string heading1, heading2;
  std::vector<ReverseRow> rows;
  int nearRow = 0;  // y of the first row inside the point-blank range, 0 for none
  int farRow = 0;   // y where the point-blank lines end
};

// The reverse table, from the start the card uses (RangeCardStartOnStep: RC_START taken
// down to a multiple of the step; nothing is stored); a step below 1 counts as 1. At most 35 rows (y 56 to 600). Each row's values are read
// at the row's own range (5 m is 5.468 yd, 2 ft 0.667 yd) through the interpolating
// value-at-range accessors, where the Tables panel reads the same range.
ReverseTable BuildReverseTable(const RangeCardTexts& texts);
// One cell's text (without padding) for a column code in the row of a range in the
// display range unit: the number the Tables panel's Custom table shows for that code
// in its row of the same range (sign and unit alike), in the card's decimals; "---"
// (angles, clicks, dots) and "------" (constant-Cd BC) in the row at range 0; 0 in the
// PoI columns at a zero range; "N/A" for the dot columns of reticles other than
// mil-dot. "" for a code outside 0..29.
std::string ReverseCell(int64_t code, float range, const RangeCardTexts& texts);
// The two heading texts of a code.
std::string ReverseHeading1(int64_t code);
std::string ReverseHeading2(int64_t code, const RangeCardTexts& texts);

// "PBR @ 0.5 Inch".
std::string ReversePbrText(const RangeCardTexts& texts);
// Where the rotated point-blank text stands (its baseline end, reading upwards), for a
// text w pixels long.
double ReversePbrTextY(int nearRow, int farRow, double w, int height);

// ---- Front side ----

// The line's y on the card for a data-block offset.
struct CardDataLine {
  int offset = 0;          // y = H + offset - 260
  int font = CardLargeFont;
  bool centred = false;    // centred text, else caption right-aligned against cx + value
  std::string caption;     // centred text, or the caption
  std::string value;
  int64_t valueColour = CardBlack;
};
std::vector<CardDataLine> CardDataBlock(const RangeCardTexts& texts);

// The reticle's last mark (highest index above -999), -1 without marks.
int CardLastMark();
double CardMarkRow(int i);           // y0(i)
double CardAngleRow(double moa, double base);  // base - moa x k
// The green bars beside the centre line; none without a point-blank range, without the
// detail, or without marks.
struct CardBox {
  double x = 0, y = 0, width = 0, height = 0;
};
std::vector<CardBox> CardPbrBars(double cx);

// Range label texts of mark i ("" for none): left by LHS1, right the far range.
std::string CardLeftLabel(int i);
std::string CardRightLabel(int i);

// The wind-drift traces of LHS1 2, computed with the wind at 90 degrees and a series of
// speeds; the wind and the drift arrays are put back before it returns.
struct CardPoint {
  double x = 0, y = 0;
};
struct CardSegment {
  CardPoint a, b;
};
struct CardTraceLabel {
  CardPoint end;
  std::string text;
};
struct CardWindTraces {
  bool drawn = false;
  std::string caption;               // "MPH @ 90°"
  std::vector<CardSegment> nearLines;  // light grey, 2 pixels
  std::vector<CardSegment> farLines;   // purple, 1 pixel
  std::vector<CardTraceLabel> labels;  // far traces ending below the centre line
};
// The wind speeds of the traces in the display wind unit, by the wind selector's entry.
std::vector<int> CardWindSpeeds(int64_t windEntry);
CardWindTraces ComputeCardWindTraces(double cx, int64_t windEntry, const std::string& windUnit);

// ---- Intercept columns ----

bool CardMarkGetsValue(int i);
// The texts of the right and left column of mark i; "" for none.
std::string CardInterceptRight(int i, const RangeCardTexts& texts);
std::string CardInterceptLeft(int i, const RangeCardTexts& texts);
struct CardHeading {
  std::string heading, unit;
};
CardHeading CardInterceptHeading(int64_t option, const RangeCardTexts& texts);

// ---- Print ----

struct CardPrintSize {
  double width = 0, height = 0;  // inches
  bool shrunk = false;
};
// width x height of the printed card: sideWidth inches per side (twice with both), the
// height by the canvas's proportions; shrunk to the page less 1 inch each way when it
// does not fit. 0 x 0 for an empty canvas or a page under 1 inch.
CardPrintSize RangeCardPrintSize(double sideWidth, bool bothSides, int canvasWidth, int canvasHeight,
                                 double pageWidth, double pageHeight);

// ---- Reverse Panel Columns dialog ----

constexpr int ReverseColumnSlots = 4;
// The selector's steps by entry 0..6; -1 for another entry.
int64_t RangeCardStepOfEntry(int64_t entry);
// The entry showing a step; 0 ("1") for a step the selector does not offer.
int64_t RangeCardStepEntry(int64_t step);
// The start field's text as RC_START: its absolute value as the field shows it, a whole
// number (12.7 is 13), at most 100, taken down to a multiple of the step as the card
// takes it (12.7 with a step of 5 is 10); 0 for text without a number.
int64_t ParseRangeCardStart(const std::string& text, int64_t step);
// Stores code in slot and returns the next slot (3 wraps to 0).
int AssignRangeCardSlot(int slot, int64_t code);
// Columns 1, 2, 3, 5 (Default) or all blank (Clear); both put RC_START to 0.
void SetDefaultRangeCardColumns();
void ClearRangeCardColumns();
// The title a slot shows for a code ("-- blank --" outside 0..29).
std::string RangeCardColumnTitle(int64_t code);

// What one event of the dialog does.
enum ReverseColumnsAction {
  ReverseColumnsNothing = 0,
  ReverseColumnsClose,
  ReverseColumnsReadStart,   // Return in the start field
  ReverseColumnsAssign,      // double click in the list
  ReverseColumnsSelectSlot,  // click on a slot's title
  ReverseColumnsStep,        // the step selector
  ReverseColumnsTogglePbr,   // the check box
  ReverseColumnsDefault,
  ReverseColumnsClear,
};
// Gadget numbers of window 522.
constexpr int ReverseColumnsWindow = 522;
constexpr int ReverseColumnsContainer = 527;
constexpr int ReverseColumnsFirstOption = 532;  // 532 + i
constexpr int ReverseColumnsFirstLabel = 536;   // 536 + 2i
constexpr int ReverseColumnsFirstImage = 537;   // 537 + 2i
constexpr int ReverseColumnsListBox = 528;
constexpr int ReverseColumnsList = 526;
constexpr int ReverseColumnsStartLabel = 50;
constexpr int ReverseColumnsStart = 42;
constexpr int ReverseColumnsStepLabel = 524;
constexpr int ReverseColumnsStepSelector = 525;
constexpr int ReverseColumnsPbr = 51;
constexpr int ReverseColumnsDefaultButton = 531;
constexpr int ReverseColumnsClearButton = 530;
constexpr int ReverseColumnsAccept = 529;
constexpr int ReverseColumnsReturn = 1;  // menu events of the window's shortcuts
constexpr int ReverseColumnsEscape = 2;
constexpr int ReverseColumnsPlace = 7;   // WindowPlaces slot

struct ReverseColumnsEvent {
  int kind = 0;         // 0 none, 1 menu, 2 gadget, 3 close window
  int item = 0;         // menu item
  int gadget = 0;
  bool doubleClick = false;
  bool leftClick = false;
  int focused = -1;     // gadget with the keyboard focus
};
constexpr int ReverseEventMenu = 1;
constexpr int ReverseEventGadget = 2;
constexpr int ReverseEventClose = 3;
ReverseColumnsAction ReverseColumnsActionOf(const ReverseColumnsEvent& event);
