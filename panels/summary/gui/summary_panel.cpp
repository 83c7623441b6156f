#include "panels/summary/gui/summary_panel.h"

#include <string>
#include <utility>
#include <vector>

#include "app/input_fields.h"
#include "app/main_window.h"
#include "app/services.h"
#include "app/version_check.h"
#include "data/options.h"
#include "engine/units.h"
#include "panels/summary/summary_text.h"
#include "panels/tables/gui/tables_panel.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"

namespace {

// The Environment window's pressure selectors.
constexpr int SelPressure = 292;
constexpr int SelMslp = 856;

constexpr int ProbeWindow = 53;      // the main window carries the probe's timer
constexpr int SummaryProbeTimer = 1;  // timer 0 is the blocking probe's
constexpr int SummaryProbeTickMs = 250;
constexpr int64_t NeverProbed = -1;
int64_t LastProbeStart = NeverProbed;

// A field's text when the input panel is there.
void ReadField(int gadget, std::string& text) {
  if (GadgetExists(gadget)) text = GetGadgetText(gadget);
}

// A selector's selected entry when the selector is there and has one.
void ReadSelector(int gadget, std::string& text) {
  if (!GadgetExists(gadget)) return;
  const int entry = GetGadgetState(gadget);
  if (entry >= 0 && entry < CountGadgetItems(gadget)) text = GetGadgetItemText(gadget, entry);
}

// What the input panel shows, else the same made from the records.
SummaryPanelTexts ReadPanelTexts() {
  SummaryPanelTexts t = SummaryPanelTextsFromState();
  if (GadgetExists(GadKE)) t.muzzleEnergyFtLbf = MuzzleEnergy;  // as the input panel holds it
  const std::pair<int, std::string*> fields[] = {
      {GadMV, &t.muzzleVelocity}, {GadSH, &t.sightHeight}, {GadKE, &t.muzzleEnergy},
      {GadCalMag, &t.calibrationMag}, {GadSetMag, &t.setMag}, {GadWT, &t.weight},
      {GadCAL, &t.calibre}, {GadClick, &t.clickSize}, {GadWS, &t.windSpeed}, {GadSB, &t.sightBase}};
  for (const auto& [gadget, text] : fields) ReadField(gadget, *text);
  const std::pair<int, std::string*> selectors[] = {
      {SelMV, &t.velocityUnit}, {SelSH, &t.lengthUnit}, {SelTR, &t.rangeUnit}, {SelWS, &t.windUnit},
      {SelSB, &t.sightBaseUnit}, {SelClick, &t.clickUnit}, {SelWT, &t.weightUnit}, {SelCAL, &t.calibreUnit},
      {SelIZ, &t.impactZoneUnit}, {SelKE, &t.energyUnit}, {SelPressure, &t.pressureUnit},
      {SelMslp, &t.mslpUnit}};
  for (const auto& [gadget, text] : selectors) ReadSelector(gadget, *text);
  return t;
}

std::vector<std::string> ListLines() {
  std::vector<std::string> lines;
  const int count = CountGadgetItems(GadgetSummaryList);
  for (int i = 0; i < count; ++i) lines.push_back(GetGadgetItemText(GadgetSummaryList, i));
  return lines;
}

// The Internet row of a shown report takes the probe's new result.
void ShowProbeResult() {
  if (PanelState.PanelTab != 10 || !GadgetExists(GadgetSummaryList)) return;
  const std::string connected = SummaryInternetLine(true);
  const std::string notConnected = SummaryInternetLine(false);
  const int count = CountGadgetItems(GadgetSummaryList);
  for (int i = 0; i < count; ++i) {
    const std::string row = GetGadgetItemText(GadgetSummaryList, i);
    if (row != connected && row != notConnected) continue;
    SetGadgetItemText(GadgetSummaryList, i, SummaryInternetLine(InternetConnected != 0));
    return;
  }
}

void ProbeTick() {
  if (CurrentEventWindow() != ProbeWindow || CurrentEventTimer() != SummaryProbeTimer) return;
  if (BackgroundProbeRunning() && !CollectBackgroundProbe()) return;
  StopWindowTimer(ProbeWindow, SummaryProbeTimer);
  ShowProbeResult();
}

// The report never waits for the network: it shows the last result, and while it is
// shown asks again at most once a minute; the row follows when the answer comes.
void RefreshProbe() {
  if (BackgroundProbeRunning()) CollectBackgroundProbe();
  const int64_t now = MillisecondsElapsed();
  if (BackgroundProbeRunning()) return;
  if (LastProbeStart != NeverProbed && now - LastProbeStart < SummaryProbeEveryMs) return;
  if (!StartProbeInBackground()) return;
  LastProbeStart = now;
  if (!WindowExists(ProbeWindow)) return;
  UnbindEventCallback(TimerEvent, ProbeTick, ProbeWindow);
  BindEventCallback(TimerEvent, ProbeTick, ProbeWindow);
  StartWindowTimer(ProbeWindow, SummaryProbeTimer, SummaryProbeTickMs);
}

}  // namespace

void ForgetSummaryProbe() { LastProbeStart = NeverProbed; }

void BuildSummaryPanel() {
  UpdateUnitFactors();
  BuildPopupFromEntries(SummaryMenuNumber, SummaryMenuEntries());
  RefreshProbe();
  SummaryFacts facts = GatherSummaryFacts(DisplayOptions.LongSummary == 1);
  facts.internetConnected = InternetConnected != 0;
  const std::vector<std::string> lines = BuildSummaryLines(ReadPanelTexts(), facts);
  ClearGadgetItems(GadgetSummaryList);
  for (const std::string& line : lines) AddGadgetItem(GadgetSummaryList, -1, line);
}

int SaveSummaryText(const std::string& path) {
  if (path.empty()) return 0;
  if (!SaveExportText(path, SummaryFileBytes(ListLines()), "Summary File:", "Could not be written:\r" + path))
    return 0;
  ShowMessageBox("Summary File:", SavedAsText(path));
  return 1;
}

void PrintSummary() {
  PrintPlannedLines([](double width, double height) { return PlanSummaryPrint(ListLines(), width, height); });
}
