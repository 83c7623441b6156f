// Shared helpers of the desktop layer's tests: a clean layer per test and a
// way to collect what the queue delivers.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

struct TakenEvent {
  int kind;
  int window;
  int gadget;
  int item;
  int subKind;
};

// Every event the queue holds once the window system has been pumped.
inline std::vector<TakenEvent> DrainEvents() {
  std::vector<TakenEvent> events;
  for (int kind = WaitForEvent(0); kind != NoEvent; kind = WaitForEvent(0)) {
    events.push_back({kind, CurrentEventWindow(), CurrentEventGadget(), CurrentEventMenuItem(), CurrentEventSubKind()});
  }
  return events;
}

inline int CountMenuEvents(const std::vector<TakenEvent>& events, int window, int item) {
  int count = 0;
  for (const auto& e : events) count += e.kind == MenuEvent && e.window == window && e.item == item;
  return count;
}

inline int CountGadgetEvents(const std::vector<TakenEvent>& events, int gadget, int subKind) {
  int count = 0;
  for (const auto& e : events) count += e.kind == GadgetEvent && e.gadget == gadget && e.subKind == subKind;
  return count;
}

inline int CountKind(const std::vector<TakenEvent>& events, int kind) {
  int count = 0;
  for (const auto& e : events) count += e.kind == kind;
  return count;
}

class GuiTest : public testing::Test {
 protected:
  void SetUp() override {
    InitPlatform();
    UseScriptedDialogs(false);
    ClearScriptedDialogs();
  }
  void TearDown() override {
    EndDrawing();
    UseScriptedDialogs(false);
    ClearScriptedDialogs();
    EndPlatform();  // closes every window, menu, image and font of the test
  }
  std::string TempPath(const std::string& name) {
    return testing::TempDir() + "tolv_gui_" + std::to_string(::getpid()) + "_" + name;
  }
};
