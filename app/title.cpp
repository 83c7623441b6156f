// The window title and the small display routines the panels share.
#include "app/title.h"

#include "app/main_window.h"
#include "data/options.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "engine/state.h"
#include "platform/qt/gui.h"


// These tables hold empty strings until FillNameTables runs at start-up, so a title composed
// before that gets empty panel, table and plot names.
std::string PanelNames[PanelNameCount];
std::string TableKindNames[TableKindNameCount];
std::string PlotNames[PlotNameCount];

namespace {

// Entry i is the name for PanelTab i; FillNameTables copies these 11 texts and leaves the twelfth
// entry of PanelNames empty.
constexpr const char* PanelNameTexts[] = {
    "Tables",     "Plots and Graphs", "Reticle Details",   "Rangefinder",   "Vertical Drift", "Range Card",
    "Scope Cap Label", "Scope Tape", "SImple Statistics", "Visualisation", "Summary"};
// These follow the TableType order; the 12 texts fill TableKindNames up to its "?", and one empty
// entry follows it.
constexpr const char* TableKindTexts[] = {"PoI",    "Wind drift", "Ballistics", "Esoteric",     "Maximum Range",
                                          "Incline", "P.B.R.",    "Cant",       "Reference Cd", "Stringing",
                                          "Custom",  "?"};
// 33 texts in PlotType order, counting the empty one at 31; entries 33 and 34 of PlotNames stay
// empty.
constexpr const char* PlotNameTexts[] = {
    "PoI",         "MoA",          "Mils",          "Dots",           "Clicks",
    "Velocity",    "Energy",       "Wind Drift Continuous", "Wind Drift Custom", "Wind Drift Optimum",
    "Stringing | Plot", "Stringing", "Point Blank Range", "Inclined PoI", "Cant",
    "Elapsed Time", "Drop from LoD", "Momentum",    "Drag Force",     "Penetration",
    "Impact Angle", "Retained Velocity", "Retained Energy", "Power Factor", "Horizontal Velocity",
    "Horizontal Accn.", "Vertical Velocity", "Vertical Accn.", "Max. Range", "All Draglaws",
    "Current Draglaw", "", "?"};

// The lists of every window that follow the table colours.
constexpr int ColouredLists[] = {84, 82, 95, 392, 393, 900, 488, 161, 526};

// Entry i of a name table, "" outside it.
template <size_t N>
const std::string& NameAt(const std::string (&table)[N], int64_t index) {
  // The static empty string lets an index outside the table, such as TableType -1 or 13, return a
  // reference that stays valid.
  static const std::string none;
  return index >= 0 && index < static_cast<int64_t>(N) ? table[index] : none;
}

// The last path part is taken first, so a dot in a folder name is never cut: "Data/177 Airgun.dat"
// gives "177 Airgun", and a name with no dot is kept whole.
std::string WithoutExtension(const std::string& fileName) {
  std::string::size_type slash = fileName.find_last_of('/');
  std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  std::string::size_type dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

// 11, 12 and 33 are the lengths of the text arrays; every index past them gets an empty string.
void FillNameTables() {
  for (int i = 0; i < PanelNameCount; ++i) PanelNames[i] = i < 11 ? PanelNameTexts[i] : "";
  for (int i = 0; i < TableKindNameCount; ++i) TableKindNames[i] = i < 12 ? TableKindTexts[i] : "";
  for (int i = 0; i < PlotNameCount; ++i) PlotNames[i] = i < 33 ? PlotNameTexts[i] : "";
}

std::string ComposeWindowTitle(bool setupChanged) {
  std::string detail;
  // Only the Tables tab (0) and the Plots tab (1) add their kind after " > "; other panels add
  // nothing.
  if (PanelState.PanelTab == 0) detail = " > " + NameAt(TableKindNames, PanelState.TableType);
  if (PanelState.PanelTab == 1) detail = " > " + NameAt(PlotNames, PanelState.PlotType);
  // With "Data/177 Airgun.dat", PanelTab 0 and TableType 2, the title reads "TOLV | 2.4.1 | 177
  // Airgun | projectile | reticle label > Tables > Ballistics", plus " *" when changed.
  return "TOLV | 2.4.1 | " + WithoutExtension(Setup.setupFileName) + " | " + Setup.projectileName + " | " +
         NameAt(ReticleLibrary.ReticleMenuLabels, Setup.RetID) + " > " + NameAt(PanelNames, PanelState.PanelTab) +
         detail + (setupChanged ? " *" : "");
}

void UpdateWindowTitle() {
  // SetupChanged is read once, so the window's edited mark and the title's " *" always agree.
  const bool changed = SetupChanged();
  SetWindowEditedMark(MainWindow, changed);
  SetWindowTitle(MainWindow, ComposeWindowTitle(changed));
}

std::string DotUnitName() { return Setup.MAG == Setup.CMAG ? "m.dot" : "dot"; }

float CelsiusToFahrenheit(float celsius) { return static_cast<float>(static_cast<double>(celsius) * 1.8 + 32.0); }

void ApplyTableColours() {
  const bool white = DisplayOptions.WhiteTable != 0;
  for (int list : ColouredLists) {
    SetGadgetColor(list, GadgetFrontColour, white ? 0 : -1);
    // While WhiteTable is set, every list gets the colours 0 and 16777215; otherwise -1 hands both
    // colours back to the platform.
    SetGadgetColor(list, GadgetBackColour, white ? 16777215 : -1);
  }
}
