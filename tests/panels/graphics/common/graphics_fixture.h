// Start of a graphic panel's test: a private home folder with the built-in files, the
// records at their defaults, "177 Airgun.dat" loaded and solved with a reticle chosen,
// the drawing fonts opened, dialogs scripted and messages recorded.
//
// A panel's test derives from GraphicsPanelTest and may change records and call
// Solve() again. RecordPicture draws through a recording output and returns the Text
// calls with the font each was drawn in.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "engine/derived_tables.h"
#include "engine/scope.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "tests/engine/engine_fixture.h"
#include "tests/panels/graphics/common/graphics_test_support.h"
#include "tests/platform/scratch.h"

// One DrawTextAt call of a recording, with the font set before it.
struct RecordedText {
  int x = 0, y = 0;
  std::string text;
  int64_t colour = 0, background = 0;
  std::string font;  // "Liberation Sans 17"
};

inline std::vector<RecordedText> RecordedTexts(const std::vector<std::string>& calls) {
  std::vector<RecordedText> texts;
  std::string font;
  for (const std::string& call : calls) {
    if (call.rfind("Font ", 0) == 0) font = call.substr(5);
    if (call.rfind("Text ", 0) != 0) continue;
    RecordedText t;
    const size_t open = call.find('"'), close = call.rfind('"');
    std::sscanf(call.c_str(), "Text %d %d", &t.x, &t.y);
    t.text = call.substr(open + 1, close - open - 1);
    long long colour = 0, background = 0;
    std::sscanf(call.c_str() + close + 1, " %lld %lld", &colour, &background);
    t.colour = colour, t.background = background;
    t.font = font;
    texts.push_back(t);
  }
  return texts;
}

// The built-in fonts the panels draw with, numbered as start-up opens them.
inline void OpenPanelFonts() {
  OpenFont(16, "Helvetica", 12);
  OpenFont(17, "Helvetica", 13);
  OpenFont(18, "Helvetica", 13);
  OpenFont(19, "Helvetica", 17);
  OpenFont(20, "Helvetica", 20);
}

// Every non-finite value the pixel guard refused, and every coordinate of a recorded
// call beyond +-limit.
inline int AbsurdCoordinates(const std::vector<std::string>& calls, int limit) {
  int absurd = 0;
  for (const std::string& call : calls) {
    if (call.rfind("Text ", 0) != 0 && call.rfind("Box ", 0) != 0 && call.rfind("Line ", 0) != 0 &&
        call.rfind("BlendImage ", 0) != 0)
      continue;
    int a = 0, b = 0, c = 0, d = 0;
    if (call.rfind("BlendImage ", 0) == 0) {
      long long handle = 0;
      std::sscanf(call.c_str(), "BlendImage %lld %d %d", &handle, &a, &b);
    } else {
      const char* numbers = std::strchr(call.c_str(), ' ');
      std::sscanf(numbers, " %d %d %d %d", &a, &b, &c, &d);
    }
    for (int v : {a, b, c, d})
      if (v > limit || v < -limit) ++absurd;
  }
  return absurd;
}

class GraphicsPanelTest : public ::testing::Test {
 protected:
  ScratchFolder home;

  void SetUp() override {
    ASSERT_TRUE(InitPlatform());
    ResetEngineState();
    PanelState = DefaultPanelState;
    DisplayOptions = DefaultDisplayOptions;
    AppSettings = DefaultAppSettings;
    LayoutMetrics = DefaultLayoutMetrics;
    ShownMessages.clear();
    MessageReplies.clear();
    SetMessageBoxHook(RecordShownMessage);
    UseScriptedDialogs(true);
    ClearScriptedDialogs();
    ResetNonFinitePixelCount();
    ASSERT_GE(ProvisionBuiltInFilesAt(home.path), 0);
    StaticHooks.storeReticleNames = StoreReticleNames;
    StaticHooks.rebuildReticleTable = RebuildReticleTable;
    InitStaticTables();
    ASSERT_TRUE(LoadSetupFromPath(AppPaths.DataFolder + "177 Airgun.dat"));
    ChooseReticle(0);
    OpenPanelFonts();
    DisplayOptions.TintColour = 0xF0FFFF;
  }

  void TearDown() override {
    EXPECT_EQ(NonFinitePixelCount(), 0);
    if (WindowExists(MainWindow)) CloseWindow(MainWindow);
    FlushEvents();
    SetMessageBoxHook(nullptr);
    ClearScriptedDialogs();
    UseScriptedDialogs(false);
    StaticHooks = StaticTableHooks{};
  }

  // Makes reticle `index` current and solves again.
  void ChooseReticle(int64_t index) {
    ::Setup.RetID = index;
    SelectReticle(index);
    SelectEffectiveMag();
    Solve();
  }

  // The main solution and the display factors, as a recalculating refresh leaves them.
  void Solve() {
    SolveTrajectory(0.0f);
    PlotOptions.UseMomentumUnit = AppSettings.UseMomentumUnit;
    UpdateUnitFactors();
  }
};
