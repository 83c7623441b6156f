// The Rangefinder panel (panel 3) without the desktop: the stadiametric range of each
// reticle mark for the target size, the marks that are labelled and ringed, the panel's
// texts and popup 872 as data. The drawer (gui/rangefinder_panel.h) puts them on the
// hidden canvas 89.
//
// A target of TargetSize inches seen at range R spans 95.49296596425384 x size / R MoA;
// a mark d MoA (at CMAG) above the datum mark spans d x CMAG / MAG MoA at MAG, so the
// range at which the target exactly fills the span is 95.49.. x size x MAG / CMAG / d.
// Picture rows: cy = Voffset + 25 is the zero crosshair; d MoA lies at cy - d x
// pixelsPerMoa.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/graphics/common/panel_menu.h"

constexpr int RangefinderMenuNumber = 872;
constexpr int RangefinderSize = 420;  // canvas 89
constexpr double RangefinderMaxScale = 1.25;

// |95.49296596425384 x size x MAG / CMAG / span| yards (single precision); 0 for a span
// of 0 or a CMAG of 0.
float RangeFromSubtension(double span, double size);

// One row per defined mark (DotArray above -999), in mark order.
struct RangefinderRow {
  int mark = 0;
  double dot = 0;      // MoA at CMAG
  double range = 0;    // display units
  int64_t kind = 0;    // OffsetArray: 0 main, 1 secondary, 2 virtual, -1 invisible
};

struct RangefinderTable {
  std::vector<RangefinderRow> rows;
  int first = 0;   // row of the lowest defined, visible mark (0 when none)
  int datum = -1;  // row of the highest defined mark from `first` up to mark 40; -1 without marks
};

// The working table of one draw, ranges for Cond.TargetSize x RangeUnit.
RangefinderTable BuildRangefinderTable();

// Whether row i gets its range labels (main marks; the others while ShowNDots != 0)
// and its indicator (main marks; the others while ShowNDots == 1).
bool RangefinderRowLabelled(const RangefinderRow& row);
bool RangefinderRowIndicated(const RangefinderRow& row);
// The label: ExtraDecimals decimals, one more below 10; a virtual value in parentheses.
std::string RangefinderLabel(const RangefinderRow& row);

// "Scope Type: SFP, Set Mag: 10.00x, Cal Mag: 10.00x" and its FFP and fixed forms.
std::string RangefinderScopeLine(const std::string& setMag, const std::string& calMag);
// "Target : 3.6 Inch".
std::string RangefinderTargetLine(const std::string& sizeText, const std::string& unitText);

// Popup 872 for the current reticle and options, check marks set.
PanelMenu RangefinderMenu();
