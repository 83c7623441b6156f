// What a start does for the reticle library: the built-in files provisioned, the
// temporaries and staging folders of interrupted saves and imports removed, the
// reticle table rebuilt from the Config folder, and the current reticle selected
// twice more (by the setup's load and once the main window is built), as the
// start-up runs them. "None" has only the 23 built-in reticles with reticle 0
// current; "25Largest" adds 25 custom reticles whose pictures are of the largest size
// taken, the last of them current, so that its picture is decoded at every selection.
// The home folder is set up once; every iteration finds it as a second start does,
// with nothing decoded yet.
// Run with --benchmark_filter=StartupReticles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/paths.h"
#include "data/reticle_files.h"
#include "data/reticle_library.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "platform/base/files.h"
#include "platform/base/png.h"

namespace {

// A reticle drawn at the largest size taken: black cross lines, a dot every 64
// pixels along them and a ring, on white.
std::string LargestReticlePicture() {
  const int side = ReticlePictureMaxSide;
  RgbaImage image = MakeRgbaImage(side, side, 255, 255, 255);
  const auto ink = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= side || y >= side) return;
    uint8_t* p = &image.pixels[(static_cast<size_t>(y) * side + static_cast<size_t>(x)) * 4];
    p[0] = p[1] = p[2] = 0;
  };
  const int c = side / 2;
  for (int i = 0; i < side; ++i)
    for (int w = -2; w <= 2; ++w) {
      ink(i, c + w);
      ink(c + w, i);
    }
  for (int at = 64; at < side; at += 64)
    for (int dy = -6; dy <= 6; ++dy)
      for (int dx = -6; dx <= 6; ++dx)
        if (dx * dx + dy * dy <= 36) {
          ink(at + dx, c + dy);
          ink(c + dx, at + dy);
        }
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int64_t r2 = int64_t{x - c} * (x - c) + int64_t{y - c} * (y - c);
      if (r2 >= int64_t{900} * 900 && r2 <= int64_t{906} * 906) ink(x, y);
    }
  std::vector<uint8_t> png;
  EncodePngMemory(image, png);
  return std::string(png.begin(), png.end());
}

std::string CustomText(const std::string& label) {
  std::string t = "MenuLabel=" + label + "\rSOURCE=bench\rReticleType=0\rCMAG=10\rpixelsPerMoa=40\r";
  for (int i = 0; i <= 20; ++i) t += "DotArray(" + std::to_string(i) + ")=" + std::to_string(10 - i) + "\r";
  return t;
}

// A private home folder, provisioned as a first start leaves it, with `custom`
// custom reticles of the largest picture.
std::string MakeHome(int custom) {
  std::string pattern = TempFolder() + "tolv-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  const std::string home = pattern + "/";
  ProvisionBuiltInFilesAt(home);
  const std::string picture = custom > 0 ? LargestReticlePicture() : std::string();
  for (int i = 1; i <= custom; ++i) {
    const std::string base = std::string("Large ") + (i < 10 ? "0" : "") + std::to_string(i);
    WriteFileBytes(AppPaths.ConfigFolder + base + ".png", picture);
    WriteFileBytes(AppPaths.ConfigFolder + base + ".txt", CustomText(base));
  }
  return home;
}

void StartupReticles(benchmark::State& state, int custom) {
  static const bool initialised = [] {
    InitStaticTables();
    return true;
  }();
  (void)initialised;
  const std::string home = MakeHome(custom);
  if (home.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const int64_t current = custom > 0 ? FirstCustomReticle + custom - 1 : 0;
  // the first rebuild brings the built-in texts into the current form, as a first start does
  Setup.RetID = current;
  RebuildReticleTable();
  const std::string currentPicture =
      AppPaths.ConfigFolder + ReticleLibrary.ReticleNames[current] + ".png";
  std::string pictureBytes;
  ReadFileBytes(currentPicture, pictureBytes);
  for (auto _ : state) {
    // a new start has nothing decoded yet: the current picture, written anew, is
    // another file for the library
    state.PauseTiming();
    WriteFileBytes(currentPicture, pictureBytes);
    state.ResumeTiming();
    ProvisionBuiltInFilesAt(home);
    RemoveStaleTemporaries();
    FinishInterruptedReticleWork();
    Setup.RetID = current;
    RebuildReticleTable();
    SelectReticle(Setup.RetID);
    SelectReticle(Setup.RetID);
    benchmark::DoNotOptimize(ImgReticle.width);
  }
  state.counters["picture_side"] = ImgReticle.width;
  state.counters["custom"] = static_cast<double>(ReticleLibrary.ReticleCount - 22);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}

}  // namespace

BENCHMARK_CAPTURE(StartupReticles, None, 0)->Name("StartupReticles/None")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(StartupReticles, 25Largest, 25)
    ->Name("StartupReticles/25Largest")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
