// Turns a panel's menu data (panels/graphics/common/panel_menu.h) into its popup.
//
// How a panel uses it: BuildPanelPopup(MenuNumber, MyPanelMenu()) on each draw; when the
// popup cannot be created the panel draws all the same.
#pragma once

#include "panels/graphics/common/panel_menu.h"

// Makes popup `menu` anew from the entries and sets the check marks of the checked
// items; false when the popup could not be created.
bool BuildPanelPopup(int menu, const PanelMenu& entries);
