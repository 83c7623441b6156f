// The frame every table kind shares: the set-up values, the table end, the range rows
// and the blank first and last body lines.
#include <algorithm>
#include <cmath>

#include "data/options.h"
#include "engine/atmosphere.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/tables/tables_internal.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"

namespace {

// Each array here is indexed only through PickEntry, which keeps a damaged selection inside the
// array.
constexpr const char* kRangeLabels[] = {"(Foot)", "(Yard)", "(Metre)"};
// A foot is one third of a yard, and a metre is about 1.0936 yards.
constexpr float kYardsPerRangeUnit[] = {0.33333334f, 1.0f, 1.0936133f};
constexpr const char* kLengthLabels[] = {"(Inch)", "(cm)", "(mm)"};
constexpr float kLengthFactors[] = {1.0f, 2.54f, 25.4f};
constexpr int kLengthDecimals[] = {2, 1, 0};
constexpr const char* kVelocityLabels[] = {"(Ft/s)", "(m/s)", "(Mach)"};
constexpr int kVelocityDecimals[] = {1, 1, 3};
constexpr const char* kEnergyLabels[] = {"(Ft.Lbf)", "(Joule)"};
constexpr const char* kMomentumLabels[] = {"(Lbf.s)", "(Grainf.s)", "(N.s)"};
constexpr int kMomentumDecimals[] = {4, 1, 4};

}  // namespace

// Any selection outside 0 to count - 1 falls back to entry 0; for example, PickEntry(5, 3) and
// PickEntry(-1, 3) both give 0.
int64_t PickEntry(int64_t selection, int64_t count) {
  return selection >= 0 && selection < count ? selection : 0;
}

float YardsPerRangeUnit() { return kYardsPerRangeUnit[PickEntry(Units.StateTR, 3)]; }

std::string NumberCell(double value, int decimals, int width) {
  return PadLeft(FormatReal(value, decimals), width, " ");
}

std::string TextCell(const std::string& text, int width) { return PadLeft(text, width, " "); }

TableSetup ComputeTableSetup() {
  TableSetup s;
  const int64_t range = PickEntry(Units.StateTR, 3);
  s.rangeLabel = kRangeLabels[range];
  s.yardsPerRangeUnit = YardsPerRangeUnit();
  s.rangeDecimals = PanelState.TableStep < 1 ? 1 : 0;
  const int64_t length = PickEntry(Units.StateSH, 3);
  s.lengthLabel = kLengthLabels[length];
  s.lengthFactor = kLengthFactors[length];
  s.lengthDecimals = kLengthDecimals[length];
  s.speedOfSound = SpeedOfSound(Cond.TMP);
  const int64_t velocity = PickEntry(Units.StateMV, 3);
  s.velocityLabel = kVelocityLabels[velocity];
  s.velocityDecimals = kVelocityDecimals[velocity];
  // Feet per second pass unchanged, metres per second multiply by 0.3048, and Mach divides by the
  // speed of sound for the current temperature.
  if (velocity == 0) s.velocityFactor = 1.0f;
  if (velocity == 1) s.velocityFactor = 0.3048f;
  // Mach; air colder than any real air has no speed of sound: show 0 rather than Inf
  if (velocity == 2) s.velocityFactor = s.speedOfSound > 0 ? static_cast<float>(1.0 / s.speedOfSound) : 0.0f;
  s.energyLabel = kEnergyLabels[PickEntry(Units.StateKE, 2)];
  // the same momentum unit PlotValue converts with, so label and numbers agree
  const int64_t momentum = PickEntry(PlotOptions.UseMomentumUnit, 3);
  s.momentumLabel = kMomentumLabels[momentum];
  s.momentumDecimals = kMomentumDecimals[momentum];
  // formFactor scales the reference Cd into the projectile Cd of custom column 23.
  s.formFactor = FormFactor(Setup.WT, Setup.CAL, Setup.BC);
  s.tableEnd = ComputeTableEnd();
  s.extra = PanelState.ExtraDecimals != 0 ? 1 : 0;
  return s;
}

// The end is in yards. Extents 0 to 3 add one TableStep so that the row at or just past the chosen
// range is still listed; for example, apogee 512.4 with step 25 gives 537. Extent 4 adds no step.
// An unknown extent returns 0, which leaves only the range-0 row.
int32_t ComputeTableEnd() {
  const double step = static_cast<double>(PanelState.TableStep);
  double end = 0;
  switch (PanelState.TableExtent) {
    case 0: end = std::nearbyint(Traj.ApogeeRange + step); break;
    case 1: end = std::nearbyint(Traj.FarZeroRange + step); break;
    case 2: end = std::nearbyint(Setup.TR + step); break;
    case 3: end = std::nearbyint(Traj.ReticleRange + step); break;
    case 4: end = static_cast<double>(Traj.MaxValidRange); break;
    default: return 0;
  }
  return CapTableEnd(end);
}

// A NaN fails end <= cap and so becomes the cap. An end of -5 becomes -1, and since bound >= 0
// then fails at once, no rows are listed.
int32_t CapTableEnd(double end) {
  // Past the last recorded yard every accessor repeats that yard, so nothing is lost.
  const double cap = static_cast<double>(kMaxRecordedYard) + std::max(static_cast<double>(PanelState.TableStep), 0.0);
  if (!(end <= cap)) end = cap;  // NaN too
  if (end < -1.0) end = -1.0;    // any negative end gives no rows
  return static_cast<int32_t>(end);
}

// r counts in the table's range unit and x is the same point in yards for the accessors. For
// example, tableEnd 537 yd shown in metres gives a bound of 537 / 1.0936 ≈ 491.0, so with step 25
// the rows run 0, 25, …, 475.
void AddRangeRows(const TableSetup& setup, int rangeWidth, const RowCells& cells, TableLines& lines) {
  const int64_t step = PanelState.TableStep;
  if (step <= 0) return;  // a damaged step would never let the rows end
  const double bound = static_cast<double>(setup.tableEnd) / setup.yardsPerRangeUnit;
  int64_t count = 0;
  for (float r = 0; bound >= r; r = static_cast<float>(static_cast<double>(r) + static_cast<double>(step))) {
    const float x = static_cast<float>(static_cast<double>(r) * setup.yardsPerRangeUnit);
    // A width of 5 or less pads the range to 5 and adds one space before the first cell. A wider
    // width pads to that width with no added space.
    std::string line = rangeWidth <= 5 ? PadLeft(FormatReal(r, setup.rangeDecimals), 5, " ") + " "
                                       : PadLeft(FormatReal(r, setup.rangeDecimals), rangeWidth, " ");
    line += cells(r, x);
    lines.body.push_back(TrimTrailingSpaces(line));
    AddGapAfterRow(++count, lines);
  }
}

// count starts at 1, so GapEvery 5 puts a blank line after rows 5, 10, and so on. A GapEvery of 0
// or less never adds gaps, and the check before the modulo avoids a division by zero.
void AddGapAfterRow(int64_t count, TableLines& lines) {
  if (DisplayOptions.Gaps != 0 && PanelState.GapEvery > 0 && count % PanelState.GapEvery == 0) lines.body.push_back("");
}

// Takes the first 4 characters of the drag law's description, trimmed. An out-of-range CURVE gives
// an empty label, while ReferenceCdAt falls back to law 0 instead.
std::string DragLawShortName() {
  if (Setup.CURVE < 0 || Setup.CURVE >= kDragLaws) return "";
  return TrimSpaces(Utf8Left(Drag.DragLawDescriptions[Setup.CURVE], 4));
}

double ReferenceCdAt(double velocity, double speedOfSound) {
  const int64_t law = Setup.CURVE >= 0 && Setup.CURVE < kDragLaws ? Setup.CURVE : 0;
  // With no positive speed of sound, Mach is taken as 0 rather than dividing by zero.
  const float mach = speedOfSound > 0 ? static_cast<float>(velocity / speedOfSound) : 0.0f;
  return static_cast<double>(DragCoefficient(law, mach)) * Drag.DragLawFactor[law];
}

std::string TableDotUnitName() { return Setup.MAG == Setup.CMAG ? "m.dot" : "dot"; }

TablePanelTexts TablePanelTextsFromState() {
  TablePanelTexts texts;
  const int64_t wind = PickEntry(Units.StateWS, UnitCount(WindUnits));
  texts.windSpeed = FormatReal(static_cast<double>(Cond.WS) * WindUnits[wind].factor, 1);
  texts.windUnit = WindUnits[wind].label;
  texts.windAngle = FormatInteger(Cond.WA);
  texts.setMag = FormatReal(Setup.MAG, 2) + "x";
  texts.calMag = FormatReal(Setup.CMAG, 2) + "x";
  static const char* const kTemperatureUnits[] = {"°C", "°F", "°K", "°R"};
  const int64_t unit = PickEntry(Units.StateTMP, 4);
  const double celsius = Cond.TMP;
  // For example, 15 °C shows as 59 °F, 288.15 °K and 518.67 °R.
  const double shown[] = {celsius, celsius * 1.8 + 32.0, celsius + 273.15, celsius * 1.8 + 32.0 + 459.67};
  texts.temperature = FormatReal(shown[unit], 1);
  texts.temperatureUnit = kTemperatureUnits[unit];
  return texts;
}

// The body always begins and ends with a blank line. An unknown TableType leaves only those two
// lines and an empty header.
void BuildTableLines(const TablePanelTexts& texts, TableLines& lines) {
  lines.header.clear();
  lines.body.clear();
  const TableSetup setup = ComputeTableSetup();
  lines.body.push_back("");
  switch (PanelState.TableType) {
    case 0: BuildPoITable(setup, lines); break;
    case 1: BuildWindDriftTable(setup, texts, lines); break;
    case 2: BuildBallisticsPractical(setup, lines); break;
    case 3: BuildBallisticsEsoteric(setup, lines); break;
    case 4: BuildRangeEnvelopeTable(lines); break;
    case 5: BuildInclinedTable(setup, texts, lines); break;
    case 6: BuildPbrTable(setup, lines); break;
    case 7: BuildCantTable(setup, lines); break;
    case 8: BuildReferenceCdTable(texts, lines); break;
    case 9: BuildStringingTable(setup, lines); break;
    case 10: BuildCustomTable(setup, lines); break;
    default: break;
  }
  lines.body.push_back("");
}
