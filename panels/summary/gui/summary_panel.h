// The Summary panel on screen: the drawer of list 95 and popup 851, the text export
// and the print, over the desktop layer. The shell lays the panel out (container 916
// with list 95, font 23) and calls BuildSummaryPanel on every refresh while the
// Summary is shown; BuildSummaryPanel, SaveSummaryText and PrintSummary are declared
// with the shell's services (app/services.h).
#pragma once

constexpr int GadgetSummaryList = 95;

// How often, at most, a shown Summary asks the reachability probe again, ms.
constexpr int SummaryProbeEveryMs = 60000;

// Forgets when the probe last started, so that the next build starts one (tests).
void ForgetSummaryProbe();
