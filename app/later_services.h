// Operations of the shell's command handlers, Preferences window and version check
// that start-up, the refresh and the event loop call.
#pragma once

#include <string>

// The menu bar's items, the Tools popup, the input panel's popups and the panels'
// context menus: acts on the item numbers it knows and returns true for them, false
// for any other item (the event loop has already handled its own shortcuts).
bool HandleMenuItem(int item);

// Background tint of the plots and the label colours chosen in the Preferences window.
void ApplyPlotTint();

// Builds the Preferences window (56) hidden; start-up calls it once.
void BuildPreferencesDialog();

// The start-up version check against the version file at url; may end the program.
void AutoVersionCheck(const std::string& url);

