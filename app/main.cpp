// A small start for the main window: it builds the window from the default
// records, lays it out and runs until the window is closed. The full start-up
// (files, preferences, setups, tool windows, shortcuts) replaces it.
//
//   tolv [--size WIDTHxHEIGHT] [--panel N] [--screenshot FILE]
//
// --screenshot saves the window as PNG once it is shown and ends.
#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>

#include "app/layout.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/services.h"
#include "app/title.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "data/preferences.h"
#include "data/reticle_library.h"
#include "engine/drag.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

namespace {

struct FontEntry {
  int font;
  const char* family;
  int size;
  int flags;
};

constexpr FontEntry Fonts[] = {
    {10, "Courier New", 14, FontBold}, {23, "Courier New", 15, 0}, {11, "Courier New", 12, 0},
    {12, "Courier New", 12, FontBold}, {14, "Courier New", 14, 0}, {16, "Helvetica", 12, 0},
    {17, "Helvetica", 13, 0},          {18, "Helvetica", 13, 0},    {19, "Helvetica", 17, 0},
    {20, "Helvetica", 20, 0},          {21, "Helvetica", 30, 0},    {22, "Courier New", 13, 0},
    {13, "Helvetica", 13, 0},          {15, "Helvetica", 14, FontBold},
};

// Simple icons in place of the carried pictures: six lines, a plus, a minus.
void DrawIcon(int image, int width, int height, int64_t colour, int kind) {
  if (NewImage(image, width, height, 32, ImageTransparent) < 0 || !BeginImageDrawing(image)) return;
  SetDrawingMode(DrawingModeAllChannels);
  const int64_t ink = MakeRgba(RedPart(colour), GreenPart(colour), BluePart(colour), 255);
  if (kind == 0) {
    for (int i = 0; i < 6; ++i) DrawLine(2, 4 + i * 4, width - 3, 4 + i * 4, ink);
  } else {
    DrawLine(2, height / 2, width - 3, height / 2, ink);
    if (kind == 1) DrawLine(width / 2, 2, width / 2, height - 3, ink);
  }
  EndDrawing();
}

void MakeIcons() {
  for (int black = 0; black < 2; ++black) {
    const int64_t colour = black ? 0 : 0xFFFFFF;
    DrawIcon(ImageMenuIconWhite + black, 12, 27, colour, 0);
    DrawIcon(ImagePlusWhite + black, 12, 12, colour, 1);
    DrawIcon(ImageMinusWhite + black, 12, 12, colour, 2);
  }
}

void ParseArguments(int argc, char** argv, std::string& screenshot) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--size") {
      std::string::size_type x = value.find('x');
      if (x != std::string::npos) {
        WindowPlaces.appWidth = std::atoi(value.substr(0, x).c_str());
        WindowPlaces.appHeight = std::atoi(value.substr(x + 1).c_str());
      }
    } else if (option == "--panel") {
      PanelState.PanelTab = std::atoi(value.c_str());
    } else if (option == "--screenshot") {
      screenshot = value;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!InitPlatform(argc, argv)) return 1;
  std::string screenshot;
  ParseArguments(argc, argv, screenshot);
  for (const FontEntry& f : Fonts) OpenFont(f.font, f.family, f.size, f.flags);
  SetLayoutMetrics();
  FillNameTables();
  FillDragTable();
  for (int i = 0; i < BuiltInReticleCount; ++i) ReticleLibrary.ReticleMenuLabels[i] = BuiltInReticleName(i);
  MakeIcons();
  InstallMessageBoxDialog();

  BuildMainWindow();
  UpdateUnitFactors();
  SetUnitToolTips();
  ShowZeroRange();
  UpdateMenuChecks();
  UpdateWindowTitle();
  BindEventCallback(SizeWindowEvent, LayoutPanels);
  LayoutPanels();
  HideGadget(ButIntercept, true);  // the refresh shows the field or the button
  SetWindowHidden(MainWindow, false);
  LayoutPanels();

  if (!screenshot.empty()) {
    // let the window system map and paint the window
    for (int i = 0; i < 50; ++i) {
      PollEvent();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bool saved = SaveWindowScreenshot(MainWindow, screenshot);
    EndPlatform();
    return saved ? 0 : 1;
  }
  for (;;) {
    const int event = WaitForEvent();
    if (event == CloseWindowEvent && CurrentEventWindow() == MainWindow) break;
    if (event == MenuEvent) {
      const int item = CurrentEventMenuItem();
      if (item == ItemQuit) break;
      if (item >= ItemFirstPanel && item <= ItemLastPanel) {
        PanelState.PanelTab = item - ItemFirstPanel;
        LayoutPanels();
        if (PanelState.PanelTab == 0) DrawTablesPanel();
        if (PanelState.PanelTab == 10) BuildSummaryPanel();
        UpdateMenuChecks();
        UpdateWindowTitle();
      }
    }
  }
  EndPlatform();
  return 0;
}
