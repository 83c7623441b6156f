// The auxiliary table beside the plot as text: two header lines (list 392) and the
// rows (list 393) of the plotted quantity step by step, in the selected units. Free of
// the GUI; the panel's drawer puts the lines into the lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/plots/range_plot_rules.h"

struct AuxTableLines {
  std::vector<std::string> header;
  std::vector<std::string> body;
};

// The last display range the range-keyed rows reach (inclusive, whole units): the
// extent range of PlotExtent x RangeUnit rounded half to even, the target range for the
// stringing kinds, one step past the last reticle mark for the wind-drift kinds. A
// "never reached" sentinel in a range is held a step past the last recordable yard.
int64_t AuxTableBound(int64_t plotType);

// The whole table for PlotType: header, a blank row, the rows with a blank after every
// GapEvery rows while Gaps is on, a blank closing row. The caller has run
// UpdateUnitFactors. For the inclined-PoI kind it first corrects and stores ShowPOIVal,
// the one option the table writes.
void BuildAuxTableLines(const PlotUnitTexts& units, AuxTableLines& lines);
