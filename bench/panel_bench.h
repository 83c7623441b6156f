// The start of a panel drawing case: the offscreen desktop, a private home with the
// built-in files, "177 Airgun.dat" loaded with reticle 0, the drawing fonts opened and
// the main window built hidden at 1600 x 1000 with the given panel current. Once per
// process; false when the desktop or the files are not available.
#pragma once

#include <cstdint>

bool StartPanelBench(int64_t panelTab);
