// Where a panel's context menu is raised, and the click that raises it.
#pragma once

#include "app/main_window.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

// A gadget clicked at a point of the window (-1: its centre; -2: near its left edge;
// -3: near its bottom), after the user has chosen what the panel shows.
struct MenuSpot {
  int gadget;
  int subKind;
  int where;
  void (*prepare)() = nullptr;
};

// Posts the click of the spot, as the window system gives it to the main window.
inline void ClickMenuSpot(const MenuSpot& s) {
  const int left = GadgetX(s.gadget, GadgetCoordWindow);
  const int top = GadgetY(s.gadget, GadgetCoordWindow);
  int x = left + GadgetWidth(s.gadget) / 2;
  int y = top + GadgetHeight(s.gadget) / 2;
  if (s.where == -2) x = left + 20;
  if (s.where == -3) y = top + GadgetHeight(s.gadget) - 20;
  PostGadgetEvent(MainWindow, s.gadget, s.subKind, x, y);
}
