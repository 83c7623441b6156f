#include "tools/projectile_select/gui/select_projectile_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/services.h"
#include "app/title.h"
#include "app/tool_window.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "tools/projectile_select/projectile_list.h"

namespace {

constexpr int WindowSlot = 5;  // the window's place in WindowPlaces
constexpr int Width = 590;
constexpr int Height = 470;
constexpr int ListFont = 14;   // Courier New 14
constexpr int PrintFont = 1;   // Courier New, sized for the printer
constexpr int64_t MaxListRows = 401;  // rows 0..400
// The laws the editor offers, in drop-down order (GL and KCd are not offered).
const char* const EditorLaws[] = {"G1", "GA", "GA2", "GS", "RA4", "G7", "SLG0", "SLG1", "WC0"};
constexpr int EditorLawCount = 9;
constexpr int64_t NameTypedLength = 27;  // characters the name field takes as typed

// One run of the window.
struct RunState {
  int64_t group = 0;
  int64_t row = -1;
  int64_t rec = -1;
  bool quit = false;
  bool accepted = false;
  std::string csvFolder;
  // the setup's projectile on entry
  float CAL = 0, WT = 0, BC = 0;
  int64_t CURVE = 0;
  std::string name;
  // the record of the setup's projectile (-1 none), its values on entry and which of
  // them the user typed into or chose here
  int64_t setupRec = -1;
  ProjectileValues setupRecAtEntry;
  std::string setupRecNameAtEntry;
  bool changedHere[ProjectileValueCount] = {};
};
RunState Run;

ProjectileDbRecord& Db() { return ProjectileDb; }

// The UTF-16 code units of a UTF-8 text, the units the field's limit counts.
int64_t Utf16Length(const std::string& text) {
  int64_t units = 0;
  for (const unsigned char c : text) units += ((c & 0xC0) != 0x80 ? 1 : 0) + (c >= 0xF0 ? 1 : 0);
  return units;
}

int64_t RowCount() {
  const int64_t g = Run.group >= 0 && Run.group <= 5 ? Run.group : 0;
  return Db().DbGroupCount[g];
}

// The record of a list row; -1 for a row that is not listed.
int64_t RecordOfRow(int64_t row) {
  if (row < 0 || row >= RowCount() || row >= MaxListRows) return -1;
  const int64_t rec = Db().DbRowToRecord[row];
  return rec >= 0 && rec < Db().DbCount ? rec : -1;
}

int64_t SelectedRow() {
  const int64_t row = GetGadgetState(GadProjectileList);
  return row >= 0 && row < RowCount() ? row : -1;
}

void SelectRow(int64_t row) { SetGadgetState(GadProjectileList, row >= 0 && row < RowCount() ? row : -1); }

void ShowRow(int64_t row) {
  Run.row = row >= 0 && row < RowCount() ? row : -1;
  SelectRow(Run.row);
  Run.rec = RecordOfRow(Run.row);
  ShowProjectileInEditor(Run.rec);
}

// The first row from 0 to last that lists the setup's projectile; 0 when none does.
int64_t SetupRow(int64_t last) {
  const int64_t idx = FindProjectile(Setup.projectileName, Setup.CAL);
  if (idx < 0 || (Run.group != 0 && Db().DbGroup[idx] != Run.group)) return 0;
  for (int64_t r = 0; r <= last && r < RowCount() && r < MaxListRows; ++r)
    if (Db().DbRowToRecord[r] == idx) return r;
  return 0;
}

// A save that did not write says why; the records, with the window's changes, are
// kept for the next save.
void SaveDatabase() {
  if (!SaveProjectileDb()) ReportUnsavedProjectileDb();
}

// While the window waits for the database it takes no typing or clicks, greyed, and its
// note says why: the list and the editor then show records the wait replaces (an
// opening) or that go with the window (a Close). The note before comes back after.
void TakeNoInputWhileReading(bool reading, const std::string& note) {
  SetWindowDisabled(SelectProjectileWindow, reading);
  DisableGadget(SpContainer, reading);
  SetGadgetText(SpSetupNote, reading ? "Reading the changes another program made to the projectile database..." : note);
}

// Waits, the window up, while the database file is settling (another program or copy
// wrote it a moment ago): an opening then lists what it wrote, and a Close says what its
// held save found before the list goes, so that what the user types next goes where they
// look. Input to other windows meanwhile is kept for later; a closing window's own is
// dropped.
void WaitForTheDatabase(bool closing) {
  std::vector<HeldEvent> held;
  const std::string note = GetGadgetText(SpSetupNote);
  bool reading = false;
  WaitForProjectileDbToSettle([&](int64_t ns) {
    if (!reading) TakeNoInputWhileReading(reading = true, note);
    const int kind = WaitForEvent(static_cast<int>(std::clamp<int64_t>(ns / 1'000'000 + 1, 1, 1000)));
    if (kind != NoEvent && !(closing && CurrentEventWindow() == SelectProjectileWindow)) HoldCurrentEvent(held);
    return !EndRequested();
  });
  if (reading) TakeNoInputWhileReading(false, note);
  RequeueHeldEvents(held);
}

// ---- Building ---------------------------------------------------------------------

void AddEditor() {
  const int labelH = static_cast<int>(LayoutMetrics.LabelHeight);
  const int inputH = static_cast<int>(LayoutMetrics.InputHeight);
  const int y = 370 + labelH + 2;
  AddLabel(SpLabCalibre, 0, 370, 70, labelH, "Calibre");
  AddLabel(SpLabName, 67, 370, 270, labelH, "Projectile Name");
  AddLabel(SpLabWeight, 339, 370, 80, labelH, "Weight");
  AddLabel(SpLabBC, 421, 370, 80, labelH, "BC");
  AddLabel(SpLabDragLaw, 503, 370, 80, labelH, "Drag Law");
  AddFramedInput(SpCalibre, 5, y, 60, inputH, "");
  AddFramedInput(SpName, 67, y, 270, inputH, "");
  SetGadgetAttribute(SpName, AttributeMaxLength, NameTypedLength);
  AddFramedInput(SpWeight, 339, y, 80, inputH, "");
  AddFramedInput(SpBC, 421, y, 80, inputH, "");
  CreateGadget(ComboBoxGadget, SpDragLaw, 503, y, 80, static_cast<int>(LayoutMetrics.ComboHeight));
  for (const char* law : EditorLaws) AddGadgetItem(SpDragLaw, -1, law);
  // in the gap between the fields and the buttons
  const int noteY = y + inputH + 1;
  AddLabel(SpSetupNote, 5, noteY, 580, Height - static_cast<int>(LayoutMetrics.ButtonHeight) - 10 - noteY, "");
}

void AddButtons() {
  const int w = static_cast<int>(LayoutMetrics.LabelWidth + 20);
  const int h = static_cast<int>(LayoutMetrics.ButtonHeight);
  const int y = Height - h - 10;
  const int gap = (486 - 2 - 5 * w) / 5;
  const struct {
    int gadget;
    const char* text;
  } middle[] = {{SpClone, "Clone"}, {SpDelete, "Delete"}, {SpPrint, "Print"}, {SpSaveCsv, "Save CSV"}};
  CreateGadget(ButtonGadget, SpClose, 2, y, w, h, "Close");
  for (int i = 1; i <= 4; ++i) CreateGadget(ButtonGadget, middle[i - 1].gadget, 2 + i * (w + gap), y, w, h, middle[i - 1].text);
  CreateGadget(ButtonGadget, SpAccept, Width - w - 4, y, w, h, "Accept");
}

void SetWindowToolTips() {
  SetToolTip(GadProjectileList, "Left-click to select, double-left-click to accept");
  SetToolTip(SpCalibre, "Edit the calibre of the selected projectile(0.1\" To 1.0\")");
  SetToolTip(SpName, "Edit the name of the selected projectile (27 Characters max)");
  SetToolTip(SpWeight, "Edit the weight of the selected projectile (" + FormatReal(MinWeight, 1) + " to " +
                           FormatReal(MaxWeight, 1) + " Grain)");
  SetToolTip(SpBC, "Edit the BC of the selected projectile (" + FormatReal(MinBC, 4) + " to " + FormatReal(MaxBC, 4) + ")");
  SetToolTip(SpDragLaw, "Choose a Drag Law for the selected projectile");
  SetToolTip(SpClose, "Reject any new selection and close");
  SetToolTip(SpClone, "Insert a copy of the current record");
  SetToolTip(SpDelete, "Delete the selected record");
  SetToolTip(SpPrint, "Print the current list");
  SetToolTip(SpSaveCsv, "Save the current list as CSV");
  SetToolTip(SpAccept, "Accept the new selection and close");
}

void AddShortcuts() {
  AddKeyShortcut(SelectProjectileWindow, KeyReturn, SpReturn);
  AddKeyShortcut(SelectProjectileWindow, KeyUp, SpUp);
  AddKeyShortcut(SelectProjectileWindow, KeyDown, SpDown);
  AddKeyShortcut(SelectProjectileWindow, KeyDelete | KeyShift, SpShiftDelete);
  AddKeyShortcut(SelectProjectileWindow, KeyUp | KeyShift, SpShiftUp);
  AddKeyShortcut(SelectProjectileWindow, KeyDown | KeyShift, SpShiftDown);
  AddKeyShortcut(SelectProjectileWindow, KeyRight | KeyShift, SpShiftRight);
}

// ---- The setup's own projectile ------------------------------------------------------

ProjectileValues SetupEntryValues() { return {Run.CAL, Run.WT, Run.BC, Run.CURVE}; }

// A value of the setup's record the user changed here: typed, chosen, or committed with
// another value than it held on entry.
bool ChangedHere(int value) {
  return Run.changedHere[value] || !SameValue(RecordValues(Run.setupRec), Run.setupRecAtEntry, value);
}

void MarkChangedHere(int gadget) {
  if (Run.setupRec < 0 || Run.rec != Run.setupRec) return;
  std::string typed;
  if (gadget != SpDragLaw && !TypedGadgetText(gadget, typed)) return;  // a field shows what the record holds
  switch (gadget) {
    case SpCalibre: Run.changedHere[ValueCalibre] = true; break;
    case SpWeight: Run.changedHere[ValueWeight] = true; break;
    case SpBC: Run.changedHere[ValueBC] = true; break;
    case SpDragLaw: Run.changedHere[ValueDragLaw] = true; break;
    default: break;
  }
}

// Records move when they are sorted, cloned or deleted: the setup's record is found
// again by its group, name and values.
template <typename Step>
void KeepingSetupRecord(Step step) {
  if (Run.setupRec < 0) {
    step();
    return;
  }
  const int64_t group = Db().DbGroup[Run.setupRec];
  const std::string name = Db().DbName[Run.setupRec];
  const ProjectileValues values = RecordValues(Run.setupRec);
  step();
  Run.setupRec = FindRecordLike(group, name, values);
}

void ShowSetupNote() {
  std::string note;
  if (Run.setupRec >= 0 && Run.rec == Run.setupRec) {
    bool kept[ProjectileValueCount] = {};
    for (int k = 0; k < ProjectileValueCount; ++k) kept[k] = !ChangedHere(k);
    note = SetupValuesNote(SetupEntryValues(), RecordValues(Run.setupRec), kept);
  }
  if (GetGadgetText(SpSetupNote) != note) SetGadgetText(SpSetupNote, note);
}

// ---- The shared steps -----------------------------------------------------------

void Reject() {
  Setup.CAL = Run.CAL;
  Setup.WT = Run.WT;
  Setup.projectileName = Run.name;
  Setup.BC = Run.BC;
  Setup.CURVE = Run.CURVE;
}

// The typed values of the editor into the record it shows, noted for the setup's record.
void ApplyTypedValues() {
  for (int field : {SpCalibre, SpWeight, SpBC}) MarkChangedHere(field);
  ApplyProjectileEditor(Run.rec, Run.group);
}

void AcceptRecord(int64_t rec) {
  if (rec < 0) return;  // nothing listed or selected: the window stays
  ApplyTypedValues();
  // the setup's own projectile: its values stay unless the user changed them here
  const bool own = rec == Run.setupRec;
  Setup.CAL = own && !ChangedHere(ValueCalibre) ? Run.CAL : Db().DbCalibre[rec];
  Setup.BC = own && !ChangedHere(ValueBC) ? Run.BC : Db().DbBC[rec];
  Setup.WT = own && !ChangedHere(ValueWeight) ? Run.WT : Db().DbWeight[rec];
  Setup.CURVE = own && !ChangedHere(ValueDragLaw) ? Run.CURVE : Db().DbDragLaw[rec];
  Setup.projectileName = Db().DbName[rec];
  Run.accepted = true;
  Run.quit = true;
}

void DeleteRecord() {
  if (RowCount() <= 0) {
    // a file that could not be read is no empty group: a reset would write over it
    if (!ReportUnreadProjectileDb()) {
      ShowMessageBox("No Projectiles in this group", "\rSelect Tools > 'Reset Projectile Database' to restore", 8);
    }
    SelectRow(Run.row);
    return;
  }
  const int64_t rec = RecordOfRow(Run.row);
  if (rec < 0) return;
  if (Db().DbCalibre[rec] == Setup.CAL && Db().DbName[rec] == Setup.projectileName) {
    ShowMessageBox("Can't Delete Record...", "\rCan't delete this projectile because it's currently in use", 8);
    return;
  }
  const int answer = ShowMessageBox("Delete Record...", "\rDo you relly want to delete this record?\r\r" +
                                                            FormatReal(Db().DbCalibre[rec], 3) + "  " + Db().DbName[rec],
                                    1);
  if (answer != AnswerYes) {
    SelectRow(Run.row);
    return;
  }
  DeleteProjectileRecord(rec);
  FillProjectileList(Run.group);
  ShowRow(Run.row > 0 ? Run.row - 1 : 0);
}

void CloneRecord() {
  if (Db().DbCount > DbAddLimit) {
    ShowMessageBox(std::string(ProjectileFileName) + " Maintenence",
                   "Too many projectiles ...\r\nPlease delete a projectile before adding a new one", 8);
    SelectRow(Run.row);
    ActivateGadget(GadProjectileList);
    return;
  }
  const int64_t rec = RecordOfRow(Run.row);
  if (rec < 0 || !CloneProjectileRecord(rec)) return;
  FillProjectileList(Run.group);
  ShowRow(Run.row + 1);
  ActivateGadget(GadProjectileList);
}

// Print and Save CSV sort the records when they save; the rows are listed again and
// the same row shown, so each row shows the record it stands for.
void Relist() {
  FillProjectileList(Run.group);
  ShowRow(Run.row);
}

void SaveCsv() {
  const std::string file = ChooseFileToSave("Save Projectile list as CSV", Run.csvFolder + DefaultCsvFileName(),
                                            "CSV Files (.csv)|*.csv", 0, ".csv");
  if (file.empty()) return;
  Run.csvFolder = FolderPart(file);
  SaveProjectileListCsv(file, Run.group);
}

// ---- Events -----------------------------------------------------------------------

void HandleMenu(int item) {
  switch (item) {
    case SpEscape: Reject(); Run.quit = true; return;
    case SpReturn:
      if (FocusedGadget(SelectProjectileWindow) == GadProjectileList) {
        AcceptRecord(RecordOfRow(SelectedRow()));
        return;
      }
      // Return in a field commits the fields into the record they show
      if (Run.rec < 0) return;
      ApplyTypedValues();
      FillProjectileList(Run.group);
      ShowProjectileInEditor(Run.rec);
      SelectRow(Run.row);
      ActivateGadget(GadProjectileList);
      return;
    case SpDown: {
      const int64_t row = SelectedRow() + 1;
      ShowRow(row < RowCount() ? row : 0);
      return;
    }
    case SpUp: {
      const int64_t row = SelectedRow() - 1;
      ShowRow(row >= 0 ? row : RowCount() - 1);
      return;
    }
    case SpShiftUp: ShowRow(0); return;
    case SpShiftDown: ShowRow(RowCount() - 1); return;
    case SpShiftRight: ShowRow(SetupRow(Db().DbCount)); return;
    case SpShiftDelete:
      Run.row = SelectedRow();
      KeepingSetupRecord(DeleteRecord);
      return;
    default: return;
  }
}

// The editor shows the record the list highlights: every move of the highlight, by a
// click or by a key the list takes itself (Home, End, Page Up, Page Down, a typed
// letter), is a change of the list, so the highlighted row the window acts on is the
// row shown.
void HandleList(int sub) {
  if (sub == LeftClick || sub == RightClick) {
    const int64_t selected = GetGadgetState(GadProjectileList);
    ShowRow(selected >= 0 ? selected : RowCount() - 1);
  } else if (sub == Changed) {
    const int64_t selected = SelectedRow();
    if (selected < 0) {
      SelectRow(Run.row);  // a highlight taken off comes back on the row shown
    } else if (selected != Run.row) {
      ShowRow(selected);
    }
  } else if (sub == LeftDoubleClick) {
    AcceptRecord(RecordOfRow(SelectedRow()));
  }
}

void HandleGadget(int gadget, int sub) {
  switch (gadget) {
    case GadProjectileList: HandleList(sub); return;
    case SpAccept: AcceptRecord(RecordOfRow(SelectedRow())); return;
    case SpClose:
      Reject();
      Run.accepted = true;  // the closing refresh recalculates, with the entry values back
      Run.quit = true;
      return;
    case SpClone: Run.row = SelectedRow(); KeepingSetupRecord(CloneRecord); return;
    case SpDelete: Run.row = SelectedRow(); KeepingSetupRecord(DeleteRecord); return;
    case SpPrint:
      KeepingSetupRecord([] { PrintProjectileList(Run.group); });
      Relist();
      return;
    case SpSaveCsv:
      KeepingSetupRecord(SaveCsv);
      Relist();
      return;
    case SpDragLaw:
      MarkChangedHere(SpDragLaw);
      CommitDragLawEdit(Run.rec, Run.group);
      SelectRow(Run.row);
      return;
    default: return;
  }
}

void HandleEventKind(int kind) {
  if (kind == CloseWindowEvent) {
    Reject();
    Run.quit = true;
  } else if (kind == MenuEvent) {
    HandleMenu(CurrentEventMenuItem());
  } else if (kind == GadgetEvent) {
    const int sub = CurrentEventSubKind();
    if (sub != GotFocus && sub != LostFocus) HandleGadget(CurrentEventGadget(), sub);
  }
}

// A field left holding typed text (Tab, Shift+Tab, the mouse) commits it into the record
// the editor shows, which the field then shows as kept.
void TakeLeftField(int field) {
  MarkChangedHere(field);
  switch (field) {
    case SpCalibre: CommitCalibreEdit(Run.rec, Run.group); break;
    case SpName: CommitNameEdit(Run.rec); break;
    case SpWeight: CommitWeightEdit(Run.rec); break;
    case SpBC: CommitBcEdit(Run.rec); break;
    default: return;
  }
  ShowRecordField(field, Run.rec);
  SelectRow(Run.row);
}

void HandleEvent(int kind) {
  if (kind == NoEvent || CurrentEventWindow() != SelectProjectileWindow) return;
  const int left = FieldLeftWithTypedText(SelectProjectileWindow, kind);
  if (left >= 0) {
    TakeLeftField(left);
  } else {
    HandleEventKind(kind);
  }
  if (!Run.quit) ShowSetupNote();
}
}  // namespace

namespace {

// The records the last duplicate removal took out, each with its values:
// "0.177  JSB Exact  9.00 gr  BC 0.0195  GA2".
std::vector<std::string> RemovedRows;

void NoteRemovedRecord(int64_t record) {
  const ProjectileDbRecord& db = Db();
  RemovedRows.push_back(FormatReal(db.DbCalibre[record], 3) + "  " + db.DbName[record] + "  " +
                        FormatReal(db.DbWeight[record], 2) + " gr  BC " + FormatReal(db.DbBC[record], 4) + "  " +
                        DragLawShortName(db.DbDragLaw[record]));
}

// Removes the duplicate records, noting those that go.
void RemoveDuplicatesNoted() {
  RemovedRows.clear();
  RemoveDuplicateProjectiles(NoteRemovedRecord);
}

// Says how many duplicates went and which, with their values: of two versions of a
// record (one changed here, one by another program) the one that went can be typed again.
void ReportRemovedDuplicates() {
  const int64_t removed = static_cast<int64_t>(RemovedRows.size());
  if (removed == 0) return;
  std::string rows;
  for (const std::string& row : RemovedRows) rows += "\r\n" + row;
  ShowMessageBox(std::string(ProjectileFileName) + " Maintenence",
                 "\rDuplicate records (same calibre And name) make everything messy and may corrupt the indexes "
                 "so ...\r\n" + FormatInteger(removed) + " record" + (removed == 1 ? " has" : "s have") +
                     " been deleted:" + rows,
                 8);
}

}  // namespace

namespace {

std::string RecordName(float calibre, const std::string& name) { return "\"" + FormatReal(calibre, 3) + ", " + name + "\""; }

// The editor edits the record it shows in place: typing another name or calibre over the
// setup's own record renames it. When the setup keeps its projectile all the same (Close,
// Escape), the record comes back beside the renamed one with the values it had on entry,
// not with the setup's own (a BC from the BC Calculator), and the message says so.
// "" when nothing was put back.
std::string PutBackRenamedSetupRecord() {
  if (Run.setupRec < 0 || Run.setupRec >= Db().DbCount) return "";
  if (FindProjectile(Setup.projectileName, Setup.CAL) >= 0) return "";
  const ProjectileValues& was = Run.setupRecAtEntry;
  const std::string renamed = RecordName(Db().DbCalibre[Run.setupRec], Db().DbName[Run.setupRec]);
  const std::string name = RecordName(was.calibre, Run.setupRecNameAtEntry);
  if (!AddProjectileRecord(CalibreGroup(was.calibre), Run.setupRecNameAtEntry, was.calibre, was.weight, was.bc,
                           was.law))
    return "";
  SortProjectileDb();
  return "\rThe record " + name + "\rwas renamed " + renamed + " here,\rbut the current setup uses " + name +
         ":\rit is back in the database as it was.";
}

}  // namespace

void CloseSelectProjectileWindow() {
  const std::string putBack = PutBackRenamedSetupRecord();  // before a sort moves the records
  RemoveDuplicatesNoted();
  SaveDatabase();
  if (ProjectileDbSaveHeld()) WaitForTheDatabase(true);
  HideToolWindow(SelectProjectileWindow, WindowSlot);
  RefreshMainWindow(Run.accepted ? 1 : 0);
  ReportRemovedDuplicates();
  if (!putBack.empty()) ShowMessageBox("Renamed Record...", putBack, 0);
}

namespace {

// ---- Printing -----------------------------------------------------------------------

struct PrintLayout {
  int top, left, size;
  double pitch;
  int64_t perPage;
};

void DrawHeaders(const PrintLayout& p, double& y) {
  SetDrawingFont(FontHandle(PrintFont));
  SetDrawingMode(DrawingModeTransparent);
  PxText(p.left, y, PrintHeaderLine1, 0);
  PxText(p.left, y + p.pitch, PrintHeaderLine2, 0);
  y += 3.0 * p.pitch;
}

void PrintRows(int64_t group, const PrintLayout& p) {
  double y = p.top;
  DrawHeaders(p, y);
  const double foot = PrintPageHeight() - p.top;
  const int64_t rows = CountGadgetItems(GadProjectileList);
  int64_t previousGroup = 0, n = 0, onPage = 0;
  for (int64_t j = 0; j < Db().DbCount; ++j) {
    if (!RecordInView(j, group)) continue;
    const bool newGroup = Db().DbGroup[j] != previousGroup && n > 0;
    // a page never runs past its foot, whatever the paper and its orientation
    if (onPage > 0 && y + (newGroup ? 2.0 : 1.0) * p.pitch > foot) {
      if (!NewPrintPage()) return;
      y = p.top;
      DrawHeaders(p, y);
      onPage = 0;
    } else if (newGroup) {
      y += p.pitch;  // an empty line between calibre groups
    }
    previousGroup = Db().DbGroup[j];
    PxText(p.left, y, ProjectilePrintRow(j), 0);
    y += p.pitch;
    ++n;
    ++onPage;
    // a full page, unless the last row alone is left: it goes at the foot
    if (onPage >= p.perPage && n < rows - 1) {
      if (!NewPrintPage()) return;
      y = p.top;
      DrawHeaders(p, y);
      onPage = 0;
    }
  }
}

}  // namespace

// ---- Interface ----------------------------------------------------------------------

int64_t FillProjectileList(int64_t group) {
  ProjectileDbRecord& db = Db();
  for (int64_t r = 0; r < MaxListRows; ++r) db.DbRowToRecord[r] = -1;
  ClearGadgetItems(GadProjectileList);
  if (group < 0 || group > 5) group = 0;
  db.DbGroupCount[0] = db.DbCount;
  db.DbGroupCount[group] = 0;
  for (int64_t j = 0; j < db.DbCount && db.DbGroupCount[group] < MaxListRows; ++j) {
    if (!RecordInView(j, group)) continue;
    AddGadgetItem(GadProjectileList, -1, ProjectileRowText(j));
    db.DbRowToRecord[db.DbGroupCount[group]] = j;
    ++db.DbGroupCount[group];
  }
  SetWindowTitle(SelectProjectileWindow, SelectProjectileCaption(group));
  return db.DbGroupCount[group];
}

void ShowRecordField(int field, int64_t rec) {
  if (rec < 0 || rec >= Db().DbCount) {
    SetGadgetText(field, "");
    return;
  }
  switch (field) {
    case SpCalibre: SetGadgetText(SpCalibre, FormatReal(Db().DbCalibre[rec], 3)); break;
    case SpName:
      // a longer name from the file is shown whole, or a commit would cut it
      SetGadgetAttribute(SpName, AttributeMaxLength, std::max(NameTypedLength, Utf16Length(Db().DbName[rec])));
      SetGadgetText(SpName, Db().DbName[rec]);
      break;
    case SpWeight: SetGadgetText(SpWeight, FormatReal(Db().DbWeight[rec], 2)); break;
    case SpBC: SetGadgetText(SpBC, FormatReal(Db().DbBC[rec], 4)); break;
    default: break;
  }
}

void ShowProjectileInEditor(int64_t rec) {
  for (int field : {SpCalibre, SpName, SpBC, SpWeight}) ShowRecordField(field, rec);
  SetGadgetState(SpDragLaw, rec >= 0 && rec < Db().DbCount ? DragLawToListPos(Db().DbDragLaw[rec]) : -1);
}

void CommitCalibreEdit(int64_t rec, int64_t group) {
  std::string typed;
  if (rec < 0 || rec >= Db().DbCount || !TypedGadgetText(SpCalibre, typed)) return;
  float d = 0;
  switch (EditorNumberTaken(typed, EditorCalibre, d) ? CheckCalibre(d, group) : CalibreOutOfRange) {
    case CalibreTaken:
      Db().DbCalibre[rec] = d;
      Db().DbGroup[rec] = CalibreGroup(d);
      return;
    case CalibreWrongGroup: ShowMessageBox("Bad Calibre", WrongGroupText(), 0); break;
    case CalibreOutOfRange: break;
  }
  SetGadgetText(SpCalibre, FormatReal(Db().DbCalibre[rec], 3));
}

void CommitNameEdit(int64_t rec) {
  std::string typed;
  if (rec < 0 || rec >= Db().DbCount || !TypedGadgetText(SpName, typed)) return;
  const std::string t = CleanProjectileName(typed);
  if (!t.empty()) {
    Db().DbName[rec] = t;
  } else {
    SetGadgetText(SpName, TrimSpaces(Db().DbName[rec]));
  }
}

namespace {

// A number field nobody typed in hands over no text, so a record value with more digits
// than the field shows (8.444 from another program) keeps them; a typed one goes into its
// record value when the editor takes it (EditorNumberTaken); otherwise the record's value
// comes back into the field, without a message.
void CommitNumberEdit(int field, EditorNumber which, int decimals, float& value) {
  std::string typed;
  if (!TypedGadgetText(field, typed)) return;
  float d = 0;
  if (EditorNumberTaken(typed, which, d)) {
    value = d;
  } else {
    SetGadgetText(field, FormatReal(value, decimals));
  }
}

}  // namespace

void CommitWeightEdit(int64_t rec) {
  if (rec >= 0 && rec < Db().DbCount) CommitNumberEdit(SpWeight, EditorWeight, WeightDecimals, Db().DbWeight[rec]);
}

void CommitBcEdit(int64_t rec) {
  if (rec >= 0 && rec < Db().DbCount) CommitNumberEdit(SpBC, EditorBC, BCDecimals, Db().DbBC[rec]);
}

void CommitDragLawEdit(int64_t rec, int64_t group) {
  if (rec < 0 || rec >= Db().DbCount) return;
  const int64_t position = GetGadgetState(SpDragLaw);
  if (position >= 0 && position < EditorLawCount) Db().DbDragLaw[rec] = ListPosToDragLaw(position);
  FillProjectileList(group);
}

void ApplyProjectileEditor(int64_t rec, int64_t group) {
  CommitCalibreEdit(rec, group);
  CommitNameEdit(rec);
  CommitWeightEdit(rec);
  CommitBcEdit(rec);
  CommitDragLawEdit(rec, group);
}

int PrintProjectileList(int64_t group) {
  SaveDatabase();
  if (!ShowPrintDialog()) return 0;
  if (!BeginPrintJob(" Print Job")) return 0;
  const int width = PrintPageWidth();
  PrintLayout p{};
  p.top = InchesToPrinterUnits(1.0f, width);
  p.left = InchesToPrinterUnits(1.0f, width);
  p.size = InchesToPrinterUnits(0.125f, width);
  p.pitch = static_cast<double>(static_cast<float>(1.5 * p.size));
  p.perPage = PrintRowsPerPage(PrintPageHeight(), p.top, p.pitch);
  OpenFont(PrintFont, "Courier New", p.size > 0 ? p.size : 1);
  if (!BeginPrinterDrawing()) {
    EndPrintJob();
    return 0;
  }
  PrintRows(group, p);
  EndDrawing();
  EndPrintJob();
  return 0;
}

int SaveProjectileListCsv(const std::string& file, int64_t group) {
  SaveDatabase();
  if (SaveExportText(file, ProjectileCsvText(group), "CSV File:", "Could not write:\r" + file))
    ShowMessageBox("CSV File:", SavedAsText(file), 0);
  return 0;
}

void BuildSelectProjectileDialog() {
  if (WindowExists(SelectProjectileWindow)) return;
  if (NewToolWindow(SelectProjectileWindow, WindowSlot, Width, Height, "Select Projectile") < 0) return;
  AddKeyShortcut(SelectProjectileWindow, KeyEscape, SpEscape);
  AddKeyShortcut(SelectProjectileWindow, KeyReturn, SpReturn);
  CreateGadget(ContainerGadget, SpContainer, 0, 0, Width, Height);
  CreateGadget(ContainerGadget, SpListFrame, 5, 5, 580, 355, "", GadgetBorder);
  CreateGadget(ListViewGadget, GadProjectileList, 0, 0, 580, 355);
  SetGadgetFont(GadProjectileList, FontHandle(ListFont));
  // the rows fit the list's width; a scroll bar appearing later would hide the row
  // just scrolled into view
  SetGadgetAttribute(GadProjectileList, AttributeHorizontalScroller, 0);
  EndGadgetContainer();
  AddEditor();
  AddButtons();
  EndGadgetContainer();
}

void OpenSelectProjectileWindow(int64_t group) {
  if (!WindowExists(SelectProjectileWindow)) BuildSelectProjectileDialog();
  Run = RunState();
  Run.group = group >= 0 && group <= 5 ? group : 0;
  ShowToolWindow(SelectProjectileWindow);
  ApplyTableColours();
  WaitForTheDatabase(false);
  LoadProjectileDb();  // the file as it is now: another program may have changed it since
  RemoveDuplicatesNoted();
  SetWindowToolTips();
  SetGroupBounds(Run.group);
  FillProjectileList(Run.group);
  ActivateGadget(GadProjectileList);
  ShowRow(SetupRow(MaxListRows - 1));
  Run.CAL = Setup.CAL;
  Run.WT = Setup.WT;
  Run.name = Setup.projectileName;
  Run.BC = Setup.BC;
  Run.CURVE = Setup.CURVE;
  const int64_t own = FindProjectile(Setup.projectileName, Setup.CAL);
  Run.setupRec = own >= 0 && own == Run.rec ? own : -1;
  Run.setupRecAtEntry = RecordValues(Run.setupRec);
  if (Run.setupRec >= 0) Run.setupRecNameAtEntry = Db().DbName[Run.setupRec];
  SetGadgetColor(SpSetupNote, GadgetFrontColour, DisplayOptions.LABFGC);
  ShowSetupNote();
  AddShortcuts();
  // a file another program left with two records of one calibre and name keeps one: the
  // one that went is named, with its values
  ReportRemovedDuplicates();
}

bool HandleSelectProjectileEvent(int kind) {
  HandleEvent(kind);
  return Run.quit;
}

void RunSelectProjectileLoop() {
  while (!HandleSelectProjectileEvent(WaitForEvent(-1))) {  // blocks until the next event
  }
  CloseSelectProjectileWindow();
}

void ProjectileSelectWindow(int64_t group) {
  OpenSelectProjectileWindow(group);
  RunSelectProjectileLoop();
}
