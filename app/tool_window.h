// What every modal tool window does alike: it is created hidden at its saved place
// (centred while it has none) as the main window's modal window, shown with the main
// window blocked, and on closing hidden again with its place kept for the preferences
// file.
#pragma once

#include <string>

// Creates the window hidden and modal, owned by the main window (the window manager
// keeps it above the main window), at WindowPlaces slot `slot` or centred when that
// place has a negative coordinate. Returns the window number or -1.
int NewToolWindow(int window, int slot, int width, int height, const std::string& title);

// Shows the window, disables the main window and activates the tool window.
void ShowToolWindow(int window);

// Keeps the window's place in its slot, hides it and gives the main window back.
void HideToolWindow(int window, int slot);
