// The Help menu's documents and boxes: the two PDF guides kept in the Help
// folder, opened with the desktop's default viewer, the list of keyboard
// shortcuts and the About box.
#pragma once

#include <string>

// Opens AppPaths.HelpPdfPath ("TOLVHelp.pdf"), menu item 601 and F1.
void OpenHelpPdf();
// Opens AppPaths.HowToPdfPath ("TOLVHowTo.pdf"), menu item 602 and F2.
void OpenHowToPdf();

// The texts of the two boxes; lines end with a carriage return.
std::string KeyBindingsText();
std::string AboutText();

// Modal boxes with an OK button: "Key Bindings" (item 604) and "About TOLV"
// (the application menu's About and item 612).
void ShowKeyBindings();
void ShowAbout();
