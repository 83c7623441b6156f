// tolv-solve: the trajectory of one setup as CSV, without the window.
//
//   tolv-solve [setup.dat] [--mv FPS] [--bc BC] [--law NAME] [--weight GR] [--calibre IN]
//              [--sight-height IN] [--zero YD] [--temp C] [--pressure INHG]
//              [--humidity PCT] [--wind-speed MPH] [--wind-angle DEG] [--step YD]
//
// Values are in the program's internal units. With a setup file the values are those
// the program starts with: the user's preferences file (conditions, the constant Cd of
// KCd, the database tie) and then the setup file over the preferences' copy of the
// setup, read by the program's own routines. The options override both. Whatever
// neither gives is the program's first-run value.
// Output: a header line, one row per step from yard 0 to the last valid yard (each the
// window's value at that range: the last valid yard reads the yard before it, as every
// range beyond that yard does), then "# name=value" lines with the derived ranges. The wind and spin drifts have the
// window's sign (negative to the left): their sum is the drift the wind-drift plot
// draws with the spin drift shown. A bad option or value prints one line on standard
// error and exits with status 2.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/paths.h"
#include "data/preferences.h"
#include "data/setup_file.h"
#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "platform/base/files.h"

namespace {

constexpr int kBadUsage = 2;

// Where a bare setup name was looked for when it is in neither place; the Data folder
// is made, with the built-in setups in it, by the window's first start.
std::string PlacesLookedIn() {
  const std::string data = AppPaths.DataFolder;
  if (data.empty()) return " (looked in the current folder; there is no home folder)";
  const std::string looked = " (looked in the current folder and in " + data;
  if (QueryFileSize(data) == -2) return looked + ")";  // -2: a folder
  return looked + ", which is not there yet: the built-in setups appear there at the first start of TOLV)";
}

// Reads a setup file into Setup before the options apply: a path as given, or else a
// name in the program's Data folder ("177 Airgun.dat"). A FIFO, a folder or a file
// with none of the setup keys is refused.
bool ReadSetupArgument(const std::string& path, std::string& error) {
  std::string file = path;
  const bool bareName = path.find('/') == std::string::npos;
  if (!PathTaken(file) && bareName) {
    BuildAppPaths(ResolveHomeFolder());
    if (!AppPaths.DataFolder.empty() && PathTaken(AppPaths.DataFolder + path)) file = AppPaths.DataFolder + path;
  }
  const int64_t size = QueryFileSize(file);
  if (size == -2) {
    error = "a folder, not a setup file: " + path;
    return false;
  }
  if (size < 0) {
    if (PathTaken(file)) error = "not a regular file: " + path;
    else error = "cannot read the setup file: " + path + (bareName ? PlacesLookedIn() : "");
    return false;
  }
  if (!LoadSetupFromPath(file)) {
    error = "not a readable setup file (no setup key in it): " + path;
    return false;
  }
  return true;
}

// The user's preferences file, read by the program's own reader when the file is
// there, as at the program's start: the setup file read afterwards prevails over the
// setup values it holds. False when the file is there but cannot be read: the
// first-run values then apply.
bool ReadPreferences() {
  BuildAppPaths(ResolveHomeFolder());
  if (AppPaths.PrefsFolder.empty() || !PathTaken(AppPaths.PrefsFolder + PreferencesFileName)) return true;
  LoadPreferences();
  return !PreferencesReadFailed();
}

float PreferredKCd() { return AppSettings.RefKCd; }

struct Option {
  const char* name;
  const char* unit;
  double low, high;
  void (*store)(double);
};

int64_t RowStep = 1;

const Option kOptions[] = {
    {"--mv", "ft/s", 250, 4000, [](double v) { Setup.MV = static_cast<float>(v); }},
    {"--bc", "", 0.001, 2, [](double v) { Setup.BC = static_cast<float>(v); }},
    {"--weight", "gr", 0.1, 10000, [](double v) { Setup.WT = static_cast<float>(v); }},
    {"--calibre", "in", 0.01, 2, [](double v) { Setup.CAL = static_cast<float>(v); }},
    {"--sight-height", "in", 0, 20, [](double v) { Setup.SH = static_cast<float>(v); }},
    {"--zero", "yd", 1, 3520, [](double v) { Setup.ZR = static_cast<float>(v); }},
    {"--temp", "deg C", -50, 60, [](double v) { Cond.TMP = static_cast<float>(v); }},
    {"--pressure", "inHg", 10, 40, [](double v) { Cond.PRES = static_cast<float>(v); }},
    {"--humidity", "%", 0, 100, [](double v) { Cond.HUMID = static_cast<float>(v); }},
    {"--wind-speed", "mph", 0, 200, [](double v) { Cond.WS = static_cast<float>(v); }},
    {"--wind-angle", "degrees", -360, 360, [](double v) { Cond.WA = std::llround(v); }},
    {"--step", "yd", 1, 3520, [](double v) { RowStep = std::llround(v); }},
};

const char* const kLawNames[] = {"G1", "GA", "GS", "RA4", "G7", "GA2", "SLG0", "SLG1", "WC0", "GL", "KCd"};

int Fail(const std::string& message) {
  std::fprintf(stderr, "tolv-solve: %s\n", message.c_str());
  return kBadUsage;
}

bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(value);
}

bool SetLaw(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int64_t law = 0; law < kDragLaws; ++law) {
    std::string name = kLawNames[law];
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == name) {
      Setup.CURVE = law;
      return true;
    }
  }
  return false;
}

// "G1|GA|...|KCd": every law --law takes.
std::string LawList() {
  std::string list;
  for (const char* name : kLawNames) list += (list.empty() ? "" : "|") + std::string(name);
  return list;
}

void PrintUsage() {
  const Conditions& c = DefaultConditions;
  std::printf(
      "usage: tolv-solve [setup.dat] [--mv ft/s] [--bc BC] [--law %s]\n"
      "                  [--weight gr] [--calibre in] [--sight-height in] [--zero yd]\n"
      "                  [--temp C] [--pressure inHg] [--humidity %%] [--wind-speed mph]\n"
      "                  [--wind-angle deg] [--step yd]\n"
      "\n"
      "The level-fire trajectory of one setup, every --step yards (1 when not given),\n"
      "as the window gives it at each range: the last valid yard (max_valid_range) reads\n"
      "the values of the yard before it, as the window's Summary and tables do there.\n"
      "\n"
      "What the numbers depend on, and nothing else:\n"
      "  the muzzle velocity, BC, drag law, sight height and zero range;\n"
      "  the weight (energy_ftlb only);\n"
      "  the twist direction and projectile form of the setup file (spin_drift_in only);\n"
      "  the temperature, station pressure (--pressure, used as given) and humidity;\n"
      "  the wind speed and angle (wind_drift_in only);\n"
      "  for KCd, the constant Cd of the preferences.\n"
      "--calibre is taken but changes nothing printed; nor do the inclination, the wind\n"
      "zone and the velocity and BC spreads of the preferences.\n"
      "\n"
      "A setup file is a path or a name in ~/ProgramData/TOLV/Data/. With a setup file the\n"
      "values are those the program starts with: the preferences file\n"
      "~/ProgramData/TOLV/Prefs/TOLV.prefs when there is one, then the setup file over the\n"
      "preferences' copy of the setup (a key the setup file lacks takes the program's\n"
      "default for it, as in the window). While the preferences tie the setup to the\n"
      "projectile database, calibre, weight, BC and drag law come from the record of the\n"
      "setup's projectile name and calibre; while KCd is switched off there, a setup on KCd\n"
      "is solved with G1. The options override the setup file and the preferences.\n"
      "Without a setup file, or without a preferences file, the conditions no option gives\n"
      "are %.1f C, %.2f inHg, %.0f %% humidity and a wind of %.1f mph from %lld degrees,\n"
      "and KCd's Cd is %.3f; without a setup file the setup values no option gives are the\n"
      "program's default setup (a .177 pellet).\n"
      "\n"
      "wind_drift_in has the sign of the window's Wind Drift table: negative to the left\n"
      "(a wind from 90 degrees, the right, drifts the shot left). spin_drift_in has the\n"
      "same sign, as the wind-drift plot draws it: wind_drift_in + spin_drift_in is the\n"
      "window's drift with the spin drift shown.\n",
      LawList().c_str(), static_cast<double>(c.TMP), static_cast<double>(c.PRES), static_cast<double>(c.HUMID),
      static_cast<double>(c.WS), static_cast<long long>(c.WA), static_cast<double>(DefaultAppSettings.RefKCd));
}

// A wind or spin drift as the window shows it: negative to the left, 0 never as -0.
float ShownDrift(float drift) { return drift == 0.0f ? 0.0f : -drift; }

// Finds the one positional argument (the setup file), skipping option values.
int FindSetupFile(int argc, char** argv, std::string& setupFile, bool& helpOnly) {
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--help" || arg == "-h") {
      helpOnly = true;
      return 0;
    }
    if (arg.rfind("--", 0) == 0) {
      ++a;  // its value
      continue;
    }
    if (!setupFile.empty()) return Fail("only one setup file may be given");
    setupFile = arg;
  }
  return 0;
}

// Applies the options to Setup and Cond; returns 0, or the exit status of a failure.
int ApplyOptions(int argc, char** argv) {
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg.rfind("--", 0) != 0) continue;  // the setup file
    const Option* option = nullptr;
    for (const Option& o : kOptions)
      if (arg == o.name) option = &o;
    // "--mv=800" is no spelling of "--mv": the value always comes as the next argument
    if (option == nullptr && arg != "--law") return Fail("unknown option: " + arg);
    if (a + 1 >= argc) return Fail(arg + " needs a value");
    const char* text = argv[++a];
    if (option == nullptr) {
      if (!SetLaw(text)) return Fail(std::string("unknown drag law: ") + text);
      continue;
    }
    double value = 0;
    if (!ParseNumber(text, value)) return Fail(arg + " needs a number, not \"" + text + "\"");
    if (value < option->low || value > option->high) {
      char range[160];
      std::snprintf(range, sizeof range, "%s must lie between %g and %g %s", option->name, option->low,
                    option->high, option->unit);
      return Fail(range);
    }
    option->store(value);
  }
  return 0;
}

void PrintResults() {
  std::printf("yd,poi_in,height_in,velocity_fps,time_s,energy_ftlb,wind_drift_in,spin_drift_in\n");
  // Every yard up to and including the last valid one, read as the window reads a range:
  // the whole yards as stored, but the last valid yard, like any range beyond the yard
  // before it, reads that yard (the Summary's "Maximum Valid Range" row and a table
  // reaching it show the same). The spin drift is read as stored, as the window adds it.
  const TrajectoryResults& t = Traj;
  for (int64_t yd = 0; yd <= t.MaxValidRange; yd += RowStep) {
    const float r = static_cast<float>(yd);
    const float v = VelocityAt(r);
    std::printf("%lld,%.3f,%.3f,%.2f,%.4f,%.3f,%.3f,%.3f\n", static_cast<long long>(yd), PoIAt(r), HeightAt(r), v,
                TimeAt(r), EnergyFtLbf(v, Setup.WT), ShownDrift(WindDriftAt(r)), ShownDrift(t.TrajSpinDrift[yd]));
  }
  std::printf("# near_zero=%.3f\n", Traj.NearZeroRange);
  std::printf("# far_zero=%.3f\n", Traj.FarZeroRange);
  std::printf("# apogee_range=%.3f\n", Traj.ApogeeRange);
  std::printf("# apogee_height=%.4f\n", Traj.ApogeeHeight);
  std::printf("# near_pbr=%.3f\n", Traj.NearPbr);
  std::printf("# far_pbr=%.3f\n", Traj.FarPbr);
  std::printf("# max_valid_range=%lld\n", static_cast<long long>(Traj.MaxValidRange));
  std::printf("# launch_angle_moa=%.4f\n", Traj.LaunchAngleMoA);
}

}  // namespace

int main(int argc, char** argv) {
  Setup = DefaultSetup;
  Cond = DefaultConditions;
  bool helpOnly = false;
  std::string setupFile;
  int status = FindSetupFile(argc, argv, setupFile, helpOnly);
  if (status != 0) return status;
  if (helpOnly) {
    PrintUsage();
    return 0;
  }
  // The preferences first, as at the program's start: they also hold the constant Cd
  // the drag table's KCd column takes.
  const bool preferencesRead = setupFile.empty() || ReadPreferences();
  StaticHooks.refKCd = PreferredKCd;
  InitStaticTables();
  std::string error;
  // The file is read next, as the window reads it; the options given with it override
  // its values.
  if (!setupFile.empty() && !ReadSetupArgument(setupFile, error)) return Fail(error);
  ReplaceKCdUnlessEnabled();
  // every value with the decimals its file keeps, as the window takes it (a file edited
  // by hand may hold more)
  TakeValuesAsStored();
  status = ApplyOptions(argc, argv);
  if (status != 0) return status;
  // said only for a run that goes on, so that a refusal stays one line
  if (!preferencesRead) {
    std::fprintf(stderr, "tolv-solve: cannot read %s%s (%s): the first-run conditions apply\n",
                 AppPaths.PrefsFolder.c_str(), PreferencesFileName, PreferencesRefusal().c_str());
  }
  SolveTrajectory(0.0f);
  PrintResults();
  return 0;
}
