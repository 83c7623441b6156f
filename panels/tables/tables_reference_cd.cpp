// The Reference Cd table: the reference drag coefficient of every drag law (times the
// law's factor) against velocity, from 0 to a fixed top velocity in the selected
// velocity unit. For ft/s and m/s the Mach number depends on the air temperature,
// which the title states; Mach rows do not.
#include "data/options.h"
#include "data/preferences.h"
#include "engine/atmosphere.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/tables/tables_internal.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"

namespace {

struct CdVelocityUnit {
  const char* label;
  int top;                // the last velocity listed
  float steps[3];         // by CdRefTableStep
  double feetPerSecond;   // ft/s per display unit; 0 for Mach
  int decimals;           // of the velocity cell
};
constexpr CdVelocityUnit kCdUnits[] = {{"(Ft/s)", 4000, {20.0f, 50.0f, 100.0f}, 1.0, 0},
                                       {"(m/s)", 1200, {10.0f, 25.0f, 50.0f}, 3.280839895013123, 0},
                                       {"(Mach)", 4, {0.02f, 0.05f, 0.1f}, 0.0, 2}};

// The law columns, G7 before RA4 unlike the selectors; KCd last, while it is offered.
struct CdColumn {
  const char* name;
  int64_t law;
};
constexpr CdColumn kCdColumns[] = {{"G1", LawG1},     {"GA", LawGA},     {"GA2", LawGA2}, {"GS", LawGS},
                                   {"G7", LawG7},     {"RA4", LawRA4},   {"SLG0", LawSLG0}, {"SLG1", LawSLG1},
                                   {"WC0", LawWC0},   {"GL", LawGL},     {"KCd", LawKCd}};

int ColumnCount() { return AppSettings.EnableKCd != 0 ? 11 : 10; }

}  // namespace

void BuildReferenceCdTable(const TablePanelTexts& texts, TableLines& lines) {
  const int64_t unit = PickEntry(Units.StateMV, 3);
  const CdVelocityUnit& u = kCdUnits[unit];
  const int columns = ColumnCount();
  const int d = PanelState.ExtraDecimals != 0 ? 1 : 0;
  std::string titles = TextCell("Vel.", 6);
  std::string units = TextCell(u.label, 6);
  for (int c = 0; c < columns; ++c) {
    titles += TextCell(kCdColumns[c].name, 10);
    units += TextCell("(Cd.ref)", c == 0 ? 11 : 10);
  }
  if (unit != 2) units += "  (@ " + texts.temperature + texts.temperatureUnit + ")";
  lines.header.push_back(titles);
  lines.header.push_back(units);

  const double sound = SpeedOfSound(Cond.TMP);
  // air colder than any real air has no speed of sound: Mach 0 rather than Inf
  const double machPerUnit = unit == 2 ? 1.0 : (sound > 0 ? u.feetPerSecond / sound : 0.0);
  const float step = u.steps[PickEntry(PanelState.CdRefTableStep, 3)];
  int64_t count = 0;
  // the velocity accumulates in single precision: the last Mach row holds 3.9999969
  for (float v = 0.0f;;) {
    const float mach = static_cast<float>(static_cast<double>(v) * machPerUnit);
    std::string line = NumberCell(v, u.decimals, 6) + " ";
    for (int c = 0; c < columns; ++c) {
      const int64_t law = kCdColumns[c].law;
      line += NumberCell(static_cast<double>(DragCoefficient(law, mach)) * Drag.DragLawFactor[law], 4 + d, 10);
    }
    lines.body.push_back(TrimTrailingSpaces(line));
    v = static_cast<float>(static_cast<double>(v) + static_cast<double>(step));
    ++count;
    if (v > static_cast<float>(u.top)) break;
    AddGapAfterRow(count, lines);
  }
}
