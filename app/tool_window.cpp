/*
 * Creates, shows and hides the modal tool windows, whose places share the WindowPlaces slots with
 * the preferences file. A caller creates a window once with NewToolWindow, then pairs each
 * ShowToolWindow with a HideToolWindow, which enables the main window again after showing disabled
 * it.
 */
#include "app/tool_window.h"

#include <cstdint>

#include "app/main_window.h"
#include "data/preferences.h"
#include "platform/qt/gui.h"

int NewToolWindow(int window, int slot, int width, int height, const std::string& title) {
  const int64_t x = WindowPlaces.winX[slot];
  const int64_t y = WindowPlaces.winY[slot];
  const bool centred = x < 0 || y < 0;
  const int flags = WindowStartsHidden | WindowModal | (centred ? WindowCentred : 0);
  return NewWindow(window, centred ? 0 : x, centred ? 0 : y, width, height, title,
                   flags, MainWindow);
}

void ShowToolWindow(int window) {
  SetWindowHidden(window, false);
  SetWindowDisabled(window, false);
  SetWindowDisabled(MainWindow, true);
  ActivateWindow(window);
}

void HideToolWindow(int window, int slot) {
  KeepWindowPlace(slot, GetWindowX(window), GetWindowY(window));
  SetWindowHidden(window, true);
  SetWindowDisabled(MainWindow, false);
  ActivateWindow(MainWindow);
}
