// The BC Calculator window 55: four measurement fields with their unit selectors, the
// calculated BC, Cancel, the confidence toggle, Reset and Accept, and the confidence
// panel on its right half. BuildBcCalculatorDialog and BcCalculatorDialog are the
// shell's services (app/services.h); the split of the dialog into opening, loop and
// closing lets a test queue the user's input in between.
#pragma once

#include "tools/bc_calculator/bc_calculator.h"

constexpr int BcWindow = 55;

// Gadgets of window 55.
enum BcGadget {
  BcContainer = 325,
  BcPoIField = 30, BcVelocityField = 31, BcChronographField = 32, BcTimeField = 33, BcDropField = 34,
  BcPoIUnit = 224, BcVelocityUnit = 326, BcDropUnit = 339, BcTimeUnit = 345,
  BcPoICaption = 223, BcVelocityCaption = 329, BcDropCaption = 331, BcTimeCaption = 330,
  BcTitleLabel = 344, BcValueLabel = 327, BcValueCatcher = 328, BcPoINoteLabel = 346,
  BcCancelButton = 341, BcConfidenceButton = 342, BcResetButton = 343, BcAcceptButton = 340,
  BcChronographCaption = 332, BcPlusMinusLabel = 338,
  BcMaxLabel333 = 333, BcMeanLabel334 = 334, BcNaiveLabel335 = 335, BcMinLabel336 = 336,
  BcDescriptionLabel = 337,
};

// Shortcuts of window 55: Return commits the focused field, Escape cancels.
constexpr int BcShortcutReturn = 1;
constexpr int BcShortcutEscape = 2;

// Shows the window (building it when it is missing), takes the values of the current
// trajectory at TR and disables the main window.
void OpenBcCalculator();
// Runs the window's loop until a closing event (waiting without a time-out) and closes
// the window; refreshes the main window with recalculation and writes the BC back into
// the projectile database when the window's changed mark is set.
void RunBcCalculatorLoop();

// The window's display and confidence panel.
void RefreshBcCalculator();
void SetBcConfidencePanel();
void ComputeBcConfidence();
