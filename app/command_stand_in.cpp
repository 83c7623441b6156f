// Stand-in for the menu commands and popup items (HandleMenuItem of
// app/later_services.h) until app/commands.cpp brings them; that file deletes this one.
#include "app/later_services.h"

#include "platform/base/message.h"

bool HandleMenuItem(int item) {
  // Item numbers of the menu bar and the popups; the loop's own shortcuts never get here.
  if (item <= 0) return false;
  ShowMessageBox("Not available yet", "\rThis command is not available yet.", 0);
  return true;
}
