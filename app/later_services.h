// Operations of the shell's command handlers, Preferences window and version check
// that start-up, the refresh and the event loop call. Until each arrives, a stand-in
// does nothing (app/later_stand_ins.cpp) or says plainly that the command is not
// available yet (app/command_stand_in.cpp); the file that brings the real one deletes
// its stand-in.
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

// The address of the version file on the product web site.
extern const char* const VersionFileUrl;
