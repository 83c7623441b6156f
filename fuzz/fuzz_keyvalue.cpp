// libFuzzer harness for the key = value reader, driven through its main user, the
// preferences loader. Any bytes may arrive as a preferences file: the reader must
// not crash, the guarded values must land in their ranges, the air must agree, and
// what the writer then makes must read back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/air.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "engine/state.h"
#include "engine/units.h"
#include "fuzz/fuzz_home.h"
#include "fuzz/fuzz_once.h"
#include "platform/base/files.h"

namespace {

std::string PrefsFile() { return AppPaths.PrefsFolder + PreferencesFileName; }

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckRanges() {
  Check(PanelState.PanelTab >= 0 && PanelState.PanelTab < PanelCount);
  Check(PanelState.TableType >= 0 && PanelState.TableType < TableKindCount);
  Check(PanelState.PlotType >= 0 && PanelState.PlotType < PlotKindCount);
  Check(PanelState.TableStep >= 1 && PanelState.MRStep >= 1 && PanelState.CantStep >= 1);
  Check(PanelState.RangeCardStep >= 1);
  Check(Setup.CURVE >= 0 && Setup.CURVE <= 10);
  Check(Units.StateTS >= 0 && Units.StateTS < 6);
  Check(Units.StateTINT >= 0 && Units.StateTINT <= 8);
  Check(Cond.PRES > 0 && Cond.MSLP > 0 && Cond.STARTW >= 0);
  // the station pressure, the sea-level pressure and the elevation read agree, whatever
  // the file held of them
  Check(AirAgrees());
  for (int64_t c : CustomColumns.CustomIndex) Check(c >= 0 && c < ColumnNameCount);
  Check(StatsOptions.STATS_NBINS == 8 || StatsOptions.STATS_NBINS == 16);
  Check(Setup.setupFileName.find('/') == std::string::npos);
}

std::string SaveAndRead() {
  Check(SavePreferences());
  std::string bytes;
  Check(ReadFileBytes(PrefsFile(), bytes));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHome("prefs");
  MakeFolderPath(AppPaths.PrefsFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzMeetings inputs, saved;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!FirstMeetingOfPairs(inputs, text)) return 0;
  if (!WriteFileBytes(PrefsFile(), text)) return 0;
  LoadPreferences();
  CheckRanges();
  const std::string first = SaveAndRead();
  // A saved file already shown to read back to itself needs no second look.
  if (!FirstMeeting(saved, first)) return 0;
  LoadPreferences();
  CheckRanges();
  Check(SaveAndRead() == first);
  return 0;
}
