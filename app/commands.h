// The commands of the menu bar and of the main window's Tools popup: setup files,
// the projectile database, reticles, panels, units, tool windows and help.
//
// The event loop hands every menu item it does not handle itself to HandleMenuItem
// (app/later_services.h), which tries these commands, then the input panel's popups
// (app/popup_commands.h), then the panels' context menus (app/context_menus.h).
// Each command ends in one of three ways: a redraw (RefreshMainWindow(0)), a redraw
// with recalculation (RefreshMainWindow(1)), or RecalcPending, after which the loop
// recalculates at the end of its pass.
#pragma once

#include <cstdint>
#include <string>

// Menu-bar and Tools-popup items; true when the item was one of them. Save (555) and
// Quit (-4, 552) never get here: the loop gives them to app/file_commands.h first.
bool HandleMainMenuCommand(int item);

// Sets unit selector `selector` of the main window or a tool window to `entry`, and
// the unit selection it stands for, so the choice holds whether or not the window
// has been built. An entry the selector does not list changes nothing (false).
bool SetUnitSelector(int selector, int64_t entry);

// The momentum unit of tables, plots and summary: 0 Lbf.s, 1 Grainf.s, 2 N.s.
void SetMomentumUnit(int64_t unit);

// Items 606 and 607 (and their Tools-popup twins): every unit selector to its
// imperial or metric entry, the momentum unit too; setup values stay as they are.
void SetAllUnits(bool metric);

// The folder of the user's own files, ending with "/".
std::string UserFilesFolder();

// Asks "<name> Exists" / "Overwrite ?" when a file is at path; true when the path is
// free or the user answered Yes. When path is a link, the question names the file it
// leads to: "<its name> Exists" / its path, "(through the link <path>)", "Overwrite ?".
// Never for the path a save requester gave: the requester has asked about it already
// (one question before a file is replaced); only for another path a save writes.
bool MayOverwrite(const std::string& path);
