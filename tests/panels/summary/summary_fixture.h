// Start of every Summary test: default records, the drag table, the built-in reticle
// names, a projectile database of known counts, the program's folders under a fixed
// home, the default setup solved, unit factors set; and a fixed set of outside facts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "data/reticle_library.h"
#include "engine/recalc.h"
#include "engine/units.h"
#include "panels/summary/summary_text.h"
#include "platform/base/text.h"
#include "tests/engine/engine_fixture.h"

inline void ResetSummaryState() {
  PanelState = DefaultPanelState;
  DisplayOptions = DefaultDisplayOptions;
  AppSettings = DefaultAppSettings;
  ProjectileDb = DefaultProjectileDb;
  ReticleLibrary = ReticleLibraryRecord{};
  ResetEngineState();
  ForgetLaunchResults();
  for (int i = 0; i < ReticleSlots; ++i)
    ReticleLibrary.ReticleNames[i] = i < BuiltInReticleCount ? BuiltInReticleName(i) : "?";
  ReticleLibrary.ReticleCount = BuiltInReticleCount - 1;
  const int64_t groups[6] = {243, 96, 31, 64, 27, 25};
  ProjectileDb.DbCount = groups[0];
  for (int g = 0; g < 6; ++g) ProjectileDb.DbGroupCount[g] = groups[g];
  BuildAppPaths("/home/shooter");
  AppSettings.NRUNS = 41;
}

// What the drawer would gather on a known machine on a known day.
inline SummaryFacts FakeFacts() {
  SummaryFacts f;
  f.date = "14/12/2026";
  f.internetConnected = false;
  const int64_t timings[kTimingEntries] = {1873, 12, 41, 3, 0, 0, 96, 26, 38, 7, 0, 0, 0};
  for (int i = 0; i < kTimingEntries; ++i) f.timings[i] = timings[i];
  f.userName = "shooter";
  f.machineName = "range-pc";
  f.processorName = "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
  f.processorCount = 8;
  f.memoryBytes = int64_t{16} * 1024 * 1024 * 1024 - int64_t{420} * 1024 * 1024;
  f.setupFiles = {"17 HMR.dat", "177 Airgun.dat", "20 Airgun.dat", "22 Airgun.dat", "22 LR.dat",
                  "25 Airgun.dat", "30-06.dat", "375 Xbow.dat"};
  f.reticleImages = {"Half Mil-dot.png", "MoA Christmas Tree.png", "Standard Mil-dot.png"};
  return f;
}

class SummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSummaryState();
    RecalculateAll();
  }

  // The report for the current state, unit factors updated first as the drawer does.
  std::vector<std::string> Build(const SummaryFacts& facts = FakeFacts()) {
    UpdateUnitFactors();
    return BuildSummaryLines(SummaryPanelTextsFromState(), facts);
  }

  // The line whose text begins with `start` ("" when none).
  static std::string LineStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines)
      if (line.rfind(start, 0) == 0) return line;
    return "";
  }

  // Index of the first line equal to `text` (-1 when none).
  static int IndexOf(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == text) return static_cast<int>(i);
    return -1;
  }

  // What follows " = " on the line of a label ("" when none).
  static std::string ValueOf(const std::vector<std::string>& lines, const std::string& label) {
    const std::string line = LineStarting(lines, PadTo27(label) + " = ");
    return line.empty() ? "" : line.substr(PadTo27(label).size() + 3);
  }

  static std::string PadTo27(const std::string& label) {
    std::string s = label;
    while (Utf8Length(s) < 27) s += ' ';
    return s;
  }
};
