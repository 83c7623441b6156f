// The modal "Preferences" window (56): application switches, the minimum print
// size, the input panel's place and the plot and label styling. Every change
// shows in the main window at once (a refresh without recalculation); Accept
// keeps the changes, Cancel, Escape and the close box put the values of the
// opening back; either way the preferences file is written when it closes. A print
// size typed into its field is taken by Return, Tab, a click elsewhere or Accept.
#pragma once

#include <cstdint>

#include "data/options.h"
#include "engine/number_fields.h"

constexpr int PreferencesWindow = 56;

// Gadgets of window 56.
enum PreferencesGadget {
  PrefContainer = 390,
  PrefUpdateCheck = 458, PrefAutoSave = 461, PrefLogo = 464, PrefToolTips = 467,
  PrefShowTarget = 471, PrefUpdateDb = 472, PrefKCd = 473,
  PrefPrintSizeLabel = 585, PrefPrintSize = 35, PrefPrintSizeUnit = 586,
  PrefDataBlockLabel = 598, PrefDataBlock = 597, PrefOnLeft = 480, PrefOnLeftLabel = 481,
  PrefMarkerLabel = 285, PrefMarker = 286, PrefDotsLabel = 596, PrefDots = 595,
  PrefTintLabel = 592, PrefTint = 591, PrefGradient = 599,
  PrefThicknessLabel = 588, PrefThickness = 587,
  PrefHighlightLabel = 593, PrefHighlight = 594, PrefLineColourLabel = 590, PrefLineColour = 589,
  PrefCancel = 485, PrefDefault = 486, PrefAccept = 484,
};

// Keyboard shortcuts of window 56.
enum PreferencesShortcut { PrefShortcutReturn = 1, PrefShortcutEscape = 2 };

// Minimum print size limits, inch: those of its field.
constexpr float MinPrintSize = static_cast<float>(PrintSizeField.low);
constexpr float MaxPrintSize = static_cast<float>(PrintSizeField.high);

// Colours of the selectors' entries (red + green*256 + blue*65536; -1 the
// contrast colour of the desktop).
constexpr int TintEntryCount = 9;  // None, Grey, Ivory, Red, Green, Blue, Cyan, Orange, Magenta
extern const int32_t TintColours[TintEntryCount];
// The highlight and line colours: HighlightColours and LineColours (data/options.h).

// Creates window 56 hidden with all its controls; once, at start-up.
void BuildPreferencesDialog();

// Shows the window and runs it until Accept, Cancel, Escape or the close box.
void RunPreferencesWindow();

// The two halves of RunPreferencesWindow: opening (values saved, controls set,
// the main window disabled) and the modal loop, which blocks on events and
// closes the window when it ends. Tests queue input in between.
void OpenPreferencesWindow();
void RunPreferencesLoop();

// Puts the current values into the window's controls and derives the
// highlight colour from its selector.
void SyncPreferencesControls();

// TintColour from the tint selector (its saved entry before the window exists),
// then the highlight colour on the main window's six highlighted labels, the
// panel icons and the menu check marks.
void ApplyPlotTint();
