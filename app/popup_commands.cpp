#include "app/popup_commands.h"

#include <cmath>
#include <cstdint>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/tooltips.h"
#include "engine/drag.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/zero_search.h"
#include "data/options.h"
#include "data/preferences.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"

namespace {

// An item that stores a value (internal units) in a real of the setup or conditions.
struct PresetItem {
  int item;
  float* field;
  float value;
};

// Sight heights (in), wind speeds (mph) and click sizes (clicks per MoA).
const PresetItem* Presets(int& count) {
  static const PresetItem presets[] = {
      {619, &Setup.SH, 1.25f}, {620, &Setup.SH, 1.5f}, {621, &Setup.SH, 1.75f}, {622, &Setup.SH, 2.0f},
      {623, &Setup.SH, 2.25f}, {624, &Setup.SH, 2.5f}, {625, &Setup.SH, 2.75f}, {626, &Setup.SH, 3.0f},
      {662, &Cond.WS, 0.0f},   {663, &Cond.WS, 2.0f},  {664, &Cond.WS, 5.0f},   {665, &Cond.WS, 10.0f},
      {666, &Cond.WS, 14.0f},  {667, &Cond.WS, 21.0f}, {668, &Cond.WS, 28.0f},  {669, &Cond.WS, 34.0f},
      {670, &Cond.WS, 42.0f},  {671, &Cond.WS, 50.0f}, {672, &Cond.WS, 60.0f},
      {638, &Setup.CPMOA, 1.047f}, {639, &Setup.CPMOA, 2.094f}, {640, &Setup.CPMOA, 4.188f},
      {641, &Setup.CPMOA, 8.376f}, {642, &Setup.CPMOA, 1.0f},   {643, &Setup.CPMOA, 2.0f},
      {644, &Setup.CPMOA, 4.0f},   {645, &Setup.CPMOA, 8.0f},   {646, &Setup.CPMOA, 2.908883f},
      {647, &Setup.CPMOA, 5.817766f},
  };
  count = static_cast<int>(std::size(presets));
  return presets;
}

bool PresetCommand(int item) {
  int count = 0;
  const PresetItem* presets = Presets(count);
  for (int i = 0; i < count; ++i) {
    if (presets[i].item != item) continue;
    *presets[i].field = presets[i].value;
    // the click values are worked out when they are shown
    if (presets[i].field == &Setup.CPMOA) {
      RefreshMainWindow(0);
    } else {
      RecalcPending = 1;
    }
    return true;
  }
  return false;
}

// Spreads for the stringing: a share of the current BC or muzzle velocity.
bool SpreadCommand(int item) {
  static constexpr double BcShares[] = {0.01, 0.05, 0.10, 0.15, 0.20, 0.25};
  static constexpr double MvShares[] = {0.01, 0.02, 0.03, 0.04, 0.05};
  if (item == 194) {
    Cond.BCVAR = 0.0f;
  } else if (item >= 195 && item <= 200) {
    Cond.BCVAR = static_cast<float>(static_cast<double>(Setup.BC) * BcShares[item - 195]);
  } else if (item == 202) {
    Cond.MVV = 0.0f;
  } else if (item >= 203 && item <= 207) {
    Cond.MVV = static_cast<float>(static_cast<double>(Setup.MV) * MvShares[item - 203]);
  } else {
    return false;
  }
  RecalcPending = 1;
  return true;
}

bool BcIncrementCommand(int item) {
  static constexpr float Steps[] = {0.1f, 0.01f, 0.001f, 0.0001f};
  if (item < 614 || item > 617) return false;
  // nothing is redrawn: the check mark follows at the next refresh
  AppSettings.BCIncrement = Steps[item - 614];
  return true;
}

bool ZeroCommand(int item) {
  if (item == 628) {
    Setup.IZ = 0.0f;
    Setup.ZR = Traj.MoaPeakRange;
  } else if (item == 629) {
    Setup.ZR = Setup.TR;
    // the target range is then the near or the far zero
    DisplayOptions.ShowFZR = Traj.MoaPeakRange > Setup.TR ? 0 : 1;
    ShowZeroRange();
  } else {
    return false;
  }
  RecalcPending = 1;
  return true;
}

bool DragLawBoxesCommand(int item) {
  if (item < 631 || item > 633) return false;
  for (int position = 0; position < kDragLaws; ++position) {
    const bool on = item == 631 || (item == 632 && position == DragLawToListPos(Setup.CURVE));
    Drag.displayDragLaw[position] = on ? 1 : 0;
    SetGadgetState(ChkDragLawFirst + position, on ? 1 : 0);
  }
  RefreshMainWindow(0);
  return true;
}

bool WindFromCommand(int item) {
  if (item < 649 || item > 660) return false;
  Cond.WA = (item - 649) * 30;
  RecalcPending = 1;
  return true;
}

// Mark n (1..10) of the intercept popup: the reticle mark FirstBDCDot + n - 1 covers
// the holdover at the target range.
void HoldOverWithMark(int64_t n) {
  const int64_t index = Reticle.FirstBDCDot + n - 1;
  if (index < 0 || index >= kReticleSlots || Reticle.DotArray[index] <= -99.0f) return;  // no such mark
  if (Setup.ScopeMode == 0) {
    Setup.SMAG = MagForDotIndex(index);
  } else {
    Setup.DOTS = static_cast<float>(static_cast<double>(Reticle.DotArray[index]) / kMoaPerMil);
    const float drop = -std::fabs(DotsToDrop(Setup.TR, Setup.DOTS));
    const float zero = ZeroRangeForDrop(drop);
    if (zero == -1.0f) {
      ShowMessageBox("Impossible!", "The required Zero Range cannot be\rachieved with this scope/mag/setup", 8);
    } else {
      Setup.ZR = zero;
    }
  }
  RefreshMainWindow(1);
}

bool InterceptCommand(int item) {
  if (item < 236 || item > 245) return false;
  const int64_t n = item - 235;
  if (n <= Reticle.LastBDCDot - Reticle.FirstBDCDot + 1) HoldOverWithMark(n);
  return true;
}

}  // namespace

bool HandlePopupItem(int item) {
  return SpreadCommand(item) || BcIncrementCommand(item) || PresetCommand(item) || ZeroCommand(item) ||
         DragLawBoxesCommand(item) || WindFromCommand(item) || InterceptCommand(item);
}
