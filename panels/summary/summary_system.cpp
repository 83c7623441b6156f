// Where the program keeps its files, how often it ran, the Internet, the trajectory
// method and, in the verbose format, the resolution of the solution, the timings and
// the hardware.
#include <algorithm>
#include <cmath>

#include "data/paths.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "data/reticle_library.h"
#include "engine/accessors.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/summary/summary_internal.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"

namespace {

const std::string kQuote = "\"";  // an inch sign
// Rule repeats this bar to draw the horizontal lines above and below the performance table.
const std::string kBar = "―";

// A file name without its last four characters (".dat", ".png").
std::string LessFour(const std::string& name) { return Utf8Left(name, std::max<int64_t>(Utf8Length(name) - 4, 0)); }

// The label and value are joined with " = " and the whole line goes to AddLineAsBuilt; the paths,
// file names and reticle count in AddSystem go through here, not through AddValue.
void AddValueAsBuilt(SummaryReport& r, const std::string& label, const std::string& value) {
  AddLineAsBuilt(r, Label(label) + " = " + value);
}

// A heading, one line per listed file less its extension, and a closing blank line.
void AddFileList(SummaryReport& r, const std::string& heading, const std::vector<std::string>& names) {
  // The heading is padded to 30 columns and each file is indented by 30 spaces, so the names line
  // up under the heading's end; the closing blank line is 72 spaces wide.
  AddLine(r, PadRight(heading, 30, " "));
  for (const std::string& name : names) AddLineAsBuilt(r, PadRight("", 30, " ") + LessFour(name));
  AddLine(r, PadRight("", 72, " "));
}

std::string CurrentReticleName() {
  const int64_t id = Setup.RetID;
  // A RetID outside 0..ReticleSlots-1 shows an empty name rather than reading outside
  // ReticleNames.
  return id >= 0 && id < ReticleSlots ? ReticleLibrary.ReticleNames[id] : "";
}

void AddProjectileCounts(SummaryReport& r) {
  const ProjectileDbRecord& db = ProjectileDb;
  AddValue(r, "   #Records", FormatInteger(db.DbCount) + " (of " + FormatInteger(DbAddLimit) + " max.)");
  // Only groups 1 to 5 of DbGroupCount are printed, each under its calibre band in inches.
  AddValue(r, "   0.177" + kQuote + " (0.100 - 0.19)", FormatInteger(db.DbGroupCount[1]));
  AddValue(r, "   0.20" + kQuote + "  (0.191 - 0.21)", FormatInteger(db.DbGroupCount[2]));
  AddValue(r, "   0.22" + kQuote + "  (0.211 - 0.24)", FormatInteger(db.DbGroupCount[3]));
  AddValue(r, "   0.25" + kQuote + "  (0.241 - 0.26)", FormatInteger(db.DbGroupCount[4]));
  AddValue(r, "   Bigger (0.261 - 1.00)", FormatInteger(db.DbGroupCount[5]));
  // The backup name is the full projectile file name, extension included, with ".bak" appended.
  AddValueAsBuilt(r, "   PojectilesDB Backup", std::string(ProjectileFileName) + ".bak");
  AddLine(r, "");
}

void AddSystem(SummaryReport& r) {
  const AppPathsRecord& p = AppPaths;
  AddLine(r, " System:");
  AddValueAsBuilt(r, "  Preferences Path", p.PrefsFolder);
  AddValueAsBuilt(r, "   Preferences File", "TOLV.prefs");
  AddValueAsBuilt(r, "  Data Path", p.DataFolder);
  AddValueAsBuilt(r, "   Current Data File", LessFour(Setup.setupFileName));
  if (r.verbose) AddFileList(r, "   Of Available Files:", r.facts.setupFiles);
  AddValueAsBuilt(r, "  Reticle & Config Path", p.ConfigFolder);
  // The built-in reticles but one are left out of the count: with ReticleCount 30 and
  // BuiltInReticleCount 6, the line shows 25.
  AddValueAsBuilt(r, "   Available Reticles",
                  FormatInteger(ReticleLibrary.ReticleCount - (BuiltInReticleCount - 1)) + " (of 25 max.)");
  AddValueAsBuilt(r, "   Current Reticle ", CurrentReticleName());
  if (r.verbose) AddFileList(r, "   Of Available Reticles:", r.facts.reticleImages);
  AddValueAsBuilt(r, "  PojectilesDB Path", p.ProjectilesFolder);
  AddValueAsBuilt(r, "   PojectilesDB File", ProjectileFileName);
  // The per-calibre record counts appear only in the verbose format, as do the two file lists.
  if (r.verbose) AddProjectileCounts(r);
  AddValueAsBuilt(r, "  Help Path", p.HelpFolder);
  AddValueAsBuilt(r, "   Help File", "TOLVHelp.pdf");
  AddValueAsBuilt(r, "   HowTo File", "TOLVHowTo.pdf");
  AddLine(r, "");
}

// ---- Performance ------------------------------------------------------------

std::string Rule() { return PadRight("  ", 27, " ") + PadRight("", 43, kBar); }

// The whole yard a landmark reads the step arrays at: never outside the solution,
// whatever the landmark holds (a "not found" marker, a negative crossing).
int64_t StepIndex(double range) {
  // The last usable index is MaxValidRange clamped into the arrays; with MaxValidRange 5000 and
  // kTrajSize 1001 it would be 1000.
  const int64_t last = std::clamp<int64_t>(Traj.MaxValidRange, 0, kTrajSize - 1);
  // NaN, infinite, zero and negative ranges all read index 0.
  if (!std::isfinite(range) || range <= 0) return 0;
  // The range is truncated to a whole yard, so 123.7 reads index 123; anything at or past last
  // reads last.
  return range >= static_cast<double>(last) ? last : static_cast<int64_t>(range);
}

void AddPerformanceRow(SummaryReport& r, const std::string& label, double range, bool atMuzzle, bool lastRow) {
  std::string cells[4];
  // A range holding a not-found marker blanks all four cells rather than reading the arrays.
  if (IsMarker(range)) {
    for (std::string& c : cells) c = "N/A";
  } else {
    // The muzzle row reads index 0 whatever range it was passed.
    const int64_t k = StepIndex(atMuzzle ? 0.0 : range);
    const double step = Traj.TrajStepInches[k];
    const double length = UnitFactors.LengthUnit;
    cells[0] = Fixed(range * UnitFactors.RangeUnit, 1);
    cells[1] = Fixed(Traj.TrajTimeStepMs[k], 4);
    if (atMuzzle) {
      // The muzzle has no span to sample, so both resolutions print as ± 0 in the chosen decimals.
      cells[2] = cells[3] = "± " + Fixed(0.0, r.lengthDecimals);
    } else {
      // For the last row the centre is stepped back one yard from the limit, never below 0, so the
      // sampling stays near the end of the solution.
      const double centre = lastRow ? std::max<double>(static_cast<double>(Traj.MaxValidRange) - 1.0, 0.0) : range;
      // Dividing by 36 turns the step from inches into yards, so PoI is sampled one step either
      // side of the centre: an 18-inch step at 100 yd samples 99.5 and 100.5.
      const double dy = PoIAt(static_cast<float>(centre + step / 36)) - PoIAt(static_cast<float>(centre - step / 36));
      // The horizontal figure is half a step in the length unit (18 in gives ± 9 in); the vertical
      // one is half the PoI difference across the two samples.
      cells[2] = "± " + Fixed(step * length / 2, r.lengthDecimals);
      cells[3] = "± " + Fixed(std::fabs(dy) * length / 2, r.lengthDecimals);
    }
  }
  // The label takes 21 columns and each of the four cells is right-aligned in 12.
  AddLine(r, PadRight(label, 21, " ") + PadLeft(cells[0], 12, " ") + PadLeft(cells[1], 12, " ") +
                 PadLeft(cells[2], 12, " ") + PadLeft(cells[3], 12, " "));
}

void AddPerformanceTable(SummaryReport& r) {
  const std::string& v = r.texts.lengthUnit;
  AddLine(r, PadRight("  Performance:", 28, " "));
  AddLine(r, PadLeft("Horizontal", 59, " ") + PadLeft("Vertical", 11, " "));
  AddLine(r, PadRight("", 28, " ") + PadRight("Range", 10, " ") + PadRight("Timeslice", 11, " ") +
                 PadLeft("Resolution", 10, " ") + PadLeft("Resolution", 12, " "));
  AddLine(r, PadRight("", 20, " ") + PadLeft("(" + r.texts.rangeUnit + ")", 13, " ") + PadLeft("(ms.)", 12, " ") +
                 PadLeft("(" + v + ")", 12, " ") + PadLeft("(" + v + ")", 12, " "));
  AddLine(r, Rule());
  AddPerformanceRow(r, "   Muzzle", 0.0, true, false);
  AddPerformanceRow(r, "   LoS/LoD incidence", Traj.LosLodRange, false, false);
  AddPerformanceRow(r, "   Far Zero Range", Traj.FarZeroRange, false, false);
  AddPerformanceRow(r, "   Reticle Range", Traj.ReticleRange, false, false);
  // The Maximum Valid row is the only one passed lastRow, which moves its vertical sampling
  // centre.
  AddPerformanceRow(r, "   Maximum Valid", static_cast<double>(Traj.MaxValidRange), false, true);
  AddLine(r, Rule());
  AddLine(r, "");
}

std::string Milliseconds(int64_t ms) { return FormatReal(static_cast<double>(ms), 0) + " ms."; }

void AddTimings(SummaryReport& r) {
  const int64_t* t = r.facts.timings;
  // The start-up slot holds milliseconds and prints as seconds with three decimals: 2345 becomes
  // 2.345 sec.
  AddValue(r, "  Start up time:", Fixed(static_cast<double>(t[0]) / 1000, 3) + " sec (" +
                                      LessFour(Setup.setupFileName) + ")");
  AddLine(r, "");
  AddLine(r, PadRight("  Calculation Times:", 27, " "));
  struct Slot {
    const char* label;
    int slot;
  };
  // The labels are listed in display order, each with its own timing slot, so the printed order
  // differs from the slot numbers.
  static constexpr Slot kSlots[] = {{"   Trajectory", 1},         {"   Data Block Refresh", 7},
                                    {"   Data Block Update", 6},  {"   Max Range Envelope", 2},
                                    {"   String Array Update", 9}, {"   Intercepts", 3},
                                    {"   PBR Analysis", 8}};
  for (const Slot& s : kSlots) AddValue(r, s.label, Milliseconds(t[s.slot]));
  AddLine(r, PadRight("   On Demand:", 27, " "));
  // A zero time means the on-demand task has not run and prints N/A; for the version check a zero
  // also says it is disabled.
  AddLine(r, Label("     Optimum Windage") + (t[4] == 0 ? " = N/A" : " = " + Milliseconds(t[4])));
  AddLine(r, Label("     Cg calculation") + (t[5] == 0 ? " = N/A" : " = " + Milliseconds(t[5])));
  AddLine(r, Label("     Version Check") + (t[10] == 0 ? " = N/A (Disabled)" : " = " + Milliseconds(t[10])));
  AddLine(r, "");
}

void AddHardware(SummaryReport& r) {
  const SummaryFacts& f = r.facts;
  // With kGiB at 2^30, 17179869184 bytes prints as 16.0 GB.
  constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
  AddLine(r, PadRight("   With Hardware:", 27, " "));
  AddValue(r, "    User", f.userName);
  AddValue(r, "    Computer Name", f.machineName);
  // Leading spaces of the processor name are trimmed before it is printed.
  AddValue(r, "    Processor", TrimLeft(f.processorName));
  AddValue(r, "    Thread Count", FormatInteger(f.processorCount));
  AddValue(r, "    Installed RAM", Fixed(static_cast<double>(f.memoryBytes) / kGiB, 1) + " GB");
  AddLine(r, "");
}

}  // namespace

// The order is System, run count, Internet line, then trajectory algorithm, with a blank line
// after each group.
void AddSystemSections(SummaryReport& r) {
  AddSystem(r);
  AddValue(r, " #Runs", FormatInteger(NextRunCount()));
  AddLine(r, "");
  AddLine(r, SummaryInternetLine(r.facts.internetConnected));
  AddLine(r, "");
  AddLine(r, " Trajectory Algorithm:");
  AddValue(r, "  Type", "Point-mass, 3-dof, variable timeslice,");
  AddContinuation(r, "variable resolution.");
  AddLine(r, "");
}

// The performance table, the timings and the hardware are printed in that order.
void AddPerformanceSections(SummaryReport& r) {
  AddPerformanceTable(r);
  AddTimings(r);
  AddHardware(r);
}
