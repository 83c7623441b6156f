// libFuzzer harness for the reticle configuration reader: any bytes as a
// configuration text must read without a crash into values the panels can use
// (finite, positive scales, indexes inside the mark arrays), and what was read must
// write and read back to the same marks.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/paths.h"
#include "data/reticle_config_file.h"
#include "data/reticle_library.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "fuzz/fuzz_home.h"
#include "fuzz/fuzz_once.h"
#include "platform/base/files.h"

namespace {

const std::string& Folder() {
  static bool made = false;
  const std::string& folder = FuzzHome("reticle");
  if (!made) {
    made = true;
    MakeFolderPath(AppPaths.ConfigFolder);
    ReticleLibrary.ReticleNames[23] = "Fuzz";
  }
  return folder;
}

void Require(bool ok) {
  if (!ok) std::abort();
}

void CheckRanges() {
  Require(std::isfinite(Setup.CMAG) && Setup.CMAG > 0.0f);
  Require(std::isfinite(Reticle.pixelsPerMoa) && Reticle.pixelsPerMoa > 0.0f);
  Require(Reticle.FirstBDCDot >= 0 && Reticle.FirstBDCDot < kReticleSlots);
  Require(Reticle.LastBDCDot >= 0 && Reticle.LastBDCDot < kReticleSlots);
  Require(Reticle.Mdots >= 4 && Reticle.Mdots % 2 == 0);
  Require(Setup.ReticleType >= 0 && Setup.ReticleType <= 2);
  for (float v : Reticle.DotArray) Require(std::isfinite(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzMeetings inputs, written;
  Folder();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!FirstMeetingOfPairs(inputs, text)) return 0;
  const std::string path = AppPaths.ConfigFolder + "Fuzz.txt";
  if (!WriteFileBytes(path, text)) return 0;
  Reticle = DefaultReticleConfig;
  if (!LoadReticleConfig(23)) return 0;
  CheckRanges();
  const ReticleConfig read = Reticle;
  if (!WriteReticleConfig(23)) return 0;
  // What follows depends on the written text and the marks it was written from alone.
  std::string writtenText;
  Require(ReadFileBytes(path, writtenText));
  writtenText.append(reinterpret_cast<const char*>(read.DotArray), sizeof read.DotArray);
  if (!FirstMeeting(written, writtenText)) return 0;
  Reticle = DefaultReticleConfig;
  Require(LoadReticleConfig(23));
  CheckRanges();
  // Marks are written with 4 decimals: they come back within half a unit of the
  // last decimal and the single-precision step.
  for (int i = 0; i < ReticleMarksInUse(); ++i) {
    const double before = read.DotArray[i];
    Require(std::fabs(static_cast<double>(Reticle.DotArray[i]) - before) <= 0.00006 + std::fabs(before) * 1.2e-7);
  }
  return 0;
}
