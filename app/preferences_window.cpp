/*
 * A modal Preferences tool window that edits AppSettings and DisplayOptions with a live preview.
 * BuildPreferencesDialog creates its gadgets once. Each opening copies the current values into
 * Entry, sets the selectors from the records and then syncs the other controls back to them.
 * During RunPreferencesLoop every click writes its value at once and refreshes the main window.
 * Accept keeps those values, while Cancel, Escape and the close box restore Entry. Either way
 * ClosePreferencesWindow hides the window, stores window places and saves the preferences.
 * SyncPreferencesControls and ApplyPlotTint are also called from outside and work from stored unit
 * states when the window was never built.
 */
#include "app/preferences_window.h"

#include <cmath>
#include <string>

#include "app/event_loop.h"
#include "app/later_services.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "app/startup.h"
#include "app/tool_window.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "data/preferences.h"
#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/number_fields.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

// Indexed by the tint selector's entry, in the order of the tints list in AddRightColumn;
// ApplyPlotTint copies the chosen entry into DisplayOptions.TintColour.
const int32_t TintColours[TintEntryCount] = {16777215, 16250871, 16252927, 16250879, 16252919,
                                             16775159, 16777207, 15398650, 16775167};

namespace {

// Passed to both NewToolWindow and HideToolWindow, so the window reopens where it was hidden.
constexpr int WindowSlot = 3;  // the window's place in WindowPlaces
// Also the size of the container gadget that holds every control.
constexpr int Width = 300;
constexpr int Height = 500;

// The print-size field's units as its field has them: the selector's entries, the
// factor from inches and the decimals the field shows in each.
constexpr const UnitEntry* PrintUnits = PrintSizeField.units;
// The three arrays below read PrintUnits[0..2] by hand, so a selector with another number of units
// fails to build here instead of being cut short.
static_assert(PrintSizeField.unitCount == 3, "the print-size selector has three entries");
// Plain arrays indexed by Units.StatePRINTSIZE, which SyncPreferencesControls keeps in 0..2.
constexpr const char* PrintUnitNames[] = {PrintUnits[0].label, PrintUnits[1].label, PrintUnits[2].label};
constexpr double PrintUnitFactors[] = {PrintUnits[0].factor, PrintUnits[1].factor, PrintUnits[2].factor};
constexpr int PrintUnitDecimals[] = {static_cast<int>(PrintUnits[0].decimals), static_cast<int>(PrintUnits[1].decimals),
                                     static_cast<int>(PrintUnits[2].decimals)};
// The drag laws as the drag-law selector lists them; KCd only while it is enabled.
const char* const DragLawEntries[] = {"G1", "GA", "GA2", "GS", "RA4", "G7", "SLG0", "SLG1", "WC0", "GL", "KCd"};
// The main window's captions that carry the highlight colour.
const int HighlightedLabels[] = {LabTemperature, LabPressure, LabHumidity, LabTools, LabZero, LabSB};

constexpr int DefaultTintEntry = 2;       // Ivory
constexpr int DefaultHighlightEntry = 0;  // Green

// One switch of the left column: the checkbox gadget, its top y, and two caption lines drawn
// beside it.
struct CheckBoxRow {
  int gadget;
  int y;
  const char* line1;
  const char* line2;
};

// Rows are 45 px apart. PrefKCd is handled by ApplyKCdSwitch; the other rows are handled by
// HandleSwitch.
const CheckBoxRow CheckBoxRows[] = {
    {PrefUpdateCheck, 25, "Enable update check", "on start up"},
    {PrefAutoSave, 70, "Enable automatic", "save on exit"},
    {PrefLogo, 115, "Enable TOLV logo", "on start and exit"},
    {PrefToolTips, 160, "Enable Tooltips", "(may require restart)"},
    {PrefShowTarget, 205, "Show Target", "marker on Plots"},
    {PrefUpdateDb, 250, "Interactively Update", "Projectile DataBase"},
    {PrefKCd, 295, "Enable KCd Model", "(For Reference Only)"},
};

// What the window changes, as it was when the window opened.
struct EntryValues {
  uint8_t AutoUpdateCheck, AutoSaveCheck, AutoLogoCheck, EnableToolTips;
  int64_t AutoUpdateDB, ShowTarget, Gradient, DotRadius, MarkerRadius, ShowDots, LABFGC;
  uint8_t OnLeft, CentreData;
  float LineThickness, PRINTSIZE;
  int32_t PlotLineColour;
  // Selector entries, not stored values; RestoreEntryValues puts them back into the selectors and
  // the unit states.
  int64_t tintEntry, highlightEntry, markerEntry;
};

// Filled by SaveEntryValues at each opening. It is read by RestoreEntryValues on dismissal and by
// ClosePreferencesWindow to see whether the layout changed.
EntryValues Entry{};

// Any value other than KeepGoing ends RunPreferencesLoop; only Dismissed leads to
// RestoreEntryValues.
enum LoopOutcome { KeepGoing = 0, Accepted = 1, Dismissed = 2 };

void Refresh() { RefreshMainWindow(0); }

// An entry outside the table gives the first value. For example, entry -1 or entry 5 of a
// three-value table both give table[0].
template <typename T, size_t N>
T ValueOfEntry(const T (&table)[N], int64_t entry) {
  return entry >= 0 && entry < static_cast<int64_t>(N) ? table[entry] : table[0];
}

int64_t SelectorEntry(int gadget) { return GetGadgetState(gadget); }

// The marker entry nearest to a radius (a hand-edited 8 shows "Large").
int64_t MarkerEntry(int64_t radius) {
  // Scans entries 1..3 against the best so far with a strict comparison, so a tie keeps the
  // smaller entry; MarkerRadii needs at least four values.
  int64_t best = 0;
  for (int64_t i = 1; i < 4; ++i) {
    if (std::llabs(MarkerRadii[i] - radius) < std::llabs(MarkerRadii[best] - radius)) best = i;
  }
  return best;
}

// Entry 0 of the dot selector means None, so while dots are shown an entry 0 from EntryOfValue is
// raised to Small (1).
int64_t DotEntry() {
  if (DisplayOptions.ShowDots == 0) return 0;
  const int64_t entry = EntryOfValue(DotRadii, DisplayOptions.DotRadius, 1);
  return entry == 0 ? 1 : entry;
}

int64_t HighlightEntry(int64_t colour) {
  const int64_t entry = EntryOfValue(HighlightColours, colour, 0);
  return entry;
}

// When the combo box cannot be created no entries are added; otherwise entry 0 is selected until a
// later SetGadgetState.
void AddComboBox(int gadget, int x, int y, int width, const char* const* entries, int count) {
  if (CreateGadget(ComboBoxGadget, gadget, x, y, width, static_cast<int>(LayoutMetrics.ComboHeight)) < 0) return;
  for (int i = 0; i < count; ++i) AddGadgetItem(gadget, -1, entries[i]);
  SetGadgetState(gadget, 0);
}

// The first caption line sits 15 px above the box and the second 5 px below its top, both 27 px to
// its right.
void AddCheckBoxRows() {
  for (const CheckBoxRow& row : CheckBoxRows) {
    CreateGadget(CheckboxGadget, row.gadget, 8, row.y, 15, 15);
    AddLabel(-1, 35, row.y - 15, 130, static_cast<int>(LayoutMetrics.LabelHeight), row.line1, 0);
    AddLabel(-1, 35, row.y + 5, 130, static_cast<int>(LayoutMetrics.LabelHeight), row.line2, 0);
  }
}

// Every position is fixed within the 300 x 500 container. The entry order of each list is what the
// matching value tables and HandleSelector index.
void AddRightColumn() {
  const int label = static_cast<int>(LayoutMetrics.LabelHeight);
  const int field = static_cast<int>(LayoutMetrics.InputHeight);
  const int button = static_cast<int>(LayoutMetrics.ButtonHeight);
  AddLabel(PrefPrintSizeLabel, 180, 10, 100, label, "Min. Print Size");
  AddFramedInput(PrefPrintSize, 190, 30, 80, field, FormatReal(DisplayOptions.PRINTSIZE, 1));
  AddComboBox(PrefPrintSizeUnit, 190, 56, 80, PrintUnitNames, 3);
  AddLabel(PrefDataBlockLabel, 160, 90, 140, label, "Data Block");
  const char* const blocks[] = {"Top", "Middle", "Bottom"};
  AddComboBox(PrefDataBlock, 180, 110, 100, blocks, 3);
  CreateGadget(CheckboxGadget, PrefOnLeft, 190, 135, 15, 15);
  AddLabel(PrefOnLeftLabel, 210, 135, 80, label, "On the Left", 0);
  AddLabel(PrefMarkerLabel, 160, 164, 140, label, "Marker Size");
  const char* const markers[] = {"Small", "Medium", "Large", "Huge"};
  AddComboBox(PrefMarker, 180, 182, 100, markers, 4);
  AddLabel(PrefDotsLabel, 160, 221, 140, label, "Plot Dot Size");
  const char* const dots[] = {"None", "Small", "Medium", "Large", "Huge"};
  AddComboBox(PrefDots, 180, 239, 100, dots, 5);
  AddLabel(PrefTintLabel, 10, 329, 120, label, "Plot Tint Colour");
  const char* const tints[] = {"None", "Grey", "Ivory", "Red", "Green", "Blue", "Cyan", "Orange", "Magenta"};
  AddComboBox(PrefTint, 20, 349, 100, tints, TintEntryCount);
  // The font is set only when the checkbox was created.
  if (CreateGadget(CheckboxGadget, PrefGradient, 20, 379, 140, 15, "Gradient Tint") >= 0) {
    SetGadgetFont(PrefGradient, FontHandle(FontLabelText));
  }
  AddLabel(PrefThicknessLabel, 160, 331, 140, label, "Plot Line Thickness");
  const char* const thicknesses[] = {"Thin", "Medium", "Thick"};
  AddComboBox(PrefThickness, 180, 349, 100, thicknesses, 3);
  AddLabel(PrefHighlightLabel, 10, 404, 120, label, "Highlight Colour");
  const char* const highlights[] = {"Green", "Magenta", "Orange", "Red", "Contrast"};
  AddComboBox(PrefHighlight, 20, 424, 100, highlights, HighlightEntryCount);
  AddLabel(PrefLineColourLabel, 160, 404, 140, label, "Plot Line Colour");
  const char* const lines[] = {"Black", "Blue", "Red", "Green", "Cyan", "Magenta"};
  AddComboBox(PrefLineColour, 180, 424, 100, lines, LineColourEntryCount);
  CreateGadget(ButtonGadget, PrefCancel, 10, 465, 85, button, "Cancel");
  CreateGadget(ButtonGadget, PrefDefault, 107, 465, 86, button, "Default");
  CreateGadget(ButtonGadget, PrefAccept, 205, 465, 85, button, "Accept");
}

// The selectors that show a value of the records (opening, Default).
void ShowSelectorsFromValues() {
  // The unit state is clamped to 0..2 before it selects an entry.
  SetGadgetState(PrefPrintSizeUnit, Units.StatePRINTSIZE >= 0 && Units.StatePRINTSIZE < 3 ? Units.StatePRINTSIZE : 0);
  SetGadgetState(PrefDataBlock, DisplayOptions.CentreData);
  SetGadgetState(PrefDots, DotEntry());
  // The marker state is derived from the radius rather than trusted, so a radius edited by hand
  // still selects its nearest entry.
  Units.StateMARKER = MarkerEntry(DisplayOptions.MarkerRadius);
  SetGadgetState(PrefMarker, Units.StateMARKER);
  // The thickness is truncated before lookup, so a fractional thickness matches the whole-number
  // entry below it.
  SetGadgetState(PrefThickness, EntryOfValue(LineThicknesses, std::trunc(DisplayOptions.LineThickness), 0));
  SetGadgetState(PrefLineColour, EntryOfValue(LineColours, DisplayOptions.PlotLineColour, 0));
  SetGadgetState(PrefHighlight, HighlightEntry(DisplayOptions.LABFGC));
}

void SetWindowToolTips() {
  SetToolTip(PrefPrintSizeUnit, "Minimum Print Size: Inch, cm or mm");
  SetToolTip(PrefDataBlock, "Data Block Position: Top, Middle or Bottom");
  SetToolTip(PrefDots, "Dot Size: None, Small, Medium, Large or Huge");
  SetToolTip(PrefMarker, "Target Marker Size: Small, Medium, Large or Huge");
  SetToolTip(PrefThickness, "Line thickness: Thin, Medium or Thick");
  SetToolTip(PrefTint, "Select Plot Tint Colour from list");
  SetToolTip(PrefHighlight, "Select Highlight Colour from list");
  SetToolTip(PrefLineColour, "Select Major Line Colour from list");
  SetToolTip(PrefAccept, "Save changes and close");
  SetToolTip(PrefCancel, "Ignore any changes and close");
  SetToolTip(PrefDefault, "Set all to default states");
  SetToolTip(PrefGradient, "Set Plot Gradient");
}

// The tint is taken from its selector, which already holds the current tint from
// BuildPreferencesDialog or the last use of the window. The highlight entry is derived from LABFGC
// instead of its selector.
void SaveEntryValues() {
  Entry.AutoUpdateCheck = AppSettings.AutoUpdateCheck;
  Entry.AutoSaveCheck = AppSettings.AutoSaveCheck;
  Entry.AutoLogoCheck = AppSettings.AutoLogoCheck;
  Entry.EnableToolTips = AppSettings.EnableToolTips;
  Entry.AutoUpdateDB = AppSettings.AutoUpdateDB;
  Entry.ShowTarget = DisplayOptions.ShowTarget;
  Entry.OnLeft = DisplayOptions.OnLeft;
  Entry.CentreData = DisplayOptions.CentreData;
  Entry.Gradient = DisplayOptions.Gradient;
  Entry.DotRadius = DisplayOptions.DotRadius;
  Entry.MarkerRadius = DisplayOptions.MarkerRadius;
  Entry.ShowDots = DisplayOptions.ShowDots;
  Entry.LineThickness = DisplayOptions.LineThickness;
  Entry.PlotLineColour = DisplayOptions.PlotLineColour;
  Entry.PRINTSIZE = DisplayOptions.PRINTSIZE;
  Entry.LABFGC = DisplayOptions.LABFGC;
  Entry.tintEntry = SelectorEntry(PrefTint);
  Entry.highlightEntry = HighlightEntry(DisplayOptions.LABFGC);
  Entry.markerEntry = Units.StateMARKER;
}

// Cancel, Escape and the close box: every value of the opening comes back,
// the plot tint and the highlight colour too. The KCd switch, the drag law
// it may have changed and the print-size unit keep what was chosen.
void RestoreEntryValues() {
  AppSettings.AutoUpdateCheck = Entry.AutoUpdateCheck;
  AppSettings.AutoSaveCheck = Entry.AutoSaveCheck;
  AppSettings.AutoLogoCheck = Entry.AutoLogoCheck;
  AppSettings.EnableToolTips = Entry.EnableToolTips;
  AppSettings.AutoUpdateDB = Entry.AutoUpdateDB;
  DisplayOptions.ShowTarget = Entry.ShowTarget;
  DisplayOptions.OnLeft = Entry.OnLeft;
  DisplayOptions.CentreData = Entry.CentreData;
  DisplayOptions.Gradient = Entry.Gradient;
  DisplayOptions.DotRadius = Entry.DotRadius;
  DisplayOptions.MarkerRadius = Entry.MarkerRadius;
  DisplayOptions.ShowDots = Entry.ShowDots;
  DisplayOptions.LineThickness = Entry.LineThickness;
  DisplayOptions.PlotLineColour = Entry.PlotLineColour;
  DisplayOptions.PRINTSIZE = Entry.PRINTSIZE;
  DisplayOptions.LABFGC = Entry.LABFGC;
  // The selectors are reset before ApplyPlotTint, because ApplyPlotTint reads the tint from its
  // selector.
  Units.StateMARKER = Entry.markerEntry;
  Units.StateHLC = Entry.highlightEntry;
  SetGadgetState(PrefHighlight, Entry.highlightEntry);
  SetGadgetState(PrefTint, Entry.tintEntry);
  ApplyPlotTint();
  LayoutPanels();  // a restored OnLeft or CentreData takes effect
  Refresh();
}

// EnableKCd and the print-size unit are left as they are. The tint is given through its selector,
// because SyncPreferencesControls reaches ApplyPlotTint, which reads it there.
// ShowSelectorsFromValues runs before the sync so the highlight selector already holds the default
// colour when the sync derives LABFGC from it.
void SetDefaults() {
  AppSettings.AutoUpdateCheck = 1;
  AppSettings.AutoSaveCheck = 0;
  AppSettings.AutoLogoCheck = 1;
  AppSettings.EnableToolTips = 1;
  AppSettings.AutoUpdateDB = 0;
  DisplayOptions.OnLeft = 1;
  DisplayOptions.Gradient = 1;
  DisplayOptions.CentreData = 1;
  DisplayOptions.ShowTarget = 1;
  DisplayOptions.ShowDots = 1;
  DisplayOptions.DotRadius = 4;
  DisplayOptions.MarkerRadius = 6;
  DisplayOptions.LineThickness = 2.0f;
  DisplayOptions.PlotLineColour = 255;
  DisplayOptions.PRINTSIZE = 4.0f;
  DisplayOptions.LABFGC = HighlightColours[DefaultHighlightEntry];
  SetGadgetState(PrefTint, DefaultTintEntry);
  ShowSelectorsFromValues();
  SyncPreferencesControls();
  LayoutPanels();
  Refresh();
}

// The drag-law selector lists KCd only while it is enabled; switching it off
// moves a setup on KCd to G1 at once, and the refresh solves the G1 trajectory.
void ApplyKCdSwitch() {
  AppSettings.EnableKCd = static_cast<uint8_t>(GetGadgetState(PrefKCd) != 0 ? 1 : 0);
  HideGadget(ChkDragLawKCd, AppSettings.EnableKCd == 0);
  ClearGadgetItems(SelDragLaw);
  // KCd is the last of DragLawEntries, so dropping it leaves every other law at the same selector
  // position.
  const int laws = AppSettings.EnableKCd ? kDragLaws : kDragLaws - 1;
  for (int i = 0; i < laws; ++i) AddGadgetItem(SelDragLaw, -1, DragLawEntries[i]);
  ReplaceKCdUnlessEnabled();
  Refresh();  // selects the current drag law in the selector again; a new law recalculates
}

uint8_t BoxState(int gadget) { return static_cast<uint8_t>(GetGadgetState(gadget) != 0 ? 1 : 0); }

// Checkboxes whose whole effect is one flag plus a refresh. Returning false lets HandleGadget try
// its own cases.
bool HandleSwitch(int gadget) {
  switch (gadget) {
    case PrefUpdateCheck: AppSettings.AutoUpdateCheck = BoxState(gadget); break;
    case PrefAutoSave: AppSettings.AutoSaveCheck = BoxState(gadget); break;
    case PrefLogo: AppSettings.AutoLogoCheck = BoxState(gadget); break;
    case PrefToolTips: AppSettings.EnableToolTips = BoxState(gadget); break;
    case PrefShowTarget: DisplayOptions.ShowTarget = BoxState(gadget); break;
    case PrefUpdateDb: AppSettings.AutoUpdateDB = BoxState(gadget); break;
    default: return false;
  }
  Refresh();
  return true;
}

// Choosing None for dots keeps the last DotRadius, so a later size choice replaces it. A
// data-block entry outside 0..2 becomes 1. LayoutPanels runs before the shared refresh so the
// panels are drawn in their new places.
bool HandleSelector(int gadget) {
  const int64_t entry = SelectorEntry(gadget);
  switch (gadget) {
    case PrefThickness: DisplayOptions.LineThickness = ValueOfEntry(LineThicknesses, entry); break;
    case PrefDots:
      DisplayOptions.ShowDots = entry > 0 ? 1 : 0;
      if (entry > 0) DisplayOptions.DotRadius = ValueOfEntry(DotRadii, entry);
      break;
    case PrefMarker:
      DisplayOptions.MarkerRadius = ValueOfEntry(MarkerRadii, entry);
      Units.StateMARKER = entry;
      break;
    case PrefLineColour: DisplayOptions.PlotLineColour = ValueOfEntry(LineColours, entry); break;
    case PrefDataBlock:
      DisplayOptions.CentreData = static_cast<uint8_t>(entry >= 0 && entry < 3 ? entry : 1);
      LayoutPanels();
      break;
    default: return false;
  }
  Refresh();
  return true;
}

// The print size typed in field 35, as the field shows it in the selected unit (12.74 cm
// is 12.7 cm), clamped to 2..6 in; text that is no number gives 0 and so 2.
void CommitPrintSize(const std::string& typed) {
  // An out-of-range unit divides by 1.0. The sign is dropped, so a typed -3 counts as 3. The
  // negated comparison also catches a NaN quotient, which then becomes MinPrintSize.
  const int64_t unit = SelectorEntry(PrefPrintSizeUnit);
  const double factor = unit >= 0 && unit < 3 ? PrintUnitFactors[unit] : 1.0;
  double shown = 0.0;
  TypedAsShown(PrintSizeField, unit, typed, shown);  // text that is no number: 0
  double inches = std::fabs(shown) / factor;
  if (!(inches >= MinPrintSize)) inches = MinPrintSize;  // also text that is no number
  if (inches > MaxPrintSize) inches = MaxPrintSize;
  // Stores the clamped inches as the field would store them, which gives the rounding shown in the
  // comment above.
  DisplayOptions.PRINTSIZE = AsStored(&DisplayOptions.PRINTSIZE, static_cast<float>(inches));
}

// The print size typed into its field, taken by Return, Tab, a click elsewhere or Accept.
// A field nobody typed in hands over no text: 102 mm is not 4 in.
void TakePrintSize() {
  std::string typed;
  if (!TypedGadgetText(PrefPrintSize, typed)) return;
  CommitPrintSize(typed);
  // Rewrites the field in the selected unit, so the user sees the clamped and rounded value at
  // once.
  SyncPreferencesControls();
}

// Accept first takes text still being typed in the print-size field, which would otherwise be lost
// because the window closes without a focus change.
LoopOutcome HandleGadget(int gadget) {
  if (HandleSwitch(gadget) || HandleSelector(gadget)) return KeepGoing;
  switch (gadget) {
    case PrefAccept:
      if (FocusedFieldWithTypedText(PreferencesWindow) == PrefPrintSize) TakePrintSize();
      return Accepted;
    case PrefCancel: return Dismissed;
    case PrefDefault: SetDefaults(); break;
    case PrefOnLeft:
      DisplayOptions.OnLeft = BoxState(gadget);
      LayoutPanels();
      Refresh();
      break;
    case PrefKCd: ApplyKCdSwitch(); break;
    // The sync reaches ApplyPlotTint, which reads the new tint entry, and it also shows or hides
    // the gradient box.
    case PrefTint:
      SyncPreferencesControls();
      LayoutPanels();
      Refresh();
      break;
    case PrefGradient:
      DisplayOptions.Gradient = Toggle01(DisplayOptions.Gradient);
      SyncPreferencesControls();
      Refresh();
      break;
    // PRINTSIZE stays in inches; the sync only shows it again in the new unit.
    case PrefPrintSizeUnit: SyncPreferencesControls(); break;
    case PrefHighlight:
      SyncPreferencesControls();
      ApplyPlotTint();
      break;
    default: break;
  }
  return KeepGoing;
}

// One event of the modal loop; events of other windows are passed over.
LoopOutcome HandlePreferencesEvent(int kind) {
  // When leaving the print-size field with typed text, this event is consumed after the size is
  // taken and is not handled further.
  if (CurrentEventWindow() != PreferencesWindow) return KeepGoing;
  if (kind == CloseWindowEvent) return Dismissed;
  if (FieldLeftWithTypedText(PreferencesWindow, kind) == PrefPrintSize) {
    TakePrintSize();
    return KeepGoing;
  }
  if (kind == MenuEvent) {
    const int item = CurrentEventMenuItem();
    if (item == PrefShortcutEscape) return Dismissed;
    if (item == PrefShortcutReturn && FocusedGadget(PreferencesWindow) == PrefPrintSize) TakePrintSize();
    return KeepGoing;
  }
  if (kind == GadgetEvent) {
    const int sub = CurrentEventSubKind();
    // Focus changes are ignored here; leaving a field with typed text is caught above.
    if (sub == GotFocus || sub == LostFocus) return KeepGoing;
    return HandleGadget(CurrentEventGadget());
  }
  return KeepGoing;
}

// After a dismissal the restored values equal Entry, so the layout is redone only when an accepted
// change moved the data block or side. Preferences are saved on both Accept and dismissal.
void ClosePreferencesWindow() {
  if (DisplayOptions.CentreData != Entry.CentreData || DisplayOptions.OnLeft != Entry.OnLeft) {
    LayoutPanels();
    Refresh();
  }
  SetFixedToolTips();  // EnableToolTips may have changed
  HideToolWindow(PreferencesWindow, WindowSlot);  // its place is kept first, for the file
  StoreWindowPlacesAndSelections();
  SavePreferences();
  DrawPanelIcons();
}

}  // namespace

// Return and Escape become menu events carrying PrefShortcutReturn and PrefShortcutEscape, which
// HandlePreferencesEvent reads. The four selectors start from the stored unit states, each clamped
// to its range with 0 as fallback.
void BuildPreferencesDialog() {
  if (NewToolWindow(PreferencesWindow, WindowSlot, Width, Height, "Preferences") < 0) return;
  AddKeyShortcut(PreferencesWindow, KeyReturn, PrefShortcutReturn);
  AddKeyShortcut(PreferencesWindow, KeyEscape, PrefShortcutEscape);
  CreateGadget(ContainerGadget, PrefContainer, 0, 0, Width, Height);
  AddCheckBoxRows();
  AddRightColumn();
  EndGadgetContainer();
  SetGadgetState(PrefPrintSizeUnit, Units.StatePRINTSIZE >= 0 && Units.StatePRINTSIZE < 3 ? Units.StatePRINTSIZE : 0);
  SetGadgetState(PrefMarker, Units.StateMARKER >= 0 && Units.StateMARKER < 4 ? Units.StateMARKER : 0);
  SetGadgetState(PrefTint, Units.StateTINT >= 0 && Units.StateTINT < TintEntryCount ? Units.StateTINT : 0);
  SetGadgetState(PrefHighlight, Units.StateHLC >= 0 && Units.StateHLC < HighlightEntryCount ? Units.StateHLC : 0);
}

// The window is built only once and is shown again on later openings. SaveEntryValues runs after
// showing but before any control is changed, so Entry holds the values as they were.
void OpenPreferencesWindow() {
  if (!WindowExists(PreferencesWindow)) BuildPreferencesDialog();
  ShowToolWindow(PreferencesWindow);
  SaveEntryValues();
  // the selectors first, so that deriving the highlight colour from its
  // selector finds the colour in use
  ShowSelectorsFromValues();
  SyncPreferencesControls();
  ActivateGadget(PrefAccept);
  SetWindowToolTips();
}

// WaitForEvent(-1) waits without a timeout, so the loop ends only through an outcome of
// HandlePreferencesEvent.
void RunPreferencesLoop() {
  LoopOutcome outcome = KeepGoing;
  while (outcome == KeepGoing) {
    outcome = HandlePreferencesEvent(WaitForEvent(-1));  // blocks until the next event
  }
  if (outcome == Dismissed) RestoreEntryValues();
  ClosePreferencesWindow();
}

void RunPreferencesWindow() {
  OpenPreferencesWindow();
  RunPreferencesLoop();
}

// Checkboxes and the data block follow the records, while the highlight colour and the print unit
// go the other way, from their selectors into the records.
void SyncPreferencesControls() {
  const struct {
    int gadget;
    int64_t value;
  } boxes[] = {
      {PrefUpdateCheck, AppSettings.AutoUpdateCheck}, {PrefAutoSave, AppSettings.AutoSaveCheck},
      {PrefLogo, AppSettings.AutoLogoCheck},          {PrefToolTips, AppSettings.EnableToolTips},
      {PrefKCd, AppSettings.EnableKCd},               {PrefOnLeft, DisplayOptions.OnLeft},
      {PrefShowTarget, DisplayOptions.ShowTarget},    {PrefUpdateDb, AppSettings.AutoUpdateDB},
  };
  for (const auto& box : boxes) SetGadgetState(box.gadget, box.value != 0 ? 1 : 0);
  SetGadgetState(PrefDataBlock, DisplayOptions.CentreData);

  const int64_t highlight = SelectorEntry(PrefHighlight);
  // Highlight entry 0, and any entry out of range, stores the fixed 49152 instead of a
  // HighlightColours value, while the highlight unit state keeps entry 0.
  DisplayOptions.LABFGC = highlight >= 1 && highlight < HighlightEntryCount ? HighlightColours[highlight] : 49152;
  Units.StateHLC = highlight >= 0 && highlight < HighlightEntryCount ? highlight : 0;

  // The gradient box is hidden while the tint is None (entry 0).
  HideGadget(PrefGradient, SelectorEntry(PrefTint) == 0);
  SetGadgetState(PrefGradient, DisplayOptions.Gradient != 0 ? 1 : 0);

  const int64_t unit = SelectorEntry(PrefPrintSizeUnit);
  Units.StatePRINTSIZE = unit >= 0 && unit < 3 ? unit : 0;
  ApplyPlotTint();

  // u is 0..2 after the clamp above, which matches the three-entry unit arrays.
  const int u = static_cast<int>(Units.StatePRINTSIZE);
  const double factor = PrintUnitFactors[u];
  // The field shows inches times the unit factor at that unit's decimals. The tooltip gives the
  // 2..6 in clamp of CommitPrintSize converted the same way.
  SetGadgetText(PrefPrintSize, FormatReal(DisplayOptions.PRINTSIZE * factor, PrintUnitDecimals[u]));
  SetToolTip(PrefPrintSize, "Minimum Print Size: " + FormatReal(MinPrintSize * factor, PrintUnitDecimals[u]) + " - " +
                                FormatReal(MaxPrintSize * factor, PrintUnitDecimals[u]) + " " + PrintUnitNames[u]);
}

// Works with or without the window: without the tint selector it uses Units.StateTINT. An invalid
// entry becomes 0 and also resets the selector. The function then recolours the highlighted
// captions, redraws the panel icons and updates the menu check marks.
void ApplyPlotTint() {
  int64_t entry = GadgetExists(PrefTint) ? SelectorEntry(PrefTint) : Units.StateTINT;
  if (entry < 0 || entry >= TintEntryCount) {
    entry = 0;  // no tint: white
    if (GadgetExists(PrefTint)) SetGadgetState(PrefTint, 0);
  }
  DisplayOptions.TintColour = TintColours[entry];
  Units.StateTINT = entry;
  for (int label : HighlightedLabels) {
    if (GadgetExists(label)) SetGadgetColor(label, GadgetFrontColour, DisplayOptions.LABFGC);
  }
  DrawPanelIcons();
  UpdateMenuChecks();
}
