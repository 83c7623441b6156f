#include "tools/bc_calculator/gui/bc_calculator_window.h"

#include <string>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/services.h"
#include "app/tool_window.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/bc_solve.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "tools/environment/environment_texts.h"
#include "tools/environment/gui/environment_window.h"
#include "tools/projectile_select/projectile_list.h"

namespace {

constexpr int Width = 560, Height = 380, HalfWidth = 280;
constexpr int WindowSlot = 4;
constexpr int ImgValueCatcher = 328;
constexpr int FontBigValue = 21;  // Helvetica 30
constexpr int FontPanelValue = 20;  // Helvetica 20
constexpr int FontPlusMinus = 10;  // Courier New 14 bold
constexpr int64_t Red = 255;

// Decided once per opening: the PoI method needs a target range past 1.25 x far zero.
bool PoIAvailable = false;

enum Outcome { KeepGoing, Closing };

float SoundSpeed() { return SpeedOfSound(Cond.TMP); }

int64_t Entry(int selector) { return GadgetExists(selector) ? GetGadgetState(selector) : 0; }

// The field and unit selector of each method.
struct MethodGadgets {
  int field, unit;
};
MethodGadgets GadgetsOf(int64_t method) {
  switch (method) {
    case BcMethodPoI: return {BcPoIField, BcPoIUnit};
    case BcMethodDrop: return {BcDropField, BcDropUnit};
    case BcMethodTime: return {BcTimeField, BcTimeUnit};
    default: return {BcVelocityField, BcVelocityUnit};
  }
}

int64_t MethodOfField(int field) {
  switch (field) {
    case BcPoIField: return BcMethodPoI;
    case BcVelocityField: return BcMethodVelocity;
    case BcDropField: return BcMethodDrop;
    case BcTimeField: return BcMethodTime;
    default: return 0;
  }
}

// The text typed into a method's field, in the unit of its selector.
void ReadMethodField(int64_t method, const std::string& typed) {
  *BcMethodQuantity(method) = BcTypedToInternal(method, typed, Entry(GadgetsOf(method).unit), Setup.MV,
                                                SoundSpeed());
  BcCalc.BcMethod = method;
}

// taken as the preferences hold it, so that the confidence shown is the one a start shows
void ReadChronographError(const std::string& typed) { Cond.TOL = AsStored(&Cond.TOL, ChronographErrorOf(typed)); }

std::string TextOf(int gadget) { return GadgetExists(gadget) ? GetGadgetText(gadget) : std::string(); }

// The selected entry of one of the Environment window's unit selectors; the record's
// while the window is not built.
int64_t EnvironmentUnit(int selector, int64_t recordValue) {
  return GadgetExists(selector) ? GetGadgetState(selector) : recordValue;
}

// The texts the method description quotes, as the windows show them now.
BcDescriptionTexts DescriptionTexts() {
  BcDescriptionTexts t;
  t.mv = TextOf(GadMV), t.mvUnit = TextOf(SelMV), t.tr = TextOf(GadTR), t.trUnit = TextOf(SelTR);
  t.zr = TextOf(GadZR), t.zrUnit = TextOf(SelZR), t.sh = TextOf(GadSH), t.shUnit = TextOf(SelSH);
  t.mvUnitEntry = Entry(SelMV);
  t.velocityFactor = UnitFactors.VelocityUnit;
  const EnvironmentTexts env = EnvironmentFieldTexts(EnvironmentUnit(GadUnitTMP, Units.StateTMP),
                                                     EnvironmentUnit(GadUnitPRES, Units.StatePRES));
  t.temperature = env.temperature, t.temperatureUnit = env.temperatureUnit;
  t.pressure = env.pressure, t.pressureUnit = env.pressureUnit, t.humidity = env.humidity;
  return t;
}

void TakeTrajectoryValues() {
  BcCalc.BcTime = TimeAt(Setup.TR);
  BcCalc.BcVelocity = VelocityAt(Setup.TR);
  BcCalc.BcDrop = HeightAt(Setup.TR);
  BcCalc.BcPoI = PoIAt(Setup.TR);
}

void SetChanged(bool changed) { SetWindowEditedMark(BcWindow, changed); }

// On opening: the PoI method's field and note, by the target range.
void ShowPoIAvailability() {
  PoIAvailable = BcPoIMethodAvailable(Setup.TR, Traj.FarZeroRange);
  DisableGadget(BcPoIField, !PoIAvailable);
  const std::string unit = TextOf(SelTR);
  SetGadgetText(BcPoINoteLabel, BcPoINote(PoIAvailable, Traj.FarZeroRange, UnitFactors.RangeUnit, unit));
  GadgetToolTip(BcPoINoteLabel, BcPoINoteTip(PoIAvailable));  // shown even while tool tips are off
  for (int g : {BcPoINoteLabel, BcPoICaption, BcPoIField}) SetGadgetColor(g, GadgetFrontColour, PoIAvailable ? -1 : Red);
}

void SetWindowToolTips() {
  SetToolTip(BcCancelButton, "Discard any changes and close");
  SetToolTip(BcAcceptButton, "Update with new BC value and close");
  SetToolTip(BcConfidenceButton, "Hide/Show confidence panel");
  SetToolTip(BcResetButton, "Reset");
  SetToolTip(BcValueLabel, "Naïve/calculated BC value. Double-Click or click 'Accept' button to accept");
  SetToolTip(BcPoIUnit, "Unit: Inch, cm or mm");
  SetToolTip(BcDropUnit, "Unit: Inch, cm or mm");
  SetToolTip(BcTimeUnit, "Unit: Second or millisecond");
  SetToolTip(BcVelocityUnit, "Unit: ft/s, m/s or Mach");
  SetToolTip(BcChronographField, "Chronograph Error Bound: ±5%");
  SetToolTip(BcMaxLabel333, "Maximum BC value");
  SetToolTip(BcMeanLabel334, "Average/mean BC value");
  SetToolTip(BcNaiveLabel335, "Naïve/calculated BC value");
  SetToolTip(BcMinLabel336, "Minimum BC value.");
  SetToolTip(BcDescriptionLabel, "BC values with reference to the " + DragLawShortName(Setup.CURVE) + " Drag Law");
}

// Return in a measurement field: solve its method from the typed text; a refused value
// is thrown away (false).
bool SolveField(int64_t method, const std::string& typed) {
  float* quantity = BcMethodQuantity(method);
  const float kept = *quantity;
  BcPrevValue = BcCalc.BcCalculated;
  ReadMethodField(method, typed);
  const float result = SolveBcOfMethod(method);
  if (result == kBcNeedsLower || result == kBcNeedsHigher) {
    BcCalc.BcCalculated = BcPrevValue;
    *quantity = kept;
    ShowMessageBox(BcImpossibleTitle, BcImpossibleText(result), 0);
    RefreshBcCalculator();
    return false;
  }
  BcCalc.BcCalculated = result;
  Setup.BC = result;
  RecomputeOtherBcQuantities(method);
  SetChanged(true);
  RefreshBcCalculator();
  return true;
}

// Commits a measurement or the chronograph field; false when its value was refused. A
// field nobody typed in hands over no text, whichever way it is left: it shows a result
// rounded in its unit, and solving from that text would move the BC.
bool CommitField(int field) {
  std::string typed;
  if (!TypedGadgetText(field, typed)) return true;
  const int64_t method = MethodOfField(field);
  if (method != 0) return SolveField(method, typed);
  if (field == BcChronographField) {
    ReadChronographError(typed);
    RefreshBcCalculator();
    ComputeBcConfidence();
  }
  return true;
}

// A field left by Tab or the mouse holding typed text is committed as Return commits
// it; the refresh puts the focus into the method's field, so it goes back to where the
// user put it.
void TakeLeftField(int field) {
  const int to = FocusedGadget(BcWindow);
  CommitField(field);
  if (to >= 0 && to != field) ActivateGadget(to);
}

// Accept takes a value still standing typed in the focused field first; a refused one
// keeps the window open with its message said.
bool TypedValueTaken() {
  const int field = FocusedFieldWithTypedText(BcWindow);
  return field < 0 || CommitField(field);
}

void Reset() {
  Setup.BC = BcCalc.BcAtEntry;
  SolveTrajectory(0.0f);
  TakeTrajectoryValues();
  BcCalc.BcCalculated = BcCalc.BcAtEntry;
  BcCalc.BcMethod = BcMethodVelocity;
  SetChanged(false);
  RefreshBcCalculator();
}

void Dismiss() {
  Setup.BC = BcCalc.BcAtEntry;
  SetChanged(false);
}

Outcome HandleGadget(int gadget, int subKind) {
  switch (gadget) {
    case BcCancelButton: Dismiss(); return Closing;
    case BcAcceptButton:
      if (!TypedValueTaken()) return KeepGoing;
      Setup.BC = BcCalc.BcCalculated;
      SetChanged(true);
      return Closing;
    case BcValueCatcher:
      if (subKind != LeftDoubleClick || !(BcCalc.BcCalculated > 0.0f)) return KeepGoing;
      if (!TypedValueTaken()) return KeepGoing;
      Setup.BC = BcCalc.BcCalculated;
      return Closing;
    case BcConfidenceButton:
      DisplayOptions.ShowConfidence = DisplayOptions.ShowConfidence != 0 ? 0 : 1;
      SetBcConfidencePanel();
      return KeepGoing;
    case BcResetButton: Reset(); return KeepGoing;
    case BcPoIUnit: case BcVelocityUnit: case BcDropUnit: case BcTimeUnit: RefreshBcCalculator(); return KeepGoing;
    default: return KeepGoing;
  }
}

Outcome HandleEvent(int kind) {
  if (CurrentEventWindow() != BcWindow) return KeepGoing;
  const int left = FieldLeftWithTypedText(BcWindow, kind);
  if (left >= 0) {
    TakeLeftField(left);
    return KeepGoing;
  }
  switch (kind) {
    case CloseWindowEvent: Dismiss(); return Closing;
    case MenuEvent:
      if (CurrentEventMenuItem() == BcShortcutEscape) {
        Dismiss();
        return Closing;
      }
      if (CurrentEventMenuItem() == BcShortcutReturn) CommitField(FocusedGadget(BcWindow));
      return KeepGoing;
    case GadgetEvent: return HandleGadget(CurrentEventGadget(), CurrentEventSubKind());
    default: return KeepGoing;
  }
}

// A measurement or chronograph field that loses the focus recomputes the panel at once;
// typed text in it is taken by its EditedTextLeft event in the loop.
void FieldLostFocus() { ComputeBcConfidence(); }

void AddUnitSelector(int gadget, int x, int y, int width, std::initializer_list<const char*> items) {
  CreateGadget(ComboBoxGadget, gadget, x, y, width, 25);
  for (const char* item : items) AddGadgetItem(gadget, -1, item);
  SetGadgetState(gadget, 0);
}

void AddPanelLabel(int gadget, int y, const std::string& text) {
  AddLabel(gadget, 315, y, 210, 40, text);
  SetGadgetFont(gadget, FontHandle(FontPanelValue));
}

void AddMeasurementGadgets() {
  AddLabel(BcPoICaption, 20, 10, 100, 40, "PoI @ Target\r\n(∆PoI method)");
  AddFramedInput(BcPoIField, 30, 50, 80, 25, FormatReal(BcCalc.BcPoI, 2));
  AddUnitSelector(BcPoIUnit, 30, 77, 80, {"Inch", "cm", "mm"});
  AddLabel(BcVelocityCaption, 160, 10, 100, 40, "Target Velocity\r\n(∆V method)");
  AddFramedInput(BcVelocityField, 170, 50, 80, 25, FormatReal(BcCalc.BcVelocity, 1));
  AddUnitSelector(BcVelocityUnit, 170, 77, 80, {"Ft/s", "m/s", "Mach"});
  AddLabel(BcDropCaption, 20, 127, 100, 40, "Drop @ Target\r\n(∆D method)");
  AddFramedInput(BcDropField, 30, 167, 80, 25, FormatReal(BcCalc.BcDrop, 2));
  AddUnitSelector(BcDropUnit, 30, 194, 80, {"Inch", "cm", "mm"});
  AddLabel(BcTimeCaption, 160, 127, 100, 40, "Elapsed Time\r\n(∆T method)");
  AddFramedInput(BcTimeField, 160, 167, 100, 25, FormatReal(BcCalc.BcTime, 4));
  AddUnitSelector(BcTimeUnit, 160, 193, 100, {"Second", "mSec"});
}

void AddValueAndButtons() {
  AddLabel(BcTitleLabel, 0, 231, 280, 20, "Ballistic Coefficient");
  AddLabel(BcValueLabel, 0, 251, 280, 40, FormatReal(BcCalc.BcCalculated, 4));
  SetGadgetFont(BcValueLabel, FontHandle(FontBigValue));
  SetGadgetColor(BcValueLabel, GadgetFrontColour, DisplayOptions.LABFGC);
  if (NewImage(ImgValueCatcher, 280, 40, 32, ImageTransparent) >= 0) {
    CreateGadget(ImageGadget, BcValueCatcher, 0, 251, 280, 40);
    SetGadgetState(BcValueCatcher, ImageHandle(ImgValueCatcher));
  }
  AddLabel(BcPoINoteLabel, 5, 296, 270, 40, "");
  CreateGadget(ButtonGadget, BcCancelButton, 5, 345, 80, 25, "Cancel");
  CreateGadget(ButtonGadget, BcConfidenceButton, 90, 345, 40, 25, ">");
  CreateGadget(ButtonGadget, BcResetButton, 145, 345, 40, 25, "▲");
  CreateGadget(ButtonGadget, BcAcceptButton, 195, 345, 80, 25, "Accept");
}

void AddConfidenceGadgets() {
  AddLabel(BcChronographCaption, 370, 10, 100, 40, "Chronograph\r\nMaximum Error");
  AddFramedInput(BcChronographField, 380, 50, 80, 25, FormatReal(Cond.TOL, 1));
  AddLabel(BcPlusMinusLabel, 360, 54, 20, 30, "±");
  SetGadgetFont(BcPlusMinusLabel, FontHandle(FontPlusMinus));
  AddPanelLabel(BcMaxLabel333, 97, " Max. BC: 0.0000");
  AddPanelLabel(BcMeanLabel334, 147, " Mean BC: 0.0000");
  AddPanelLabel(BcNaiveLabel335, 197, "Naïve BC: 0.0000");
  AddPanelLabel(BcMinLabel336, 247, "  Min. BC: 0.0000");
  AddLabel(BcDescriptionLabel, 280, 292, 280, 100, "");
}

void CloseBcCalculator() {
  const bool changed = WindowEditedMark(BcWindow);
  HideToolWindow(BcWindow, WindowSlot);
  if (!changed) return;
  RefreshMainWindow(1);
  UpdateProjectileDbFromSetup();
}

}  // namespace

void BuildBcCalculatorDialog() {
  if (NewToolWindow(BcWindow, WindowSlot, Width, Height, "BC Calculator") < 0) return;
  AddKeyShortcut(BcWindow, KeyReturn, BcShortcutReturn);
  AddKeyShortcut(BcWindow, KeyEscape, BcShortcutEscape);
  CreateGadget(ContainerGadget, BcContainer, 0, 0, Width, Height);
  AddMeasurementGadgets();
  AddValueAndButtons();
  AddConfidenceGadgets();
  EndGadgetContainer();
  for (int field : {BcPoIField, BcVelocityField, BcChronographField, BcTimeField, BcDropField})
    BindGadgetCallback(field, LostFocus, FieldLostFocus);
}

void OpenBcCalculator() {
  if (!WindowExists(BcWindow)) BuildBcCalculatorDialog();
  if (!WindowExists(BcWindow)) return;
  SetBcConfidencePanel();
  const struct {
    int selector;
    int64_t entry;
  } units[] = {{BcDropUnit, Units.StateDROP}, {BcPoIUnit, Units.StatePOI}, {BcVelocityUnit, Units.StateTV},
               {BcTimeUnit, Units.StateET}};
  for (const auto& u : units) SetGadgetState(u.selector, u.entry >= 0 && u.entry < CountGadgetItems(u.selector) ? u.entry : 0);
  SetWindowToolTips();
  ActivateGadget(BcConfidenceButton);
  BcCalc.BcCalculated = Setup.BC;
  BcCalc.BcAtEntry = Setup.BC;
  TakeTrajectoryValues();
  SetChanged(false);
  ShowPoIAvailability();
  RefreshBcCalculator();
  ShowToolWindow(BcWindow);
  SetGadgetColor(BcValueLabel, GadgetFrontColour, DisplayOptions.LABFGC);
  DisableGadget(BcChronographField, DisplayOptions.ShowConfidence == 0);
  RefreshBcCalculator();  // the focus, once the window is active
}

void RunBcCalculatorLoop() {
  if (!WindowExists(BcWindow)) return;
  while (HandleEvent(WaitForEvent(-1)) == KeepGoing) {
  }
  CloseBcCalculator();
}

void BcCalculatorDialog() {
  OpenBcCalculator();
  RunBcCalculatorLoop();
}

void RefreshBcCalculator() {
  ComputeBcConfidence();
  const float a = SoundSpeed();
  for (int64_t method : {BcMethodDrop, BcMethodPoI, BcMethodTime, BcMethodVelocity}) {
    const MethodGadgets g = GadgetsOf(method);
    SetGadgetText(g.field, BcQuantityText(method, *BcMethodQuantity(method), Entry(g.unit), a));
  }
  SetToolTip(BcVelocityField, BcVelocityTip(Entry(BcVelocityUnit), a));
  // the PoI field takes no input while the method is unavailable: the velocity field
  // takes the focus in its place
  const int64_t method = BcCalc.BcMethod == BcMethodPoI && !PoIAvailable ? BcMethodVelocity : BcCalc.BcMethod;
  ActivateGadget(GadgetsOf(method).field);
  SetGadgetText(BcValueLabel, FormatReal(BcCalc.BcCalculated, 4));
  SetGadgetText(BcChronographField, FormatReal(Cond.TOL, 1) + "%");
}

void SetBcConfidencePanel() {
  const bool shown = DisplayOptions.ShowConfidence != 0;
  DisableGadget(BcChronographField, !shown);
  ResizeWindow(BcWindow, Keep, Keep, shown ? Width : HalfWidth, GetWindowHeight(BcWindow));
  SetGadgetText(BcConfidenceButton, shown ? "<" : ">");
  if (shown) ComputeBcConfidence();
}

void ComputeBcConfidence() {
  if (DisplayOptions.ShowConfidence != 0) {
    UpdateUnitFactors();
    ComputeBcConfidenceValues();
    SetGadgetText(BcMaxLabel333, BcMaxLabel(BcCalc.BcMax));
    SetGadgetText(BcMinLabel336, BcMinLabel(BcCalc.BcMin));
    SetGadgetText(BcMeanLabel334, BcMeanLabel(BcCalc.BcMean));
    SetGadgetText(BcNaiveLabel335, BcNaiveLabel(BcCalc.BcNaive));
  }
  SetGadgetText(BcDescriptionLabel, BcMethodDescription(BcCalc.BcMethod, DescriptionTexts()));
}

