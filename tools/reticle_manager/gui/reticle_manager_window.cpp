/*
 * Runs the custom reticle manager, a tool window that lists the custom entries of ReticleLibrary
 * and lets the user accept, add, clone or delete them. CustomReticleManager opens the window (it
 * is built only once) and loops on events until Quit is set; CloseReticleManagerWindow then
 * rebuilds the reticle table and the main menu. Add, Clone and Delete change reticle files and
 * rebuild the table. Around each of them, KeepCurrent records the current reticle's file name and
 * whether the setup was unchanged, so RetID can follow that file to its new index, and the setup
 * is marked saved again.
 */
#include "tools/reticle_manager/gui/reticle_manager_window.h"

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "app/services.h"
#include "app/title.h"
#include "app/tool_window.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "data/reticle_files.h"
#include "data/reticle_config_file.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "tools/reticle_manager/reticle_import.h"

// 1 while the list shows custom reticles, 0 while it shows help lines; FillCustomReticleList sets
// it, and SelectedRow and the double-click check read it.
int64_t CustomReticleSelection = 1;

namespace {

constexpr int WindowSlot = 6;  // the window's place in WindowPlaces
constexpr int Width = 395;
constexpr int Height = 350;
constexpr int ListFont = 14;  // Courier New 14
constexpr int64_t FullTable = FirstCustomReticle + MaxCustomReticles - 1;  // 47: 25 custom reticles

// Set by Accept, Close, Escape or the window's close box; reset on each opening and polled by the
// loop.
bool Quit = false;

// The current reticle, kept by its file name while the table is rebuilt around it.
struct KeptReticle {
  std::string file;
  // True when the setup had no unsaved change, so FinishKeeping marks it saved again after RetID
  // has been rewritten.
  bool unchanged = false;
};

std::string CurrentFile() {
  // Empty for a RetID outside the slots; then no file can be found again after a rebuild.
  return Setup.RetID >= 0 && Setup.RetID < ReticleSlots ? ReticleLibrary.ReticleNames[Setup.RetID] : std::string();
}

KeptReticle KeepCurrent() { return {CurrentFile(), !SetupChanged()}; }

void RebuildKeeping(const KeptReticle& kept) {
  RebuildReticleTable();
  // Table indexes can shift when files are added or removed, so the reticle is looked up again by
  // file name; if its file is gone, RetID keeps its old index.
  const int64_t id = ReticleIdByFile(kept.file);
  if (id >= 0) Setup.RetID = id;
  SelectReticle(Setup.RetID);
}

void FinishKeeping(const KeptReticle& kept) {
  // The solve and the saved mark come after the rebuild, so a setup that was unchanged before the
  // operation stays unchanged.
  SolveTrajectory(0.0f);
  if (kept.unchanged) MarkSetupSaved();
  RefreshMainWindow(0);
}

void NoReticleSelected(int flags) { ShowMessageBox("Can't do that...", "No Reticle selected", flags); }

int64_t SelectedRow() {
  const int64_t row = GetGadgetState(GadCustomReticleList);
  // A row counts only while reticles are listed and it lies within rows 0..ReticleCount -
  // FirstCustomReticle; otherwise, including when nothing is selected, it is -1.
  return CustomReticleSelection == 1 && row >= 0 && row <= ReticleLibrary.ReticleCount - FirstCustomReticle ? row : -1;
}

void Choose(const std::string& file) {
  const int64_t id = ReticleIdByFile(file);
  if (id < 0) return;
  Setup.RetID = id;
  SelectReticle(Setup.RetID);
  if (PanelState.PanelTab == 0 && PanelState.InclineMD == 2) PanelState.InclineMD = 1;
  if (PanelState.PanelTab == 1 && PanelState.PlotType == 3) PanelState.PlotType = 0;
  SelectEffectiveMag();
  RefreshMainWindow(1);
}

void AcceptSelection(int flags) {
  const int64_t row = SelectedRow();
  if (row < 0) {
    NoReticleSelected(flags);
    return;
  }
  // The reticle is chosen by its file name. Quit is set even if the lookup fails, because Choose
  // then only returns.
  Choose(ReticleLibrary.ReticleNames[FirstCustomReticle + row]);
  Quit = true;
}

void DeleteSelection() {
  const int64_t row = SelectedRow();
  if (row < 0) {
    NoReticleSelected(0);
    return;
  }
  // The row's file is resolved to its table index, and deleting the reticle the setup uses is
  // refused.
  const int64_t index = ReticleIdByFile(ReticleLibrary.ReticleNames[FirstCustomReticle + row]);
  if (index == Setup.RetID) {
    ShowMessageBox("Not a good choice ...", "Can't deleted current reticle!", 0);
    return;
  }
  DeleteCustomReticle(index);
  // DeleteCustomReticle asks for confirmation; the list is refilled whatever the answer.
  FillCustomReticleList();
}

// Why the chosen archive, or the chosen picture or text or its partner, is no file to
// import: "Mine.png: Is a FIFO (named pipe), not a file"; "" when none is such.
std::string NotAFileChoice(const std::string& path) {
  const std::string folder = FolderPart(path);
  const std::string base = FileNamePart(path, NameWithoutExtension);
  const std::string ext = AsciiLower(ExtensionPart(path));
  std::vector<std::string> names;
  // A zip is checked alone; a png or txt choice checks both partner names, so a non-file partner
  // is caught too. Other extensions check nothing and give "".
  if (ext == "zip") names = {FileNamePart(path)};
  if (ext == "png" || ext == "txt") names = {base + ".png", base + ".txt"};
  for (const std::string& name : names) {
    const std::string why = NotAFileText(folder + name);
    if (!why.empty()) return name + ": " + why;
  }
  return std::string();
}

void AddReticles() {
  // Once ReticleCount reaches FullTable, nothing more is imported.
  if (ReticleLibrary.ReticleCount >= FullTable) {
    ShowMessageBox("25 Reticles Max!", "Please delete one or more custom\rreticles before trying to add another!", 0);
    return;
  }
  const std::string path =
      ChooseFileToOpen("Choose a reticle file (.zip/.png/.txt) to convert", AppPaths.downloadPath, "*.*", 0);
  if (path.empty()) return;
  // The chosen folder becomes the next starting folder even when the choice is then refused.
  AppPaths.downloadPath = FolderPart(path);
  const std::string folder = FolderPart(path);
  const std::string base = FileNamePart(path, NameWithoutExtension);
  const std::string ext = AsciiLower(ExtensionPart(path));
  // A png or txt choice needs both files with the same base name in that folder.
  const bool pair = (ext == "png" || ext == "txt") && FileExists(folder + base + ".png") && FileExists(folder + base + ".txt");
  const std::string notAFile = NotAFileChoice(path);
  if (!notAFile.empty()) {
    ShowMessageBox("Not a good choice ...", notAFile, 0);
    return;
  }
  // A zip must exist itself; any other choice needs the complete pair.
  if (!(ext == "zip" && FileExists(path)) && !pair) {
    ShowMessageBox("Not a good choice ...",
                   "Datafile must have a .zip extension\r\nor a .png or .txt extension with both present!", 0);
    return;
  }
  const KeptReticle kept = KeepCurrent();
  const ReticleImportReport report = ImportReticleFiles(path, ReticleLibrary.ReticleCount - 22);
  // Import failures are reported first; failing that, an unreadable file; failing that, the import
  // summary if it has any text.
  if (!report.failed.empty()) {
    ShowMessageBox("Custom Reticles", report.failed, 8);
  } else if (!report.opened) {
    ShowMessageBox("Not a good choice ...", FileNamePart(path) + " could not be read.", 8);
  } else if (!ImportReportText(report).empty()) {
    ShowMessageBox("Custom Reticles", ImportReportText(report), 8);
  }
  // RetID is restored by file name before the list is refilled, then the trajectory is solved and
  // the main window refreshed.
  RebuildKeeping(kept);
  FillCustomReticleList();
  FinishKeeping(kept);
}

void CloneCurrent() {
  if (ReticleLibrary.ReticleCount >= FullTable) {
    ShowMessageBox("Too many Reticles!", "Please delete one or more custom\rreticles before adding another!", 0);
    return;
  }
  const std::string current = CurrentFile();
  const std::string text = AskForText("Clone Current Reticle", "Clone Reticle as ...\r(Edit name to suit)", current);
  // A cancelled or empty answer ends with nothing changed.
  if (text.empty()) return;
  // Trimmed, stripped of any extension and trimmed again: " My Ret.png " gives "My Ret".
  const std::string name = TrimSpaces(FileNamePart(TrimSpaces(text), NameWithoutExtension));
  // The name is refused when either its .png or its .txt already exists in the config folder.
  if (!name.empty() && (QueryFileSize(AppPaths.ConfigFolder + name + ".png") != -1 ||
                        QueryFileSize(AppPaths.ConfigFolder + name + ".txt") != -1)) {
    ShowMessageBox(name + ".png" + " Exists!", "Reticle names must be unique", 0);
    return;
  }
  if (!IsNewReticleNameAllowed(name)) {
    ShowMessageBox("Not a good choice ...", "\"" + name + "\" cannot name a custom reticle", 0);
    return;
  }
  const KeptReticle kept = KeepCurrent();
  std::string why;
  const int cloned = CloneReticlePair(Setup.RetID, name, &why);
  // An unread source is reported with its reason; any other result that is not CloneDone is
  // reported as a write failure.
  if (cloned == CloneSourceUnread) {
    ShowMessageBox("Not a good choice ...", "\"" + name + "\" could not be cloned: " + why, 8);
    return;
  }
  if (cloned != CloneDone) {
    ShowMessageBox("Not a good choice ...", "The files of \"" + name + "\" could not be written (" + why + ")", 8);
    return;
  }
  // the clone came in whole, its text already carrying its own label
  RebuildKeeping(kept);
  // The clone is found by name after the rebuild, and only when it is among the custom entries is
  // the list refilled and its row selected.
  const int64_t e = ReticleIdByFile(name);
  if (e >= FirstCustomReticle) {
    FillCustomReticleList();
    ShowMessageBox("New Reticle added...", "\"" + name + "\"\radded as a Custom Reticle\r", 0);
    SetGadgetState(GadCustomReticleList, e - FirstCustomReticle);
  }
  FinishKeeping(kept);
}

void HandleGadget(int gadget, int sub) {
  switch (gadget) {
    case RmAccept: AcceptSelection(0); return;
    case GadCustomReticleList:
      // A double click accepts only while reticles are listed, never on help lines.
      if (sub == LeftDoubleClick && CustomReticleSelection == 1) AcceptSelection(8);
      return;
    case RmDelete: DeleteSelection(); return;
    case RmAdd: AddReticles(); return;
    case RmClone: CloneCurrent(); return;
    case RmClose: Quit = true; return;
    default: return;
  }
}

void HandleEvent(int kind) {
  // Events of other windows, and empty waits, are ignored.
  if (kind == NoEvent || CurrentEventWindow() != ReticleManagerWindow) return;
  if (kind == CloseWindowEvent || (kind == MenuEvent && CurrentEventMenuItem() == RmEscape)) {
    Quit = true;
  } else if (kind == GadgetEvent) {
    const int sub = CurrentEventSubKind();
    // Focus changes are not treated as clicks.
    if (sub != GotFocus && sub != LostFocus) HandleGadget(CurrentEventGadget(), sub);
  }
  // the help rows cannot be selected
  if (CustomReticleSelection == 0) SetGadgetState(GadCustomReticleList, -1);
}

}  // namespace

void CloseReticleManagerWindow() {
  // The table is rebuilt before the menu, so the main menu and its checks match the reticle files
  // as they are now.
  RebuildReticleTable();
  BuildMainMenu();
  UpdateMenuChecks();
  HideToolWindow(ReticleManagerWindow, WindowSlot);
}

void FillCustomReticleList() {
  const int64_t count = ReticleLibrary.ReticleCount;
  SetWindowTitle(ReticleManagerWindow, "Custom Reticle Management (" + FormatInteger(count - 22) + "/25)");
  ClearGadgetItems(GadCustomReticleList);
  const bool any = count > 22;
  if (any) {
    // Entries from FirstCustomReticle through ReticleCount are listed in order, but only below
    // ReticleSlots, so row r is entry FirstCustomReticle + r, as SelectedRow assumes.
    for (int64_t e = FirstCustomReticle; e <= count && e < ReticleSlots; ++e)
      AddGadgetItem(GadCustomReticleList, -1, ReticleLibrary.ReticleMenuLabels[e]);
    CustomReticleSelection = 1;
    SetToolTip(GadCustomReticleList, "Double click to accept");
  } else {
    for (const char* line : {"", "        No Custom Reticles found!", "   Use the 'Add' button to add reticle(s)",
                             "     or the 'Clone' button to clone", "      the current default Reticle."})
      AddGadgetItem(GadCustomReticleList, -1, line);
    CustomReticleSelection = 0;
    SetToolTip(GadCustomReticleList, "No Custom Reticle to select");
  }
  // Accept and Delete are disabled while only help lines show.
  DisableGadget(RmAccept, !any);
  DisableGadget(RmDelete, !any);
  SetToolTip(RmAccept, "Click to accept the current selection");
  SetToolTip(RmAdd, "Click to add Custom Reticle(s)");
  SetToolTip(RmClone, "Click to clone the current reticle");
  SetToolTip(RmDelete, "Click to delete the current selection");
  SetToolTip(RmClose, "Click to close the applet with no further changes");
}

void DeleteCustomReticle(int64_t index) {
  // Only custom entries inside the table can be deleted; any other index returns silently.
  if (index < FirstCustomReticle || index > ReticleLibrary.ReticleCount || index >= ReticleSlots) return;
  const std::string name = ReticleLibrary.ReticleNames[index];
  if (ShowMessageBox("Delete '" + name + "'?", "Are you sure?", 1) != AnswerYes) return;
  const KeptReticle kept = KeepCurrent();
  // The rebuild and the refresh run even when deletion fails, so the table matches whatever files
  // remain.
  if (!DeleteReticlePair(name)) ShowMessageBox("Not a good choice ...", "The files of \"" + name + "\" could not be deleted", 8);
  RebuildKeeping(kept);
  FinishKeeping(kept);
}

void BuildCustomReticleManagerDialog() {
  // Built once; later calls return at once, and no gadgets are made if the window cannot be
  // created.
  if (WindowExists(ReticleManagerWindow)) return;
  if (NewToolWindow(ReticleManagerWindow, WindowSlot, Width, Height, "Custom Reticle Management") < 0) return;
  AddKeyShortcut(ReticleManagerWindow, KeyEscape, RmEscape);
  const int buttonH = static_cast<int>(LayoutMetrics.ButtonHeight);
  const int buttonW = static_cast<int>(LayoutMetrics.LabelWidth);
  // The buttons sit 10 units above the bottom edge; the list takes the height above them, less 20.
  const int y0 = Height - buttonH - 10;
  CreateGadget(ContainerGadget, RmContainer, 0, 0, Width, Height);
  CreateGadget(ListViewGadget, GadCustomReticleList, 5, 0, 385, Height - buttonH - 20);
  SetGadgetFont(GadCustomReticleList, FontHandle(ListFont));
  // The native list view gets no horizontal scroller and takes its row height from LayoutMetrics.
  SendNativeMessage(GadgetHandle(GadCustomReticleList), "setHasHorizontalScroller:", 0);
  SendNativeMessage(GadgetHandle(GadCustomReticleList), "setRowHeight:@", LayoutMetrics.ListRowHeight);
  CreateGadget(ButtonGadget, RmClose, 5, y0, buttonW, buttonH, "Close");
  CreateGadget(ButtonGadget, RmAdd, 80, y0, buttonW, buttonH, "Add");
  CreateGadget(ButtonGadget, RmClone, 156, y0, buttonW, buttonH, "Clone");
  CreateGadget(ButtonGadget, RmDelete, 232, y0, buttonW, buttonH, "Delete");
  CreateGadget(ButtonGadget, RmAccept, Width - buttonW - 5, y0, buttonW, buttonH, "Accept");
  EndGadgetContainer();
}

void OpenReticleManagerWindow() {
  if (!WindowExists(ReticleManagerWindow)) BuildCustomReticleManagerDialog();
  // Quit is reset before the window shows, so an earlier close cannot end the new loop at once.
  Quit = false;
  ShowToolWindow(ReticleManagerWindow);
  FillCustomReticleList();
  ApplyTableColours();
  // The setup's reticle is selected only when it is a custom one.
  if (Setup.RetID >= FirstCustomReticle) SetGadgetState(GadCustomReticleList, Setup.RetID - FirstCustomReticle);
}

bool HandleReticleManagerEvent(int kind) {
  HandleEvent(kind);
  return Quit;
}

void RunReticleManagerLoop() {
  while (!HandleReticleManagerEvent(WaitForEvent(-1))) {  // blocks until the next event
  }
  CloseReticleManagerWindow();
}

void CustomReticleManager() {
  // Blocks until the user leaves the window, which is hidden on return.
  OpenReticleManagerWindow();
  RunReticleManagerLoop();
}
