// Stand-ins for the Preferences window and the version check operations of
// app/later_services.h; the files that bring them delete the matching stand-ins.
#include "app/later_services.h"

const char* const VersionFileUrl = "";

void ApplyPlotTint() {}

void BuildPreferencesDialog() {}

void AutoVersionCheck(const std::string&) {}
