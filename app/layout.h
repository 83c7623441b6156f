// Fits the main window to its size: the minimum size, the input panel on the
// left or right, the panel area, the current panel's container with its
// lists, canvases and option boxes; then the panel's drawer draws.
#pragma once

// Lays out window 53 whatever window raised the size event. A call that finds
// the window below 771 x 618 only corrects the height (first) or the width and
// returns. Never re-enters itself: a size event raised while it runs is laid
// out once it has finished.
void LayoutPanels();

// Shows the container of the current panel (PanelTab) and hides the others.
void ShowPanelContainer();

// Height of the Tables header list: 2.2 rows, to the nearest pixel.
int TableHeaderHeight();
