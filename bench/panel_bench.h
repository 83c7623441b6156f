// Start of a graphic panel's benchmark: the offscreen desktop, a private home with the
// built-in files, "177 Airgun.dat" loaded with reticle 0, the drawing fonts and the main
// window built hidden at 1600 x 1000; once per process. A panel's case then times its
// drawer after a recalculation:
//   if (!StartPanelBench()) { state.SkipWithError(...); return; }
//   PanelState.PanelTab = 7;
//   for (auto _ : state) { state.PauseTiming(); RecalculateForPanelBench(); state.ResumeTiming(); Draw...(); }
#pragma once

// False when the desktop or the built-in files could not be set up.
bool StartPanelBench();
// The main solution and the display factors, as a recalculating refresh leaves them.
void RecalculateForPanelBench();
