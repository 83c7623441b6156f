// A fresh program state for each shell test: every record at its default, the
// name tables filled, dialogs scripted and messages recorded; the main window
// is closed after the test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/menus.h"
#include "app/title.h"
#include "app/version_check.h"
#include "data/options.h"
#include "data/preferences.h"
#include "data/reticle_library.h"
#include "engine/drag.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "tools/statistics/statistics.h"

inline std::vector<std::string>& RecordedMessages() {
  static std::vector<std::string> messages;
  return messages;
}

inline int RecordMessage(const std::string& title, const std::string& text, int) {
  RecordedMessages().push_back(title + "|" + text);
  return AnswerOk;
}

inline void ResetShellState() {
  Setup = DefaultSetup;
  Cond = DefaultConditions;
  Units = DefaultUnits;
  PanelState = DefaultPanelState;
  DisplayOptions = DefaultDisplayOptions;
  AppSettings = DefaultAppSettings;
  WindowPlaces = DefaultWindowPlaces;
  StatsOptions = DefaultStatsOptions;
  Stats = DefaultStatisticsData;
  StatsResults = DefaultStatsResults;
  Reticle = DefaultReticleConfig;
  ReticleLibrary = ReticleLibraryRecord{};
  Traj = DefaultTrajectoryResults;
  UnitFactors = DefaultUnitFactors;
  LayoutMetrics = DefaultLayoutMetrics;
  FillNameTables();
  Drag = DefaultDragData;
  FillDragTable();
  // the reachability probe of a shown Summary stays on this machine, and fails at once
  WebAddresses = WebAddressesUnder("https://127.0.0.1:9/");
  RecordedMessages().clear();
  SetMessageBoxHook(RecordMessage);
  UseScriptedDialogs(true);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetShellState(); }
  void TearDown() override {
    FlushEvents();
    ClearScriptedDialogs();
    EndPlatform();  // every window, menu, font and image the test made
  }
};

struct GadgetBox {
  int gadget;
  int x, y, width, height;
};

inline GadgetBox BoxOf(int gadget) {
  return {gadget, GadgetX(gadget), GadgetY(gadget), GadgetWidth(gadget), GadgetHeight(gadget)};
}

inline bool operator==(const GadgetBox& a, const GadgetBox& b) {
  return a.gadget == b.gadget && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline void PrintTo(const GadgetBox& b, std::ostream* os) {
  *os << "gadget " << b.gadget << " (" << b.x << ", " << b.y << ", " << b.width << " x " << b.height << ")";
}

// The Qt widget behind a gadget of the live windows (windows of earlier tests
// are deleted first).
inline QWidget* WidgetOf(int gadget) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* w : QApplication::allWidgets()) {
    QVariant number = w->property("tolvGadget");
    if (number.isValid() && number.toInt() == gadget) return w;
  }
  return nullptr;
}
