// Stand-ins for the operations of app/later_services.h that have not arrived yet.
#include "app/later_services.h"

#include "platform/base/message.h"

const char* const VersionFileUrl = "";
const char* const ProductSiteUrl = "";

namespace {
void NotAvailable(const std::string& what) { ShowMessageBox(what, "\r" + what + " is not available yet.", 0); }
}  // namespace

void RunPreferencesWindow() { NotAvailable("Preferences"); }
void OpenHelpPdf() { NotAvailable("Help Topics"); }
void OpenHowToPdf() { NotAvailable("HowTo"); }
void ShowKeyBindings() { NotAvailable("Key Bindings"); }
void ShowAbout() { NotAvailable("About"); }
void ManualVersionCheck(const std::string&) { NotAvailable("Check for updates"); }
void OpenWebPageWhenOnline(const std::string&) { NotAvailable("The web site"); }

void ApplyPlotTint() {}

void BuildPreferencesDialog() {}

void AutoVersionCheck(const std::string&) {}
