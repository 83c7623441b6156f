// The solver and the mark scans keep their last results and take them again when what
// they read is unchanged bit for bit. These make the next call compute anew (for timing
// a computation from scratch; results are the same either way).
#pragma once

void ForgetLastIntegration();  // the solver's integration of the flight
void ForgetLastMarkScan();     // the reticle mark scans
