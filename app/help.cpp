#include "app/help.h"

#include <cstddef>
#include <string>

#include "app/version_check.h"
#include "data/paths.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

// One shortcut line: the key and its action. The key-bindings box shows the text in a
// fixed-pitch font with tab stops every eight characters; the tabs after each key
// carry its action to the one column all the actions start in.
struct KeyLine {
  const char* key;
  const char* action;
};
constexpr size_t TabStop = 8;
constexpr size_t ActionColumn = 4 * TabStop;

const KeyLine UniversalKeys[] = {
    {"ESC", "- Quit"},
    {"F1", "- Help"},
    {"F2", "- HowTo"},
    {"F3", "- TOLV Website"},
    {"F4", "- Check for updates"},
    {"F5", "- Toggle Last/Current Panel"},
    {"Shift+F5", "- Previous Panel"},
    {"Ctrl+F5", "- Next Panel"},
    {"F6", "- Toggle Precision"},
    {"F7", "- Toggle Mini Icon"},
    {"F8", "- Toggle Table background (in DarkMode)"},
    {"F9", "- Clear selected Text Box (for printing)"},
};

// The menus' keys, named as the menus here show them.
const KeyLine MenuKeys[] = {
    {"Ctrl+Shift+N", "- New/Clone Setup"},
    {"Ctrl+S", "- Save Current Setup"},
    {"Ctrl+O", "- Open Existing Setup"},
    {"Ctrl+Shift+S", "- Save Setup As..."},
    {"Ctrl+Shift+R", "- Rename Current Setup"},
    {"Ctrl+Shift+D", "- Reset Default Setups"},
    {"Ctrl+Q", "- Quit"},
};

// Tabs from the end of the key to the action column (at least one).
size_t TabsAfter(const std::string& key) {
  const size_t stop = key.size() / TabStop * TabStop;
  return stop < ActionColumn ? (ActionColumn - stop) / TabStop : 1;
}

template <size_t N>
std::string KeySection(const char* heading, const KeyLine (&lines)[N]) {
  std::string text = std::string(heading) + "\r\r";
  for (const KeyLine& line : lines) text += std::string(line.key) + std::string(TabsAfter(line.key), '\t') + line.action + "\r";
  return text;
}

// The build date of this release, as the About box shows it.
const char* const BuildDate = "06/09/25";
// The build tool of the current releases.
constexpr double BuildToolVersion = 3.25;

// Opened as a file, never as a command line. When the desktop cannot show it (no
// PDF viewer set up), the user is told where the document is, to open it by hand.
void OpenHelpDocument(const std::string& title, const std::string& path) {
  if (path.empty() || OpenDocument(path)) return;
  ShowMessageBox(title, "\rThe document could not be opened: this desktop has no\rprogram set up to show PDF files.\r\r"
                        "It is here:\r" + path, 0);
}

}  // namespace

void OpenHelpPdf() { OpenHelpDocument("Help Topics", AppPaths.HelpPdfPath); }

void OpenHowToPdf() { OpenHelpDocument("HowTo", AppPaths.HowToPdfPath); }

std::string KeyBindingsText() {
  return KeySection("Universal Key Bindings:", UniversalKeys) + "\r" + KeySection("Menu Key Bindings:", MenuKeys);
}

std::string AboutText() {
  std::string text = "\r";
  text += std::string(RunningVersion) + " (Build:" + BuildDate + ")\r";
  text += "\r";
  text += "For Windows, MacOS and Linux\r";
  text += "\r";
  text += "\"A trajectory you can trust, from the muzzle to the last yard,\r";
  text += "with thanks to every shooter who measured and shared.\"\r";
  text += "  - the TOLV author\r";
  text += "\r";
  text += "Releases 1.0.0 - 2.3.9: CMake 3.16\r";
  text += "Releases 2.4.0 - " + std::string(RunningVersion) + ": CMake " + FormatReal(BuildToolVersion, 2) + "\r";
  text += "\r";
  text += "Contact: through the TOLV web site\r";
  text += "Dedicated to everyone who shoots small-bore for the joy of it\r";
  return text;
}

void ShowKeyBindings() { ShowMessageBox("Key Bindings", KeyBindingsText(), 0); }

void ShowAbout() { ShowMessageBox("About TOLV", AboutText(), 0); }
