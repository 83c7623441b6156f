/*
 * Runs the modal Environment dialog, which edits the temperature, pressures, altitude and humidity
 * held in Cond. OpenEnvironmentWindow copies Cond and the unit selectors into Entry and fills the
 * fields. RunEnvironmentLoop then hands each event to HandleEvent until one returns Closed, and
 * CloseEnvironmentWindow stores the selectors in Units. Typed text reaches Cond only through
 * ReadField: when a field is left, on Return or Tab, or on Accept. Each change is followed by
 * RefreshEnvironmentDialog, which rewrites every field from Cond. Reject, Escape and the close box
 * put Entry back.
 */
#include "tools/environment/gui/environment_window.h"

#include <string>

#include "app/event_loop.h"
#include "app/input_fields.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/services.h"
#include "app/tool_window.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "data/preferences.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "tools/environment/environment_texts.h"

namespace {

constexpr int WindowSlot = 2;  // the window's place in WindowPlaces
constexpr int Width = 220;
constexpr int Height = 345;
constexpr int DensityFont = 15;  // Helvetica 14 bold

// The five fields in the order Accept reads them.
constexpr int Fields[] = {GadAltitude, GadHumidity, GadTemperature, GadSeaLevelPressure, GadStationPressure};

// What the window found on entry, for Reject, Escape and the close box.
struct EntryRecord {
  float TMP, PRES, MSLP, ALT, HUMID;
  // Indexed like Selectors: 0 temperature, 1 station pressure, 2 sea-level pressure, 3 altitude.
  int64_t selectors[4];
};
// Overwritten on every OpenEnvironmentWindow; Restore is its only reader.
EntryRecord Entry{};

// Same order as EntryRecord::selectors, so Restore and OpenEnvironmentWindow can copy states by
// index.
constexpr int Selectors[4] = {GadUnitTMP, GadUnitPRES, GadUnitMSLP, GadUnitALT};

// Closed ends the loop in RunEnvironmentLoop; KeepGoing waits for the next event.
enum LoopOutcome { KeepGoing, Closed };

int64_t Selection(int selector) { return GetGadgetState(selector); }

// Items are appended in order, so selector state i means texts[i]; the initial 0 is overwritten
// from Units in BuildEnvironmentDialog and OpenEnvironmentWindow.
void AddSelector(int gadget, int x, int y, const char* const* texts, int count) {
  CreateGadget(ComboBoxGadget, gadget, x, y, 80, static_cast<int>(LayoutMetrics.ComboHeight));
  for (int i = 0; i < count; ++i) AddGadgetItem(gadget, -1, texts[i]);
  SetGadgetState(gadget, 0);
}

// Places the field 21 below the label and the selector 48 below it; a negative selector, as for
// humidity, adds none and ignores units and count.
void AddColumn(int label, const char* caption, int field, int selector, int x, int y,
               const char* const* units, int count) {
  AddLabel(label, x, y, 80, static_cast<int>(LayoutMetrics.LabelHeight), caption);
  AddFramedInput(field, x, y + 21, 80, static_cast<int>(LayoutMetrics.InputHeight), "");
  if (selector >= 0) AddSelector(selector, x, y + 48, units, count);
}

// The atmosphere items and the two Current/Default items come back as menu events that HandleMenu
// passes to ApplyEnvironmentMenuItem.
void BuildMenu() {
  NewPopupMenu(MenuEnvironment);
  AddMenuItem(-1, "Select Environment ...");
  AddMenuSeparator();
  for (const StandardAtmosphere& a : StandardAtmospheres) AddMenuItem(a.item, a.name);
  AddMenuSeparator();
  AddMenuItem(ItemEnvCurrentIsDefault, "Current = Default");
  AddMenuItem(ItemEnvDefaultIsCurrent, "Default = Current");
}

void SetWindowToolTips() {
  SetToolTip(GadTemperature, "Ambient Temperature (-20 to 60 °C)");
  SetToolTip(GadUnitTMP, "Unit: °C, °F, °K or °R");
  SetToolTip(GadStationPressure, "Ambient Pressure (" + FormatReal(19, 2) + " To " + FormatReal(35, 2) + " \"Hg)");
  SetToolTip(GadUnitPRES, "Unit: InHg, mmHg or mBar");
  SetToolTip(GadSeaLevelPressure, "Mean Sea Level Pressure (20.0 To 35.0 \"Hg)");
  SetToolTip(GadUnitMSLP, "Unit: InHg, mmHg or mBar");
  SetToolTip(GadAltitude, "Altitude (-200 to 10000 Ft)");
  SetToolTip(GadUnitALT, "Unit: Foot or metre");
  SetToolTip(GadHumidity, "Relative Humidity (0.0 to 100.0 %)");
  SetToolTip(GadEnvStandard, "Click to select a Standard Environment or use/set default");
  SetToolTip(GadEnvDensityLine, "Left-Click to toggle between Imperial and Metric units");
  SetToolTip(GadEnvDensityClick, "Left-Click to toggle between Imperial and Metric units");
  SetToolTip(GadEnvReject, "Reject any changes and close");
  SetToolTip(GadEnvAccept, "Accept any changes and close");
}

// The selector states are restored as well, because CloseEnvironmentWindow saves whatever the
// selectors hold into Units.
void Restore() {
  Cond.TMP = Entry.TMP;
  Cond.PRES = Entry.PRES;
  Cond.MSLP = Entry.MSLP;
  Cond.ALT = Entry.ALT;
  Cond.HUMID = Entry.HUMID;
  for (int i = 0; i < 4; ++i) SetGadgetState(Selectors[i], Entry.selectors[i]);
}

// Reads the text typed into one field with its reader; the next refresh shows what was
// kept. A field nobody typed in hands over no text (a rounded pressure or metre altitude
// read back would move the values).
void ReadField(int gadget) {
  std::string text;
  if (!TypedGadgetText(gadget, text)) return;
  switch (gadget) {
    case GadTemperature: ReadEnvTemperature(text, Selection(GadUnitTMP)); break;
    case GadStationPressure: ReadEnvPressure(text, Selection(GadUnitPRES)); break;
    case GadSeaLevelPressure: ReadEnvMslp(text, Selection(GadUnitMSLP)); break;
    case GadAltitude: ReadEnvAltitude(text, Selection(GadUnitALT)); break;
    case GadHumidity: ReadEnvHumidity(text); break;
    default: break;
  }
}

// Accept takes what the user typed, in the fields' order.
void ReadTypedFields() {
  for (int field : Fields) ReadField(field);
}

// Relies on the five field gadgets being numbered contiguously, from GadTemperature (20) to
// GadHumidity (24).
bool IsField(int gadget) { return gadget >= GadTemperature && gadget <= GadHumidity; }

// Escape restores and closes. Return, Tab and Shift+Tab in a field commit that field and move the
// focus. Every other item, including those keys pressed outside a field, goes to
// ApplyEnvironmentMenuItem.
LoopOutcome HandleMenu(int item) {
  if (item == EnvEscape) {
    Restore();
    RefreshEnvironmentDialog();
    return Closed;
  }
  const int focused = FocusedGadget(EnvironmentWindow);
  if ((item == EnvReturn || item == EnvTab || item == EnvShiftTab) && IsField(focused)) {
    ReadField(focused);
    RefreshEnvironmentDialog();
    // NextInputGadget gets the field range and the key, so the direction follows Tab or Shift+Tab.
    ActivateGadget(static_cast<int>(NextInputGadget(focused, GadTemperature, GadHumidity, item)));
    return KeepGoing;
  }
  ApplyEnvironmentMenuItem(item);
  RefreshEnvironmentDialog();
  return KeepGoing;
}

LoopOutcome HandleGadget(int gadget, int sub) {
  switch (gadget) {
    // No refresh is needed, since the window closes and CloseEnvironmentWindow stores the restored
    // selector states.
    case GadEnvReject: Restore(); return Closed;
    case GadEnvAccept:
      // Altitude is read first and station pressure last, in the order of Fields; the refresh then
      // reconciles the pressures with the altitude.
      ReadTypedFields();
      RefreshEnvironmentDialog();
      return Closed;
    // A unit change leaves Cond as it is and only rewrites the fields in the new unit.
    case GadUnitTMP: case GadUnitPRES: case GadUnitMSLP: case GadUnitALT:
      RefreshEnvironmentDialog();
      return KeepGoing;
    case GadEnvDensityClick:
      // Any value other than 1 becomes 1: 0 gives 1, 1 gives 0, and 2 gives 1.
      if (sub == LeftClick) DisplayOptions.ShowMetric = DisplayOptions.ShowMetric == 1 ? 0 : 1;
      RefreshEnvironmentDialog();
      return KeepGoing;
    // The choice arrives later as a MenuEvent handled by HandleMenu.
    case GadEnvStandard: ShowPopupMenu(MenuEnvironment, WindowHandle(EnvironmentWindow)); return KeepGoing;
    default: return KeepGoing;
  }
}

LoopOutcome HandleEvent(int kind) {
  // Events for other windows are skipped without ending the loop.
  if (kind == NoEvent || CurrentEventWindow() != EnvironmentWindow) return KeepGoing;
  // a field left with typed text by the mouse (Tab is the window's own key): taken at
  // once, before a selector or the menu writes the fields anew; the focus stays where
  // the user put it
  const int left = FieldLeftWithTypedText(EnvironmentWindow, kind);
  // A result that is not one of the five fields, such as a negative one, falls through to the
  // normal handling of the event.
  if (IsField(left)) {
    ReadField(left);
    RefreshEnvironmentDialog();
    return KeepGoing;
  }
  switch (kind) {
    // The close box behaves like Reject.
    case CloseWindowEvent: Restore(); return Closed;
    case MenuEvent: return HandleMenu(CurrentEventMenuItem());
    case GadgetEvent: {
      const int sub = CurrentEventSubKind();
      // Focus changes are dropped here so that HandleGadget never sees them.
      if (sub == GotFocus || sub == LostFocus) return KeepGoing;
      return HandleGadget(CurrentEventGadget(), sub);
    }
    default: return KeepGoing;
  }
}

}  // namespace

// The selections are saved before the window is hidden, so the next OpenEnvironmentWindow starts
// in the same units.
void CloseEnvironmentWindow() {
  Units.StateMSLP = Selection(GadUnitMSLP);
  Units.StatePRES = Selection(GadUnitPRES);
  Units.StateALT = Selection(GadUnitALT);
  Units.StateTMP = Selection(GadUnitTMP);
  HideToolWindow(EnvironmentWindow, WindowSlot);
  RefreshMainWindow(1);
}

namespace {

// Maps a stored state that is out of range to 0. With a count of 3, a state of 3 or -1 gives 0,
// and a state of 2 stays 2.
int64_t ValidEntry(int64_t state, int count) { return state >= 0 && state < count ? state : 0; }

}  // namespace

// The window is built only once. If NewToolWindow fails it returns before adding any shortcut or
// gadget.
void BuildEnvironmentDialog() {
  if (WindowExists(EnvironmentWindow)) return;
  if (NewToolWindow(EnvironmentWindow, WindowSlot, Width, Height, "Environment") < 0) return;
  // These keys arrive as MenuEvents carrying the Env item numbers that HandleMenu checks.
  AddKeyShortcut(EnvironmentWindow, KeyReturn, EnvReturn);
  AddKeyShortcut(EnvironmentWindow, KeyEscape, EnvEscape);
  AddKeyShortcut(EnvironmentWindow, KeyTab, EnvTab);
  AddKeyShortcut(EnvironmentWindow, KeyShift | KeyTab, EnvShiftTab);
  CreateGadget(ContainerGadget, EnvContainer, 0, 0, Width, Height);
  AddLabel(EnvLabTemperature, 15, 5, 90, static_cast<int>(LayoutMetrics.LabelHeight), "Temperature");
  AddFramedInput(GadTemperature, 20, 26, 80, static_cast<int>(LayoutMetrics.InputHeight), "");
  AddSelector(GadUnitTMP, 20, 53, TemperatureUnitTexts, TemperatureUnitCount);
  AddColumn(EnvLabPressure, "Pressure", GadStationPressure, GadUnitPRES, 120, 5, PressureUnitTexts, PressureUnitCount);
  AddColumn(EnvLabMslp, "MSLP", GadSeaLevelPressure, GadUnitMSLP, 20, 79, PressureUnitTexts, PressureUnitCount);
  AddColumn(EnvLabAltitude, "Elevation", GadAltitude, GadUnitALT, 120, 79, AltitudeUnitTexts, AltitudeUnitCount);
  AddColumn(EnvLabHumidity, "R.Humidity", GadHumidity, -1, 20, 153, nullptr, 0);
  CreateGadget(ButtonGadget, GadEnvStandard, 10, 219, 200, static_cast<int>(LayoutMetrics.ButtonHeight),
               "Standard Environments");
  CreateGadget(TextGadget, GadEnvDensityLine, 0, 254, 220, 40, "", GadgetCentre);
  SetGadgetFont(GadEnvDensityLine, FontHandle(DensityFont));
  // The image gadget lies over the density text at the same rectangle, so clicks on the line reach
  // GadEnvDensityClick. It gets the transparent image only when both the image and the gadget were
  // created.
  const int clear = NewImage(-1, 220, 40, 32, ImageTransparent);
  if (CreateGadget(ImageGadget, GadEnvDensityClick, 0, 254, 220, 40) >= 0 && clear >= 0) {
    SetGadgetState(GadEnvDensityClick, ImageHandle(clear));
  }
  CreateGadget(ButtonGadget, GadEnvReject, 10, 310, 80, static_cast<int>(LayoutMetrics.ButtonHeight), "Reject");
  CreateGadget(ButtonGadget, GadEnvAccept, 130, 310, 80, static_cast<int>(LayoutMetrics.ButtonHeight), "Accept");
  EndGadgetContainer();
  BuildMenu();
  SetGadgetState(GadUnitTMP, ValidEntry(Units.StateTMP, TemperatureUnitCount));
  SetGadgetState(GadUnitPRES, ValidEntry(Units.StatePRES, PressureUnitCount));
  SetGadgetState(GadUnitMSLP, ValidEntry(Units.StateMSLP, PressureUnitCount));
  SetGadgetState(GadUnitALT, ValidEntry(Units.StateALT, AltitudeUnitCount));
}

void RefreshEnvironmentDialog() {
  // Reconciles first, so the three values written next already agree, using the pressure
  // selector's unit.
  ReconcileEnvironment(Selection(GadUnitPRES));
  SetGadgetText(GadTemperature, TemperatureFieldText(Cond.TMP, Selection(GadUnitTMP)));
  SetGadgetText(GadAltitude, AltitudeFieldText(Cond.ALT, Selection(GadUnitALT)));
  SetGadgetText(GadSeaLevelPressure, PressureFieldText(Cond.MSLP, Selection(GadUnitMSLP)));
  SetGadgetText(GadStationPressure, PressureFieldText(Cond.PRES, Selection(GadUnitPRES)));
  SetGadgetText(GadHumidity, HumidityFieldText(Cond.HUMID));
  SetGadgetText(GadEnvDensityLine, EnvironmentDensityText(DisplayOptions.ShowMetric));
}

void OpenEnvironmentWindow() {
  if (!WindowExists(EnvironmentWindow)) BuildEnvironmentDialog();
  ShowToolWindow(EnvironmentWindow);
  // The selectors are set from Units before the Entry snapshot, so Reject brings back these
  // states.
  SetGadgetState(GadUnitTMP, ValidEntry(Units.StateTMP, TemperatureUnitCount));
  SetGadgetState(GadUnitPRES, ValidEntry(Units.StatePRES, PressureUnitCount));
  SetGadgetState(GadUnitMSLP, ValidEntry(Units.StateMSLP, PressureUnitCount));
  SetGadgetState(GadUnitALT, ValidEntry(Units.StateALT, AltitudeUnitCount));
  // The selector slots start at zero and are filled by the loop that follows from the gadgets just
  // set.
  Entry = {Cond.TMP, Cond.PRES, Cond.MSLP, Cond.ALT, Cond.HUMID, {}};
  for (int i = 0; i < 4; ++i) Entry.selectors[i] = Selection(Selectors[i]);
  EnvPrev = {Cond.TMP, Cond.PRES, Cond.MSLP, Cond.ALT, Cond.HUMID};
  RefreshEnvironmentDialog();
  SetWindowToolTips();
  SetGadgetColor(GadEnvDensityLine, GadgetFrontColour, DisplayOptions.LABFGC);
  ActivateGadget(GadTemperature);
}

bool HandleEnvironmentEvent(int kind) { return HandleEvent(kind) == Closed; }

void RunEnvironmentLoop() {
  while (!HandleEnvironmentEvent(WaitForEvent(-1))) {  // blocks until the next event
  }
  // Runs after every way the loop can end: Accept, Reject, Escape or the close box.
  CloseEnvironmentWindow();
}

void EnvironmentDialog() {
  OpenEnvironmentWindow();
  RunEnvironmentLoop();
}
