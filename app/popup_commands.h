// The items of the input panel's popups: stringing spreads, the BC step, sight-height
// presets, zero options, the drag laws drawn, click sizes, wind direction and speed,
// and the reticle mark to hold over with.
#pragma once

// True when the item was one of these popups' items.
bool HandlePopupItem(int item);
