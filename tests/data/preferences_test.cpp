// The preferences file: first-run values, the writer's format, the round trip of
// every key, the reader's limits and hostile files.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "engine/atmosphere.h"
#include "engine/drag.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cmath>
#include <unistd.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/air.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "data/setup_file.h"
#include "engine/number_fields.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/keyvalue.h"
#include "platform/base/text.h"
#include "tests/data/typed_in_units.h"
#include "tests/platform/hang_guard.h"
#include "tests/platform/unprivileged.h"

namespace fs = std::filesystem;

namespace {

void ResetRecords() {
  Setup = DefaultSetup;
  Cond = DefaultConditions;
  Units = DefaultUnits;
  PanelState = DefaultPanelState;
  DisplayOptions = DefaultDisplayOptions;
  CustomColumns = DefaultCustomColumns;
  StatsOptions = DefaultStatsOptions;
  std::copy(std::begin(DefaultDragData.displayDragLaw), std::end(DefaultDragData.displayDragLaw), std::begin(Drag.displayDragLaw));
  WindowPlaces = DefaultWindowPlaces;
  AppSettings = DefaultAppSettings;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// key -> value of a file the writer made (after its BOM and empty first line)
std::vector<std::pair<std::string, std::string>> Lines(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string body = file.substr(file.find('\n') + 1);
  size_t at = 0;
  while (at < body.size()) {
    size_t end = body.find('\n', at);
    std::string line = body.substr(at, end - at);
    size_t eq = line.find(" = ");
    out.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 3));
    at = end + 1;
  }
  return out;
}

class Preferences : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("tolv-prefs-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_);
    BuildAppPaths(home_.string());
    fs::create_directories(AppPaths.PrefsFolder);
    ResetRecords();
  }
  void TearDown() override {
    fs::remove_all(home_);
    ResetRecords();
  }
  fs::path PrefsFile() const { return fs::path(AppPaths.PrefsFolder) / "TOLV.prefs"; }
  void LoadText(const std::string& text) {
    WriteAll(PrefsFile(), text);
    ResetRecords();
    LoadPreferences();
  }
  // the value the writer gives key after loading text
  std::string SavedValueAfterLoading(const std::string& text, const std::string& key) {
    LoadText(text);
    EXPECT_TRUE(SavePreferences());
    for (const auto& [k, v] : Lines(ReadAll(PrefsFile())))
      if (k == key) return v;
    return "<missing>";
  }
  fs::path home_;
};

TEST_F(Preferences, MissingOrEmptyFileGivesTheFirstRunValues) {
  for (bool present : {false, true}) {
    if (present) WriteAll(PrefsFile(), "");
    ::Setup.setupFileName = "other.dat";
    PanelState.PanelTab = 7;
    LoadPreferences();
    EXPECT_EQ(PanelState.PanelTab, 1);
    EXPECT_EQ(PanelState.TableStep, 5);
    EXPECT_EQ(Cond.WA, 90);
    EXPECT_FLOAT_EQ(Cond.BCVAR, 0.0021f);
    EXPECT_FLOAT_EQ(::Setup.BC, 0.0210f);
    EXPECT_FLOAT_EQ(::Setup.MV, 783.0f);
    EXPECT_FLOAT_EQ(::Setup.TR, 70.0f);
    EXPECT_EQ(::Setup.setupFileName, "177 Airgun.dat");
    EXPECT_EQ(::Setup.CURVE, 5);
    EXPECT_EQ(::Setup.Twist, 1);
    EXPECT_EQ(Cond.dALT, 0);
    EXPECT_EQ(WindowPlaces.winX[3], -1);
    EXPECT_EQ(WindowPlaces.appHeight, 618);
    EXPECT_EQ(CustomColumns.CustomIndex[6], 15);
    EXPECT_EQ(CustomColumns.CustomRCIndex[3], 5);
    EXPECT_EQ(StatsOptions.STATS_LAST, 999);
    EXPECT_EQ(Units.StateTS, 3);
    // the default law GA2 sits at list position 2
    for (int i = 0; i < DragLawListCount; ++i) EXPECT_EQ(Drag.displayDragLaw[i], i == 2 ? 1 : 0) << i;
    EXPECT_FALSE(AppPaths.UserPath.empty());
    EXPECT_EQ(AppPaths.UserPath.back(), '/');
    EXPECT_EQ(AppPaths.downloadPath.back(), '/');
  }
}

TEST_F(Preferences, WriterFormatAfterAnEmptyLoad) {
  LoadPreferences();
  ASSERT_TRUE(SavePreferences());
  const std::string file = ReadAll(PrefsFile());
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(file.substr(0, 4), "\xEF\xBB\xBF\n");  // byte-order mark, empty first line
  EXPECT_EQ(file.back(), '\n');
  EXPECT_EQ(file.find('\r'), std::string::npos);
  EXPECT_TRUE(IsKeyValueText(file));  // a link to such a file in the program's folder is followed
  const auto lines = Lines(file);
  const std::vector<std::string> keys = PreferenceKeysInWriterOrder();
  // every key of the file, plus the default altitude of the Environment window
  ASSERT_EQ(lines.size(), 210u);
  ASSERT_EQ(keys.size(), lines.size());
  std::map<std::string, std::string> value;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].first, keys[i]);
    value[lines[i].first] = lines[i].second;
  }
  EXPECT_EQ(keys.front(), "winX(0)");
  EXPECT_EQ(keys[16], "setupFileName$");
  EXPECT_EQ(keys.back(), "STATS_LAST");
  const std::map<std::string, std::string> expected = {
      {"TableStep", "5.0"}, {"WA", "90"}, {"CantStep", "5"}, {"LineThickness", "2"},
      {"BC", "0.0210"}, {"BCVAR", "0.0021"}, {"SH", "1.750"}, {"DOTS", "5.000"},
      {"CPMOA", "4.00000"}, {"RefKCd", "0.2040"}, {"RangeCardWidth", "2.00"}, {"PRINTSIZE", "4.00"},
      {"setupFileName$", "177 Airgun.dat"}, {"LastOption", "-1"}, {"LABFGC", "49152"},
      {"displayDragLaw(2)", "1"}, {"displayDragLaw(5)", "0"}, {"dALT", "0"}, {"winY(7)", "-1"},
  };
  for (const auto& [k, v] : expected) EXPECT_EQ(value[k], v) << k;
  // keys that are only read never reach the file
  for (const char* k : {"Twist", "StateST_RANGE", "StateST_INCH"}) EXPECT_EQ(value.count(k), 0u) << k;
}

// The first-run file pinned byte for byte: every key in the writer's order with its
// decimals and default. fixtures/prefs/first-run.prefs is what SavePreferences writes
// after loading no file, with the two folders set to fixed paths. When a key is added
// or its format is changed on purpose, regenerate it the same way and check the
// difference line by line before committing it.
TEST_F(Preferences, FirstRunFileMatchesTheGoldenFileByteForByte) {
  LoadPreferences();
  AppPaths.downloadPath = "/home/shooter/Downloads/";
  AppPaths.UserPath = "/home/shooter/Desktop/";
  ASSERT_TRUE(SavePreferences());
  const std::string golden = ReadAll(fs::path(TOLV_TEST_DATA_DIR) / "prefs" / "first-run.prefs");
  ASSERT_FALSE(golden.empty());
  const std::string file = ReadAll(PrefsFile());
  EXPECT_TRUE(file == golden) << "the first-run file differs from fixtures/prefs/first-run.prefs";
  // on a difference, name the first line that differs
  const auto got = Lines(file);
  const auto want = Lines(golden);
  for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
    if (got[i] == want[i]) continue;
    ADD_FAILURE() << "line " << i + 2 << ": " << got[i].first << " = " << got[i].second << ", expected "
                  << want[i].first << " = " << want[i].second;
    break;
  }
}

// Every written key is read back into its field: a changed value survives load and save.
TEST_F(Preferences, EveryKeyRoundTrips) {
  LoadPreferences();
  ASSERT_TRUE(SavePreferences());
  const auto defaults = Lines(ReadAll(PrefsFile()));
  // a key a selector sets holds one of its values; a selector's entry kept beside the
  // value it sets, and the card's start on its step, come back with their companions
  const std::map<std::string, std::vector<std::string>> selectorValues = {{"LABFGC", {"255"}},
                                                                        {"PlotLineColour", {"0"}}};
  const std::map<std::string, std::string> companions = {
      {"StateHLC", "LABFGC = 16711935\n"}, {"StateMARKER", "MarkerRadius = 6\n"}, {"RC_START", "RangeCardStep = 1\n"}};
  for (const auto& [key, def] : defaults) {
    std::vector<std::string> candidates;
    double v = 0;
    if (!ParseRealChecked(def, v) || key.back() == '$') {
      candidates = {"/tmp/elsewhere/", "Other ::Setup.dat"};
    } else {
      const size_t dot = def.find('.');
      const int decimals = dot == std::string::npos ? 0 : static_cast<int>(def.size() - dot - 1);
      candidates = {FormatReal(v + 1, decimals), FormatReal(v - 1, decimals), FormatReal(v / 2, decimals),
                    FormatReal(v * 2, decimals)};
    }
    if (selectorValues.count(key) != 0) candidates = selectorValues.at(key);
    const std::string companion = companions.count(key) != 0 ? companions.at(key) : "";
    bool roundTrips = false;
    for (const std::string& c : candidates) {
      if (c == def) continue;
      if (SavedValueAfterLoading("\n" + companion + key + " = " + c + "\n", key) == c) {
        roundTrips = true;
        break;
      }
    }
    EXPECT_TRUE(roundTrips) << key << " (default " << def << ")";
  }
}

TEST_F(Preferences, SavingTheLoadedFileGivesTheSameBytes) {
  const std::string file = ReadAll(fs::path(TOLV_TEST_DATA_DIR) / "prefs" / "sample.prefs");
  ASSERT_FALSE(file.empty());
  LoadText(file);
  ASSERT_TRUE(SavePreferences());
  const std::string first = ReadAll(PrefsFile());
  ResetRecords();
  LoadPreferences();
  ASSERT_TRUE(SavePreferences());
  EXPECT_EQ(ReadAll(PrefsFile()), first);
  EXPECT_EQ(PanelState.PanelTab, 5);
  EXPECT_EQ(::Setup.setupFileName, "22 Rimfire.dat");
  EXPECT_EQ(Units.StateMV, 1);
  EXPECT_FLOAT_EQ(Cond.TMP, 12.5f);
  EXPECT_EQ(WindowPlaces.winX[2], 340);
}

// A window's place kept and read back at the next start: a frame over the screen's left or
// top edge (a window manager that snaps the window to the edge leaves its border past it)
// comes back at that edge, never as the place that centres the window; every other place
// as it was, for every slot.
TEST_F(Preferences, AKeptWindowPlaceOpensTheWindowThereAgain) {
  struct Place {
    const char* what;
    int64_t x, y;          // the frame's top left corner on the screen
    int64_t keptX, keptY;  // read back at the next start
  };
  const Place places[] = {
      {"in the top left corner", 0, 0, 0, 0},
      {"its border past the left edge", -1, 0, 0, 0},
      {"its title bar above the top edge", 0, -20, 0, 0},
      {"over both edges", -1, -20, 0, 0},
      {"hanging far over the left edge", -300, 200, 0, 200},
      {"away from the edges", 40, 30, 40, 30},
      {"over the right edge", 1200, 100, 1200, 100},
  };
  for (const Place& p : places) {
    for (int slot = 0; slot < WindowPlaceSlots; ++slot) {
      SCOPED_TRACE(std::string(p.what) + ", slot " + std::to_string(slot));
      ResetRecords();
      KeepWindowPlace(slot, p.x, p.y);
      ASSERT_TRUE(SavePreferences());
      ResetRecords();
      LoadPreferences();
      EXPECT_EQ(WindowPlaces.winX[slot], p.keptX);
      EXPECT_EQ(WindowPlaces.winY[slot], p.keptY);
    }
  }
}

struct ReadCase {
  const char* text;                     // file content after the BOM and empty line
  std::function<int64_t()> field;       // value to check, as an integer (reals x 10000)
  int64_t expected;
};

int64_t X10000(float v) { return static_cast<int64_t>(std::llround(static_cast<double>(v) * 10000.0)); }

// The reader's conversions and limits, and values brought back to their defaults
// because they would index past a table, divide by zero or loop.
TEST_F(Preferences, ReaderLimits) {
  const std::vector<ReadCase> cases = {
      // conversions of the file's own rules
      {"PanelTab = 11", [] { return PanelState.PanelTab; }, 1},
      {"StateSCDC = 8", [] { return Units.StateSCDC; }, 8},
      {"StateSCDC = 9", [] { return Units.StateSCDC; }, 0},
      {"StateSCDC = -1", [] { return Units.StateSCDC; }, 0},
      {"StateTINT = 9", [] { return Units.StateTINT; }, 0},
      {"StateTINT = -1", [] { return Units.StateTINT; }, 2},
      {"StateHLC = 5", [] { return Units.StateHLC; }, 0},
      {"CdRefTableStep = -2", [] { return PanelState.CdRefTableStep; }, 2},
      {"CdRefTableStep = 3", [] { return PanelState.CdRefTableStep; }, 0},
      {"DotRadius = -9", [] { return DisplayOptions.DotRadius; }, 7},
      {"DotRadius = -9223372036854775808", [] { return DisplayOptions.DotRadius; }, 7},
      {"MarkerRadius = 2", [] { return DisplayOptions.MarkerRadius; }, 5},
      {"MarkerRadius = 12", [] { return DisplayOptions.MarkerRadius; }, 9},
      {"LineThickness = 0", [] { return X10000(DisplayOptions.LineThickness); }, 10000},
      {"LineThickness = 6", [] { return X10000(DisplayOptions.LineThickness); }, 40000},
      {"LineThickness = -4", [] { return X10000(DisplayOptions.LineThickness); }, 40000},
      // Thin, Medium and Thick are 1, 2 and 4: a 3 is no entry of the selector
      {"LineThickness = -3", [] { return X10000(DisplayOptions.LineThickness); }, 20000},
      {"RangeCardWidth = 0.5", [] { return X10000(DisplayOptions.RangeCardWidth); }, 15000},
      // the width field's limits: a card set to 3.5 in keeps it at the next start
      {"RangeCardWidth = 3.5", [] { return X10000(DisplayOptions.RangeCardWidth); }, 35000},
      {"RangeCardWidth = 4.5", [] { return X10000(DisplayOptions.RangeCardWidth); }, 40000},
      {"PRINTSIZE = 10", [] { return X10000(DisplayOptions.PRINTSIZE); }, 60000},
      {"PRINTSIZE = 1", [] { return X10000(DisplayOptions.PRINTSIZE); }, 20000},
      {"STATS_NBINS = 12", [] { return StatsOptions.STATS_NBINS; }, 8},
      {"STATS_NBINS = 16", [] { return StatsOptions.STATS_NBINS; }, 16},
      {"STATS_NBINS = 272", [] { return StatsOptions.STATS_NBINS; }, 8},
      {"RefKCd = -0.3", [] { return X10000(AppSettings.RefKCd); }, 3000},
      {"RefKCd = 1.5", [] { return X10000(AppSettings.RefKCd); }, 2040},
      // a flag: 0 or 1, anything else its default
      {"EnableKCd = 1", [] { return AppSettings.EnableKCd; }, 1},
      {"EnableKCd = 7", [] { return AppSettings.EnableKCd; }, 0},
      {"EnableKCd = 256", [] { return AppSettings.EnableKCd; }, 0},
      {"OnLeft = -5", [] { return DisplayOptions.OnLeft; }, 1},
      {"ShowNDots = 4", [] { return DisplayOptions.ShowNDots; }, 1},
      {"TableStep = 10.0", [] { return PanelState.TableStep; }, 10},
      {"WA = 271.6", [] { return Cond.WA; }, 272},
      {"CANT = -4.4", [] { return Cond.CANT; }, -4},
      {"Twist = -2", [] { return ::Setup.Twist; }, 2},
      {"StateST_INCH = 2", [] { return ::Setup.StateST_INCH; }, 2},
      {"dALT = 1200", [] { return Cond.dALT; }, 1200},
      {"CURVE = 0", [] { return Drag.displayDragLaw[0]; }, 1},
      {"CURVE = 0", [] { return Drag.displayDragLaw[2]; }, 0},
      {"displayDragLaw(4) = -1", [] { return Drag.displayDragLaw[4]; }, 1},
      {"displayDragLaw(4) = -3", [] { return Drag.displayDragLaw[4]; }, 0},
      // a number field holding no number takes its default, as a missing key does
      {"PanelTab = abc", [] { return PanelState.PanelTab; }, 1},
      {"MV = fast", [] { return X10000(::Setup.MV); }, 7830000},
      {"PanelTab =", [] { return PanelState.PanelTab; }, 1},
      // brought back to the default: past a table, a zero step, a bad selector entry
      {"PanelTab = -3", [] { return PanelState.PanelTab; }, 1},
      {"LastTab = 12", [] { return PanelState.LastTab; }, 9},
      {"TableType = 11", [] { return PanelState.TableType; }, 0},
      {"PlotType = 35", [] { return PanelState.PlotType; }, 0},
      {"PlotType = 34", [] { return PanelState.PlotType; }, 34},
      {"CURVE = 11", [] { return ::Setup.CURVE; }, 5},
      {"CURVE = -1", [] { return ::Setup.CURVE; }, 5},
      {"TableStep = 0", [] { return PanelState.TableStep; }, 5},
      {"TableStep = -10", [] { return PanelState.TableStep; }, 5},
      {"TableStep = 1e300", [] { return PanelState.TableStep; }, 5},
      {"MRStep = 0", [] { return PanelState.MRStep; }, 5},
      {"CantStep = 0", [] { return PanelState.CantStep; }, 5},
      {"CantStep = 300", [] { return PanelState.CantStep; }, 5},
      {"RangeCardStep = 0", [] { return PanelState.RangeCardStep; }, 5},
      {"StateMV = 3", [] { return Units.StateMV; }, 0},
      {"StateZR = -1", [] { return Units.StateZR; }, 1},
      {"StateTS = 6", [] { return Units.StateTS; }, 3},
      {"StateTS = 5", [] { return Units.StateTS; }, 5},
      {"StateCPMOA = 4", [] { return ::Setup.StateCPMOA; }, 0},
      {"AnimalTarget = 9", [] { return DisplayOptions.AnimalTarget; }, 1},
      {"CustomIndex(3) = 31", [] { return CustomColumns.CustomIndex[3]; }, 7},
      {"CustomIndex(3) = 30", [] { return CustomColumns.CustomIndex[3]; }, 30},
      {"CustomRCIndex(0) = -1", [] { return CustomColumns.CustomRCIndex[0]; }, 1},
      {"RetID = 48", [] { return ::Setup.RetID; }, 0},
      {"STARTW = -5", [] { return X10000(Cond.STARTW); }, 100000},
      {"PRES = 0", [] { return X10000(Cond.PRES); }, 299500},
      {"MSLP = -29.9", [] { return X10000(Cond.MSLP); }, 299500},
      {"dPRES = 0", [] { return X10000(Cond.dPRES); }, 299500},
      {"TMP = -300", [] { return X10000(Cond.TMP); }, 200000},
      {"TargetSize = 0", [] { return X10000(Cond.TargetSize); }, 36000},
      {"WA = 1e30", [] { return Cond.WA; }, 90},
      {"MV = 1e300", [] { return X10000(::Setup.MV); }, 7830000},
      {"appWidth = 0", [] { return WindowPlaces.appWidth; }, 771},
      {"Mpag = 16", [] { return WindowPlaces.Mpag; }, 0},
      {"STATS_FIRST = -1", [] { return StatsOptions.STATS_FIRST; }, 0},
      // the run counter: a count, whatever the file holds
      {"NRUNS = -5", [] { return AppSettings.NRUNS; }, 0},
      {"NRUNS = 9223372036854775807", [] { return AppSettings.NRUNS; }, INT64_MAX},
  };
  for (const ReadCase& c : cases) {
    LoadText(std::string("\xEF\xBB\xBF\n") + c.text + "\n");
    EXPECT_EQ(c.field(), c.expected) << c.text;
  }
}

// A value that is no finite number within its key's range takes the key's default, as
// an out-of-range one does, for every kind of key: a guarded real (the temperature, the
// target size), a clamped one (the print size), an unguarded one (the BC step), a real
// row over an integer (the wind angle), a guarded integer (the panel), an unguarded one
// (the run counter, a colour) and a byte flag. A number followed by other text is that
// number.
TEST_F(Preferences, AValueThatIsNoNumberInItsRangeTakesTheDefault) {
  const std::string digits400(400, '7');
  const std::string noNumbers[] = {"nan",  "NaN",   "inf",          "-inf", "Infinity", "1e308", "-1e308",
                                   "1e39", "1e400", digits400, "-" + digits400, "abc",      ""};
  const struct {
    const char* key;
    std::function<double()> value;
    double byDefault;
    const char* numberThenText;  // read as its leading number
    double leading;
  } keys[] = {
      {"TMP", [] { return double{Cond.TMP}; }, 20.0, "12abc", 12.0},
      {"TargetSize", [] { return double{Cond.TargetSize}; }, double{3.6f}, "12.5 in", 12.5},
      {"PRINTSIZE", [] { return double{DisplayOptions.PRINTSIZE}; }, 4.0, "3.25cm", 3.25},
      {"BCIncrement", [] { return double{AppSettings.BCIncrement}; }, double{0.001f}, "0.002x", double{0.002f}},
      {"WA", [] { return static_cast<double>(Cond.WA); }, 90, "45deg", 45},
      {"PanelTab", [] { return static_cast<double>(PanelState.PanelTab); }, 1, "3abc", 3},
      {"NRUNS", [] { return static_cast<double>(AppSettings.NRUNS); }, 0, "12.7", 12},
      {"LABFGC", [] { return static_cast<double>(DisplayOptions.LABFGC); }, 49152, "255 red", 255},
      {"ShowTarget", [] { return static_cast<double>(DisplayOptions.ShowTarget); }, 1, "0 off", 0},
  };
  for (const auto& k : keys) {
    for (const std::string& value : noNumbers) {
      LoadText(std::string("\xEF\xBB\xBF\n") + k.key + " = " + value + "\n");
      EXPECT_EQ(k.value(), k.byDefault) << k.key << " = " << value.substr(0, 12);
    }
    LoadText(std::string("\xEF\xBB\xBF\n") + k.key + " = " + k.numberThenText + "\n");
    EXPECT_EQ(k.value(), k.leading) << k.key << " = " << k.numberThenText;
  }
  // an integer beyond 64 bits is out of its field's range; the largest ones are not
  LoadText("\xEF\xBB\xBF\nNRUNS = 9223372036854775808\nLABFGC = -9223372036854775809\n");
  EXPECT_EQ(AppSettings.NRUNS, 0);
  EXPECT_EQ(DisplayOptions.LABFGC, 49152);
  LoadText("\xEF\xBB\xBF\nNRUNS = 9223372036854775807\nLABFGC = -9223372036854775808\n");
  EXPECT_EQ(AppSettings.NRUNS, INT64_MAX);
  EXPECT_EQ(DisplayOptions.LABFGC, 49152);  // no colour of the highlight selector
}

// Counting this run never wraps the counter: at its largest it stays there, and what
// is written back is never negative.
TEST_F(Preferences, RunCounterSaturatesAtItsLargestValue) {
  const struct {
    const char* file;
    int64_t next;
    const char* saved;
  } cases[] = {
      {"NRUNS = 0", 1, "1"},
      {"NRUNS = 41", 42, "42"},
      {"NRUNS = 9223372036854775806", INT64_MAX, "9223372036854775807"},
      {"NRUNS = 9223372036854775807", INT64_MAX, "9223372036854775807"},
      {"NRUNS = -9223372036854775808", 1, "1"},
  };
  for (const auto& c : cases) {
    LoadText(std::string("\xEF\xBB\xBF\n") + c.file + "\n");
    EXPECT_EQ(NextRunCount(), c.next) << c.file;
    AppSettings.NRUNS = NextRunCount();
    ASSERT_TRUE(SavePreferences());
    std::string saved = "<missing>";
    for (const auto& [k, v] : Lines(ReadAll(PrefsFile())))
      if (k == "NRUNS") saved = v;
    EXPECT_EQ(saved, c.saved) << c.file;
  }
}

// The spread is held against the BC as the file keeps it, so that the file read back
// holds it to the same limit: a second save writes what the first did.
TEST_F(Preferences, BcSpreadStaysWithinItsLimits) {
  struct { const char* text; float expected; } cases[] = {
      {"BC = 0.0210\nBCVAR = 0.0100", 0.00525f},   // a quarter of BC
      {"BC = 1.1800\nBCVAR = 0.1000", 0.02f},      // BC + BCVAR stays at 1.2
      {"BC = 0.0050\nBCVAR = 0.0010", 0.001f},     // BC - BCVAR = 0.004 stays
      {"BC = 0.0050\nBCVAR = 0.0012", 0.001f},     // a quarter first, then kept above 0.004
      {"BC = 0.3000", 0.03f},                      // the default follows the BC read
      {"BC = 0.01224\nBCVAR = 0.0050", 0.00305f},  // a quarter of the BC kept, 0.0122
      {"BC = 1.18004\nBCVAR = 0.1000", 0.02f},     // BC + BCVAR at 1.2 with the BC kept
      {"BC = 0.00504\nBCVAR = 0.0012", 0.001f},    // BC - BCVAR at 0.004 with the BC kept
  };
  for (const auto& c : cases) {
    const std::string text = std::string("\n") + c.text + "\n";
    LoadText(text);
    EXPECT_NEAR(Cond.BCVAR, c.expected, 1e-6) << c.text;
    const std::string first = SavedValueAfterLoading(text, "BCVAR");
    ResetRecords();
    LoadPreferences();
    ASSERT_TRUE(SavePreferences());
    for (const auto& [key, value] : Lines(ReadAll(PrefsFile()))) {
      if (key == "BCVAR") {
        EXPECT_EQ(value, first) << c.text << ": saved again";
      }
    }
  }
}

// The station pressure, the sea-level pressure and the elevation read are brought
// together: each held to its own field first, then the values the file holds stand and
// the one it lacks is worked out from them; where they cannot all stand, as the
// Environment window brings them together: the values the file holds count as typed,
// the sea-level pressure and the elevation set the station pressure, a station pressure
// alone the elevation. Air that agrees stays as read, to the bit, and a second start
// reads what the first saved.
TEST_F(Preferences, AirThatContradictsItselfIsBroughtTogetherAtTheStart) {
  struct {
    const char* what;
    const char* text;
    const char* pres;  // as the file then keeps them
    const char* mslp;
    const char* alt;
  } cases[] = {
      // the previous version's pressure fault: 13.754 is beyond the field, read as 29.95
      // the elevation stays: the sea-level pressure is taken as far as the station pressure allows
      {"the previous version's file", "PRES = 13.754\nMSLP = 20.000\nALT = 10000.0\n", "19.001", "27.629", "10000.0"},
      {"all three disagreeing", "PRES = 29.100\nMSLP = 29.920\nALT = 1000.0\n", "28.854", "29.920", "1000.0"},
      {"a station pressure alone", "PRES = 29.100\n", "29.100", "29.950", "795.0"},
      {"an elevation alone", "ALT = 1000.0\n", "28.883", "29.950", "1000.0"},
      {"a sea-level pressure alone", "MSLP = 30.100\n", "30.100", "30.100", "0.0"},
      {"air that agrees", "PRES = 28.854\nMSLP = 29.920\nALT = 1000.0\n", "28.854", "29.920", "1000.0"},
      {"air some feet apart", "PRES = 28.858\nMSLP = 29.920\nALT = 1000.0\n", "28.858", "29.920", "1000.0"},
      // two pressures without an elevation: both stand, the elevation is the one they give;
      // one beyond its field (11625 ft here) is held at its end, the station pressure standing
      {"two pressures, no elevation", "PRES = 28.854\nMSLP = 29.920\n", "28.854", "29.920", "1001.0"},
      {"two pressures, no elevation within its field", "PRES = 22.167\nMSLP = 34.344\n", "22.167", "32.233",
       "10000.0"},
      {"two pressures, an unreadable elevation", "PRES = 22.167\nMSLP = 34.344\nALT = high\n", "22.167",
       "32.233", "10000.0"},
      {"two pressures, an elevation beyond its key", "PRES = 28.854\nMSLP = 29.920\nALT = 20000.0\n", "28.854",
       "29.920", "1001.0"},
      // a station pressure and an elevation: the sea-level pressure is the one they give
      {"a station pressure and an elevation", "PRES = 28.854\nALT = 1000.0\n", "28.854", "29.920", "1000.0"},
      // a sea-level pressure beyond its field is none the file holds; the one the other two give
      // lies beyond it too: the elevation and the default sea-level pressure set the station pressure
      {"a sea-level pressure above its field", "PRES = 34.000\nMSLP = 40.000\nALT = 3000.0\n", "26.842", "29.950",
       "3000.0"},
      {"a sea-level pressure below its field", "PRES = 19.000\nMSLP = 10.000\nALT = -200.0\n", "30.167", "29.950",
       "-200.0"},
      // two pressures no elevation within its field joins: the station pressure stands
      {"two pressures no elevation joins", "PRES = 35.000\nMSLP = 20.000\n", "35.000", "34.748", "-200.0"},
      // an elevation an earlier version left beyond its field is held to it first
      {"16000 ft", "PRES = 29.920\nMSLP = 29.920\nALT = 16000.0\n", "20.576", "29.920", "10000.0"},
      {"12300 ft", "PRES = 29.920\nMSLP = 29.920\nALT = 12300.0\n", "20.576", "29.920", "10000.0"},
      {"-2000 ft", "PRES = 37.605\nMSLP = 35.000\nALT = -2000.0\n", "35.000", "34.748", "-200.0"},
      {"-200 ft", "PRES = 37.605\nMSLP = 35.000\nALT = -200.0\n", "35.000", "34.748", "-200.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string("\xEF\xBB\xBF\n") + c.text;
    LoadText(text);
    EXPECT_TRUE(AirAgrees()) << Cond.PRES << " inHg beside " << Cond.MSLP << " inHg at " << Cond.ALT << " ft";
    EXPECT_EQ(SavedValueAfterLoading(text, "PRES"), c.pres);
    EXPECT_EQ(SavedValueAfterLoading(text, "MSLP"), c.mslp);
    EXPECT_EQ(SavedValueAfterLoading(text, "ALT"), c.alt);
    // what a start reads back stays so
    const Conditions read = Cond;
    ResetRecords();
    LoadPreferences();
    for (float Conditions::*f : {&Conditions::PRES, &Conditions::MSLP, &Conditions::ALT})
      EXPECT_EQ(Cond.*f, read.*f);
  }
}

// Whatever a file holds of the air, held, missing or beyond a field, a start brings it
// together, and a second start reads what the first saved. Two values held within their
// fields stand whenever an elevation of its field, or a sea-level pressure of its field,
// joins them; beyond, the station pressure stands.
TEST_F(Preferences, AnyAirReadAgreesAndASecondStartKeepsIt) {
  const char* const pressures[] = {nullptr, "19.000", "22.167", "29.100", "37.605"};
  const char* const seaLevel[] = {nullptr, "19.000", "29.920", "34.344", "35.000"};
  const char* const elevations[] = {nullptr, "-2000.0", "-200.0", "5000.0", "12300.0", "16000.0", "17000.0"};
  const auto heldIn = [](const char* value, const NumberField& field) {
    return value != nullptr && ParseReal(value) >= field.low && ParseReal(value) <= field.high;
  };
  for (const char* pres : pressures)
    for (const char* mslp : seaLevel)
      for (const char* alt : elevations) {
        std::string text = "\n";
        if (pres != nullptr) text += std::string("PRES = ") + pres + "\n";
        if (mslp != nullptr) text += std::string("MSLP = ") + mslp + "\n";
        if (alt != nullptr) text += std::string("ALT = ") + alt + "\n";
        SCOPED_TRACE(text);
        LoadText(text);
        EXPECT_TRUE(AirAgrees()) << Cond.PRES << " inHg beside " << Cond.MSLP << " inHg at " << Cond.ALT << " ft";
        const bool p = heldIn(pres, PressureField), m = heldIn(mslp, SeaLevelPressureField);
        const bool a = heldIn(alt, WorkedOutAltitudeField);
        const float P = p ? static_cast<float>(ParseReal(pres)) : 0.0f;
        if (p && m && !a) {
          const float M = static_cast<float>(ParseReal(mslp));
          const auto low = static_cast<float>(AltitudeField.low), high = static_cast<float>(AltitudeField.high);
          if (StationPressure(M, low) >= P && P >= StationPressure(M, high)) {
            EXPECT_EQ(Cond.MSLP, M);
          }
          if (StationPressure(P / StationPressure(1.0f, high), high) >= SeaLevelPressureField.low &&
              StationPressure(P / StationPressure(1.0f, low), low) <= SeaLevelPressureField.high) {
            EXPECT_EQ(Cond.PRES, P);
          }
        }
        if (p && a && !m && heldIn(alt, AltitudeField)) {
          const double worked = P / StationPressure(1.0f, static_cast<float>(ParseReal(alt)));
          if (worked >= SeaLevelPressureField.low && worked <= SeaLevelPressureField.high) {
            EXPECT_EQ(Cond.PRES, P);
            EXPECT_EQ(Cond.ALT, static_cast<float>(ParseReal(alt)));
          }
        }
        const Conditions read = Cond;
        ASSERT_TRUE(SavePreferences());
        ResetRecords();
        LoadPreferences();
        for (float Conditions::*f : {&Conditions::PRES, &Conditions::MSLP, &Conditions::ALT})
          EXPECT_EQ(Cond.*f, read.*f);
      }
}

// The reals of the records that the setup file and the preferences file keep.
constexpr float SetupState::*kSetupReals[] = {
    &SetupState::MV,   &SetupState::ZR,   &SetupState::SH,    &SetupState::BC,  &SetupState::SB,
    &SetupState::BL,   &SetupState::MAG,  &SetupState::SMAG,  &SetupState::FMAG, &SetupState::CMAG,
    &SetupState::CPMOA, &SetupState::DOTS, &SetupState::MOAT, &SetupState::TR,  &SetupState::WT,
    &SetupState::CAL,  &SetupState::IZ,   &SetupState::PITCH, &SetupState::CGANGLE, &SetupState::Cg,
    &SetupState::ST_DIA, &SetupState::ST_HEIGHT};
constexpr float Conditions::*kConditionReals[] = {
    &Conditions::MVV,    &Conditions::WS,    &Conditions::TMP,   &Conditions::PRES,       &Conditions::MSLP,
    &Conditions::ALT,    &Conditions::HUMID, &Conditions::dTMP,  &Conditions::dPRES,      &Conditions::dMSLP,
    &Conditions::dHUMID, &Conditions::TargetSize, &Conditions::STARTW, &Conditions::LENW, &Conditions::TOL,
    &Conditions::BCVAR,  &Conditions::INCLINE};

// Every real taken as stored is what a start reads back, bit for bit: the preferences
// first, then the setup file, whose decimals win for the values both keep (SH with 2
// decimals, not the preferences' 3), and CGANGLE from the preferences.
TEST_F(Preferences, ValuesTakenAsStoredAreWhatAStartReadsBack) {
  for (float SetupState::*f : kSetupReals) ::Setup.*f = ::Setup.*f * 1.0123457f + 0.0012345f;
  for (float Conditions::*f : kConditionReals) Cond.*f = Cond.*f * 1.0123457f;
  ::Setup.MAG = ::Setup.SMAG;  // the scope type's magnification, as a load sets it
  DisplayOptions.PRINTSIZE = 4.0123457f;
  DisplayOptions.RangeCardWidth = 2.0123457f;
  TakeValuesAsStored();
  const SetupState setup = ::Setup;
  const Conditions cond = Cond;
  const DisplayOptionsRecord display = DisplayOptions;
  EXPECT_EQ(::Setup.SH, 1.77f);
  EXPECT_EQ(::Setup.IZ, 0.51f);  // hundredths of an inch, for a zone typed in cm or mm
  EXPECT_EQ(DisplayOptions.PRINTSIZE, 4.01f);  // hundredths of an inch, as its field shows it

  const std::string setupFile = (home_ / "Stored.dat").string();
  ASSERT_TRUE(WriteSetupValues(setupFile));
  ASSERT_TRUE(SavePreferences());
  ResetRecords();
  LoadPreferences();
  ASSERT_TRUE(LoadSetupFromPath(setupFile));
  for (float SetupState::*f : kSetupReals)
    EXPECT_EQ(std::memcmp(&(::Setup.*f), &(setup.*f), sizeof(float)), 0) << ::Setup.*f << " read, " << setup.*f;
  for (float Conditions::*f : kConditionReals)
    EXPECT_EQ(std::memcmp(&(Cond.*f), &(cond.*f), sizeof(float)), 0) << Cond.*f << " read, " << cond.*f;
  EXPECT_EQ(DisplayOptions.PRINTSIZE, display.PRINTSIZE);
  EXPECT_EQ(DisplayOptions.RangeCardWidth, display.RangeCardWidth);
}

// A single value: the decimals of the file that keeps the field; a field neither file
// keeps, and a value that is no number, stay as they are.
TEST_F(Preferences, AValueAsStored) {
  EXPECT_EQ(AsStored(&::Setup.MV, 984.2519f), 984.3f);
  EXPECT_EQ(AsStored(&::Setup.SH, 1.6535f), 1.65f);
  EXPECT_EQ(AsStored(&::Setup.CGANGLE, 12.34f), 12.3f);
  // the air and the sizes with the decimals that keep a value typed in any unit
  EXPECT_EQ(AsStored(&Cond.PRES, 28.85447f), 28.854f);
  EXPECT_EQ(AsStored(&Cond.TMP, 15.5556f), 15.56f);
  EXPECT_EQ(AsStored(&Cond.TargetSize, 1.7717f), 1.77f);
  EXPECT_EQ(AsStored(&DisplayOptions.PRINTSIZE, 4.2913f), 4.29f);
  EXPECT_EQ(AsStored(&Cond.WS, 6.2137f), 6.21f);
  EXPECT_EQ(AsStored(&DisplayOptions.LineThickness, 2.4f), 2.0f);  // written as its nearest integer
  const float elsewhere = 1.23456f;
  EXPECT_EQ(AsStored(&elsewhere, elsewhere), elsewhere);
  EXPECT_TRUE(std::isnan(AsStored(&Cond.PRES, NAN)));
}

// Line ends, byte-order mark, groups, duplicates, case and blanks.
TEST_F(Preferences, ReaderTakesFilesAsThePlatformStoreReadsThem) {
  struct { std::string text; int64_t panel; int64_t table; } cases[] = {
      {"\xEF\xBB\xBF\r\nPanelTab = 3\r\nTableType = 4\r\n", 3, 4},            // CR LF
      {"PanelTab = 3\nTableType = 4", 3, 4},                                    // no BOM, no last LF
      {"PanelTab = 3\rTableType = 4\r", 3, 4},                                  // CR only
      {"PanelTab = 3\n[Window]\nTableType = 4\n", 3, 0},                        // keys after a group line
      {"PanelTab = 3\nPanelTab = 6\n", 3, 0},                                    // the first occurrence wins
      {"  panelTAB   =   6  \n; TableType = 4\nUnknown = 9\n", 6, 0},           // case, blanks, comments
      {"PanelTab=2\ntabletype= 5\n", 2, 5},
  };
  for (const auto& c : cases) {
    LoadText(c.text);
    EXPECT_EQ(PanelState.PanelTab, c.panel) << c.text;
    EXPECT_EQ(PanelState.TableType, c.table) << c.text;
  }
}

TEST_F(Preferences, TruncatedOrBinaryFilesGiveDefaultsWithoutHarm) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) % 256);
  const std::vector<std::string> files = {
      "\xEF\xBB",                                 // a cut byte-order mark
      "\xEF\xBB\xBF\nPanelTab = 4\nTableSt",      // cut in the middle of a key
      binary,
      std::string("PanelTab = 4\0\nTableType = 2\n", 28),
      std::string(100000, '='),
  };
  for (const std::string& f : files) {
    LoadText(f);
    EXPECT_GE(PanelState.PanelTab, 0);
    EXPECT_LE(PanelState.PanelTab, 10);
    EXPECT_GE(PanelState.TableStep, 1);
    EXPECT_EQ(::Setup.CURVE >= 0 && ::Setup.CURVE <= 10, true);
    EXPECT_TRUE(SavePreferences());
  }
}

// The setup name is a file name in the Data folder, never a path out of it.
TEST_F(Preferences, SetupNameStaysInTheDataFolder) {
  struct { const char* stored; const char* expected; } cases[] = {
      {"Field Target.dat", "Field Target.dat"},
      {"../../.bashrc", "177 Airgun.dat"},
      {"/etc/passwd", "177 Airgun.dat"},
      {"..\\..\\x.dat", "177 Airgun.dat"},
      {"notes.txt", "177 Airgun.dat"},
      {"..", "177 Airgun.dat"},
      {"sub/", "177 Airgun.dat"},
  };
  for (const auto& c : cases) {
    LoadText(std::string("setupFileName$ = ") + c.stored + "\n");
    EXPECT_EQ(::Setup.setupFileName, c.expected) << c.stored;
  }
}

TEST_F(Preferences, SaveFailsCleanlyWithoutAFolder) {
  fs::remove_all(AppPaths.PrefsFolder);
  EXPECT_FALSE(SavePreferences());
  EXPECT_FALSE(fs::exists(AppPaths.PrefsFolder));
  // no home folder: nothing is written anywhere, nothing is read
  BuildAppPaths("");
  EXPECT_FALSE(AppPathsUsable());
  EXPECT_FALSE(SavePreferences());
  LoadPreferences();
  EXPECT_EQ(PanelState.PanelTab, 1);
}

// A save that cannot replace the file reports it and leaves what is there alone;
// the next good save writes the whole file again.
TEST_F(Preferences, FailedSaveLeavesTheTargetAlone) {
  fs::create_directories(PrefsFile() / "keep");  // something that is not a file
  EXPECT_FALSE(SavePreferences());
  EXPECT_TRUE(fs::is_directory(PrefsFile() / "keep"));
  fs::remove_all(PrefsFile());
  PanelState.PanelTab = 6;
  ASSERT_TRUE(SavePreferences());
  ResetRecords();
  LoadPreferences();
  EXPECT_EQ(PanelState.PanelTab, 6);
  // no temporary file is left beside it
  int files = 0;
  for (const auto& e : fs::directory_iterator(AppPaths.PrefsFolder)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

}  // namespace

namespace {

// A condition key of the preferences and the range its field keeps it in.
struct ConditionKey {
  const char* key;
  std::function<double()> value;
  double lo, hi;
  const char* inside;  // a value within the range, kept as it is
};

const std::vector<ConditionKey>& ConditionKeys() {
  static const std::vector<ConditionKey> keys = {
      {"TMP", [] { return double{Cond.TMP}; }, TemperatureField.low, TemperatureField.high, "-15.5"},
      {"PRES", [] { return double{Cond.PRES}; }, PressureField.low, PressureField.high, "24.5"},
      {"MSLP", [] { return double{Cond.MSLP}; }, SeaLevelPressureField.low, SeaLevelPressureField.high, "31.25"},
      {"ALT", [] { return double{Cond.ALT}; }, WorkedOutAltitudeField.low, WorkedOutAltitudeField.high, "9500"},
      {"HUMID", [] { return double{Cond.HUMID}; }, HumidityField.low, HumidityField.high, "85"},
      {"dTMP", [] { return double{Cond.dTMP}; }, TemperatureField.low, TemperatureField.high, "15"},
      {"dPRES", [] { return double{Cond.dPRES}; }, PressureField.low, PressureField.high, "28.5"},
      {"dMSLP", [] { return double{Cond.dMSLP}; }, SeaLevelPressureField.low, SeaLevelPressureField.high, "30.5"},
      {"dHUMID", [] { return double{Cond.dHUMID}; }, HumidityField.low, HumidityField.high, "60"},
      {"dALT", [] { return static_cast<double>(Cond.dALT); }, WorkedOutAltitudeField.low, WorkedOutAltitudeField.high, "1200"},
      {"MVV", [] { return double{Cond.MVV}; }, MvSpreadField.low, MvSpreadField.high, "25"},
      {"WS", [] { return double{Cond.WS}; }, WindSpeedField.low, WindSpeedField.high, "12.5"},
      {"WA", [] { return static_cast<double>(Cond.WA); }, WindAngleField.low, WindAngleField.high, "-45"},
      {"CANT", [] { return static_cast<double>(Cond.CANT); }, CantField.low, CantField.high, "12"},
      {"INCLINE", [] { return double{Cond.INCLINE}; }, InclineField.low, InclineField.high, "-20"},
      {"TargetSize", [] { return double{Cond.TargetSize}; }, TargetSizeField.low, TargetSizeField.high, "12"},
      {"STARTW", [] { return double{Cond.STARTW}; }, WindZoneField.low, WindZoneField.high, "100"},
      {"LENW", [] { return double{Cond.LENW}; }, WindZoneField.low, WindZoneField.high, "250"},
      {"TOL", [] { return double{Cond.TOL}; }, ChronographErrorField.low, ChronographErrorField.high, "2.5"},
  };
  return keys;
}

}  // namespace

// Hostile values of the air and the other conditions (huge, tiny, not a number,
// empty) read within the limits of their fields, and are written back so: a bad
// file cannot make every integration run to its step limit, nor keep doing so.
TEST_F(Preferences, ConditionKeysReadWithinTheirFieldLimits) {
  const char* const hostile[] = {"3.4e38", "-3.4e38", "1e39",       "-1e39", "1e300", "nan", "NaN",
                                 "inf",    "-inf",    "",           "99999", "-99999", "1e5", "-5",
                                 "0x7fffffff", "1e-45", "200", "360", "3520"};
  for (const ConditionKey& k : ConditionKeys()) {
    for (const char* value : hostile) {
      LoadText(std::string("\xEF\xBB\xBF\n") + k.key + " = " + value + "\n");
      const double v = k.value();
      EXPECT_TRUE(std::isfinite(v) && v >= k.lo && v <= k.hi) << k.key << " = " << value << " read as " << v;
      ASSERT_TRUE(SavePreferences());
      ResetRecords();
      LoadPreferences();
      const double again = k.value();
      EXPECT_TRUE(again >= k.lo && again <= k.hi) << k.key << " = " << value << " written back as " << again;
    }
    LoadText(std::string("\xEF\xBB\xBF\n") + k.key + " = " + k.inside + "\n");
    EXPECT_DOUBLE_EQ(k.value(), static_cast<double>(static_cast<float>(std::strtod(k.inside, nullptr))))
        << k.key << " = " << k.inside << " is within the field's limits and kept";
  }
}

// A value typed to the decimals its field shows, in any unit of the field's selector,
// shows back as typed: as the refresh keeps it, and after a save and a load. Every real
// key the file writes for a number field, every unit of the field, from the key table.
// The BC spread, cut to a quarter of the BC as it is read, is typed with a BC of 0.96,
// which lets it reach its widest; the temperatures, on which the Mach entries of the
// velocities depend, are typed apart from those too. Of the air's three linked values
// the station pressure and the elevation are typed apart, each with the other worked
// out to agree with it (a start brings air that disagrees together).
TEST_F(Preferences, AValueTypedToItsFieldsDecimalsInAnyUnitComesBackAsTyped) {
  using namespace typedtest;
  enum Pass { Together, Spread, StationPressure, Elevation };
  const auto passOf = [](const PreferenceKeyInfo& k) {
    if (k.key == "BCVAR" || k.field == &TemperatureField) return Spread;
    if (k.real == &Cond.PRES) return StationPressure;
    return k.real == &Cond.ALT ? Elevation : Together;
  };
  const std::vector<PreferenceKeyInfo> keys = PreferenceKeyTable();
  for (const Pass pass : {Together, Spread, StationPressure, Elevation}) {
    std::vector<TypedKey<PreferenceKeyInfo>> typed;
    for (const PreferenceKeyInfo& k : keys) {
      if (k.real == nullptr || k.field == nullptr || !k.written || passOf(k) != pass) continue;
      for (int64_t u = 0; u < k.field->unitCount; ++u) {
        std::vector<TypedValue> values = TypedValues(*k.field, k.field->units[u], 30);
        // an elevation some 15960 ft up or more has no station pressure within its field
        std::erase_if(values, [pass](const TypedValue& v) {
          return pass == Elevation &&
                 ::StationPressure(static_cast<float>(SeaLevelPressureField.high), v.taken) < PressureField.low;
        });
        typed.push_back({&k, k.real, &k.field->units[u], values});
      }
    }
    ExpectTypedValuesComeBack(
        typed,
        [pass] {
          ResetRecords();
          if (pass == Spread) ::Setup.BC = 0.96f;
          // every station pressure of the field lies within the elevations the file keeps
          if (pass == StationPressure) Cond.MSLP = static_cast<float>(SeaLevelPressureField.high);
        },
        [pass] {
          // the station pressure of an elevation below the sea within its field at the
          // lowest sea-level pressure, of one above it up to some 15960 ft at the highest
          if (pass == Elevation)
            Cond.MSLP = static_cast<float>(Cond.ALT < 0 ? SeaLevelPressureField.low : SeaLevelPressureField.high);
          if (pass == StationPressure) Cond.ALT = static_cast<float>(AltitudeFromPressure());
          else Cond.PRES = ::StationPressure(Cond.MSLP, Cond.ALT);
          TakeValuesAsStored();
        },
        [] {
          if (!SavePreferences()) return false;
          ResetRecords();
          LoadPreferences();
          return true;
        });
  }
}

// Every key holding a value that is no number in its range (not a number, an infinity,
// beyond the single or double range, 400 digits, beyond 64 bits, hexadecimal, an
// exponent where an integer is expected, empty) takes its default or a value within
// its range; nothing read is NaN or infinite, and a save writes neither.
TEST_F(Preferences, AHostileValueOfAnyKeyTakesTheDefaultOrStaysWithinItsRange) {
  const std::vector<std::string> hostile = typedtest::HostileTexts();
  ResetRecords();
  const std::vector<PreferenceKeyInfo> keys = PreferenceKeyTable();
  for (const std::string& value : hostile) {
    const std::string what = "every key = " + value.substr(0, 12);
    std::string text = "\xEF\xBB\xBF\n";
    for (const PreferenceKeyInfo& k : keys)
      if (k.key.back() != '$') text += k.key + " = " + value + "\n";
    LoadText(text);
    for (const PreferenceKeyInfo& k : keys) {
      if (k.key.back() == '$') continue;
      double v = 0;
      if (k.real != nullptr) v = static_cast<double>(*k.real);
      if (k.integer != nullptr) v = static_cast<double>(*k.integer);
      if (k.integer32 != nullptr) v = static_cast<double>(*k.integer32);
      if (k.byte != nullptr) v = static_cast<double>(*k.byte);
      EXPECT_TRUE(std::isfinite(v)) << what << ": " << k.key;
      if (k.guarded) {
        EXPECT_TRUE(v >= static_cast<double>(static_cast<float>(k.lo)) &&
                    v <= static_cast<double>(static_cast<float>(k.hi)))
            << what << ": " << k.key << " read as " << v;
      }
      // no integer text: the default (some are limited after)
      if (k.integerText && k.integer != nullptr && value != "-5") {
        EXPECT_EQ(v, k.byDefault) << what << ": " << k.key;
      }
      // a flag: 0 or 1, anything else its default
      if (k.byte != nullptr && !k.guarded) {
        EXPECT_EQ(v, k.byDefault) << what << ": " << k.key;
      }
      // a real within its field's limits
      if (k.field != nullptr) {
        EXPECT_TRUE(v >= static_cast<double>(static_cast<float>(k.field->low)) &&
                    v <= static_cast<double>(static_cast<float>(k.field->high)))
            << what << ": " << k.key << " read as " << v;
      }
    }
    ASSERT_TRUE(SavePreferences());
    for (const auto& [key, written] : Lines(ReadAll(PrefsFile()))) {
      double number = 0;
      if (key.back() == '$') continue;
      EXPECT_TRUE(ParseRealChecked(written, number)) << what << ": " << key << " written as " << written;
    }
  }
}

// Every number the file writes as a real (a real, or an integer or byte written as one:
// "TableStep" = 5.0) is kept for the number field that edits it: with the decimals
// that bring a value typed to the field's decimals back as typed, and within the
// field's limits, a value beyond them taking the default or the nearest limit. Only the
// KCd law's Cd, which no window edits, has no field.
TEST_F(Preferences, EveryKeyKeepsItsFieldsDigitsAndLimits) {
  ResetRecords();
  const std::vector<PreferenceKeyInfo> keys = PreferenceKeyTable();
  for (const PreferenceKeyInfo& k : keys) {
    const bool number = k.real != nullptr || k.integer != nullptr || k.integer32 != nullptr || k.byte != nullptr;
    if (!number || !k.written || k.integerText || k.key == "RefKCd") continue;
    ASSERT_NE(k.field, nullptr) << k.key << " is written as a real without the field that edits it";
    EXPECT_GE(k.decimals, KeptDecimals(*k.field)) << k.key;
    if (k.guarded) {
      EXPECT_EQ(k.lo, k.field->low) << k.key;
      EXPECT_EQ(k.hi, k.field->high) << k.key;
    }
    const double span = k.field->high - k.field->low;
    for (const double beyond : {k.field->low - span - 1, k.field->high + span + 1, 1e5, -1e5}) {
      LoadText("\xEF\xBB\xBF\n" + k.key + " = " + FormatReal(beyond, 4) + "\n");
      double v = 0;
      if (k.real != nullptr) v = static_cast<double>(*k.real);
      if (k.integer != nullptr) v = static_cast<double>(*k.integer);
      if (k.byte != nullptr) v = static_cast<double>(*k.byte);
      EXPECT_TRUE(v >= static_cast<double>(static_cast<float>(k.field->low)) &&
                  v <= static_cast<double>(static_cast<float>(k.field->high)))
          << k.key << " = " << beyond << " read as " << v;
    }
  }
}

// A one-byte flag holds 0 or 1: any other number, a fraction or a text that is no
// number takes its default, and is written back as that.
TEST_F(Preferences, AFlagReadsZeroOrOneAndAnythingElseItsDefault) {
  ResetRecords();
  const std::vector<PreferenceKeyInfo> keys = PreferenceKeyTable();
  // (a text read as an integer is its leading integer, so "0.5" is 0; and a drag-law
  // switch keeps the absolute value, so "-1" is 1)
  const char* const others[] = {"-5", "2", "255", "256", "257", "1e5", "1e39", "1180591620717411303424", "x", ""};
  // the on/off switches kept as whole numbers
  const std::set<std::string> switches = {
      "ShowDots", "ShowTarget", "ShowIZ", "ShowLoD", "ShowMinima", "ShowMaxMinPOI", "ShowAffectedRange",
      "ShowAuxTable", "ShowCDVal", "Drag_Mach4", "Drag_Mach1", "Drag_Calc", "Drag_Ret", "ShowFZR",
      "ShowMetric", "ShowWeight", "ShowLabelPBR", "ShowLabelPBR1", "ShowLabelPBR2", "ShowMiniIcon",
      "ShowVisualRanges", "ShowTerminalBlob", "Gradient", "Gaps", "RangeCardTint", "AutoUpdateDB", "UseSB"};
  size_t switchesTried = 0;
  // a flag: a one-byte key without a range of its own, an on/off switch, any key within 0..1
  for (const PreferenceKeyInfo& k : keys) {
    const bool isSwitch = switches.count(k.key) > 0;
    switchesTried += isSwitch ? 1 : 0;
    const bool flag =
        isSwitch || (k.real == nullptr && (k.guarded ? k.lo == 0 && k.hi == 1 : k.byte != nullptr));
    if (!flag || !k.written) continue;
    for (const char* kept : {"0", "1"}) {
      EXPECT_EQ(SavedValueAfterLoading("\xEF\xBB\xBF\n" + k.key + " = " + kept + "\n", k.key), kept)
          << k.key << " = " << kept;
    }
    for (const char* other : others) {
      EXPECT_EQ(SavedValueAfterLoading("\xEF\xBB\xBF\n" + k.key + " = " + other + "\n", k.key),
                FormatInteger(static_cast<int64_t>(k.byDefault)))
          << k.key << " = " << other;
    }
  }
  EXPECT_EQ(switchesTried, switches.size());
}

// A preferences file that is there but cannot be read is never saved over: the
// user's settings stay for a later run that can read them.
TEST_F(Preferences, UnreadableFileIsNotSavedOver) {
  const std::string big = "\xEF\xBB\xBF\nPanelTab = 6\n" + std::string((16 << 20) + 1, ';');
  WriteAll(PrefsFile(), big);
  LoadPreferences();
  EXPECT_TRUE(PreferencesReadFailed());
  EXPECT_EQ(PanelState.PanelTab, 1);  // the first-run values meanwhile
  EXPECT_FALSE(SavePreferences());
  EXPECT_EQ(fs::file_size(PrefsFile()), big.size());

  // read again once it is readable; then saving works as before
  WriteAll(PrefsFile(), "\xEF\xBB\xBF\nPanelTab = 6\n");
  LoadPreferences();
  EXPECT_FALSE(PreferencesReadFailed());
  EXPECT_EQ(PanelState.PanelTab, 6);
  EXPECT_TRUE(SavePreferences());

  // a FIFO in its place is refused at once and stays
  fs::remove(PrefsFile());
  ASSERT_TRUE(MakeFifo(PrefsFile().string()));
  {
    HangGuard guard({PrefsFile().string()});
    LoadPreferences();
    EXPECT_FALSE(guard.Finish()) << "the preferences reader waited on a FIFO";
  }
  EXPECT_TRUE(PreferencesReadFailed());
  EXPECT_FALSE(SavePreferences());
  EXPECT_TRUE(fs::is_fifo(PrefsFile()));

  // a missing file is no failure: the first run writes its file
  fs::remove(PrefsFile());
  LoadPreferences();
  EXPECT_FALSE(PreferencesReadFailed());
  EXPECT_TRUE(SavePreferences());
  EXPECT_TRUE(fs::exists(PrefsFile()));
}

// A read-only preferences file stays as the user left it.
TEST_F(Preferences, ReadOnlyFileIsNotReplaced) {
  WriteAll(PrefsFile(), "\xEF\xBB\xBF\nPanelTab = 6\n");
  fs::permissions(PrefsFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  LoadPreferences();
  PanelState.PanelTab = 3;
  EXPECT_FALSE(SavePreferences());
  EXPECT_EQ(ReadAll(PrefsFile()), "\xEF\xBB\xBF\nPanelTab = 6\n");
}

// Preferences without read permission (chmod 000) are not saved over, though the folder
// would let the save replace them.
TEST_F(Preferences, FileWithoutReadPermissionIsNotSavedOver) {
  WriteAll(PrefsFile(), "\xEF\xBB\xBF\nPanelTab = 6\n");
  OpenFoldersFor(home_.string() + "/", AppPaths.PrefsFolder);
  fs::permissions(PrefsFile(), fs::perms::none);
  EXPECT_TRUE(CheckAsUnprivilegedUser([] {
    LoadPreferences();
    return PreferencesReadFailed() && PanelState.PanelTab == 1 && !SavePreferences();
  }));
  fs::permissions(PrefsFile(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadAll(PrefsFile()), "\xEF\xBB\xBF\nPanelTab = 6\n");
}
