// The Custom Reticle Management window (898): the custom reticles of the library,
// with Accept (make the selected one current), Add (import a ZIP archive or a picture
// and text pair), Clone (copy the current reticle under a new name) and Delete. Built
// hidden at start-up, run modally by CustomReticleManager (app/services.h). File
// changes take effect at once; closing rebuilds the reticle table and the menu.
#pragma once

#include <cstdint>

constexpr int ReticleManagerWindow = 898;

enum ReticleManagerGadget {
  RmContainer = 899, GadCustomReticleList = 900,
  RmClose = 903, RmAdd = 904, RmClone = 905, RmDelete = 902, RmAccept = 901,
};

constexpr int RmEscape = 2;  // keyboard shortcut of Esc

// 1 while list 900 lists custom reticles, 0 while it shows the help text.
extern int64_t CustomReticleSelection;

// Caption, rows, button states and tool tips from the reticle table.
void FillCustomReticleList();
// Deletes the custom reticle of table entry index after asking.
void DeleteCustomReticle(int64_t index);

// The two halves of CustomReticleManager: opening and the loop up to the closing
// rebuild. Tests queue input in between.
void OpenReticleManagerWindow();
void RunReticleManagerLoop();
// One event of the loop; true when the window is to close (CloseReticleManagerWindow
// then rebuilds the table and the menu and hides it).
bool HandleReticleManagerEvent(int kind);
void CloseReticleManagerWindow();
