// libFuzzer harness for the setup file reader: any bytes as a setup file must load
// into values within their limits, write back and load again without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/paths.h"
#include "fuzz/fuzz_home.h"
#include "fuzz/fuzz_once.h"
#include "data/setup_file.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/message.h"

static const std::string& WorkFolder() {
  const std::string& folder = FuzzHome("setup");
  return folder;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzMeetings inputs, written;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!FirstMeetingOfPairs(inputs, text)) return 0;
  const std::string path = WorkFolder() + "input.dat";
  if (!WriteFileBytes(path, text)) return 0;
  Setup = DefaultSetup;
  LoadSetupFromPath(path);
  if (!(Setup.MV >= 250.0f && Setup.MV <= 4000.0f) || !(Setup.BC > 0.0f) || !(Setup.CAL > 0.0f) ||
      Setup.CURVE < 0 || Setup.CURVE > 10 || Setup.RetID < 0 || Setup.RetID > 47 || Setup.ST_CPR < 16 ||
      Setup.ST_STEP < 2 || !(Setup.CMAG > 0.0f) || !(Setup.MAG > 0.0f) || !(Setup.PITCH > 0.0f)) {
    std::abort();
  }
  SetupSaveText();
  const std::string copy = WorkFolder() + "copy.dat";
  if (WriteSetupValues(copy)) {
    const SetupState first = Setup;
    // What follows depends on the written file and the two values compared alone.
    std::string copyText;
    if (!ReadFileBytes(copy, copyText)) std::abort();
    if (!FirstMeeting(written, copyText + '\n' + first.projectileName + '\n' + std::to_string(first.CURVE))) return 0;
    Setup = DefaultSetup;
    LoadSetupFromPath(copy);
    if (Setup.projectileName != first.projectileName || Setup.CURVE != first.CURVE) std::abort();
  }
  return 0;
}
