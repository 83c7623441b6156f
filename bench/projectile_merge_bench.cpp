// Merge Database Update of a 64 MiB file, one good line and then no line end (a line
// refused once it passes the database's line limit), beside a plain read of the same
// file in the same pieces: the merge should take about the time of the read, in the
// memory of one piece. The file is sparse and in the page cache after the first pass.
// A third case merges 64 MiB of short lines that are all refused, about as many lines
// as a file of that size can hold for the merge to test one by one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/paths.h"
#include "data/projectile_db.h"
#include "data/projectile_merge.h"
#include "platform/base/files.h"
#include "platform/base/message.h"

namespace {

constexpr std::uintmax_t MergeBenchBytes = std::uintmax_t{64} << 20;

int Quiet(const std::string&, const std::string&, int) { return AnswerOk; }

// A home folder of its own with the built-in database and the two merge files,
// removed when the program ends.
struct MergeBenchHome {
  std::string folder, overlong, refused;
  MergeBenchHome() {
    std::string name = (std::filesystem::temp_directory_path() / "tolv-merge-bench-XXXXXX").string();
    if (!mkdtemp(name.data())) return;
    folder = name;
    BuildAppPaths(folder);
    MakeFolderPath(AppPaths.ProjectilesFolder);
    SetMessageBoxHook(Quiet);
    if (WriteFileBytes(folder + "/overlong.tsv", "Bench Pellet\t0.177\t8.00\t0.0200\tGA2\n")) {
      std::filesystem::resize_file(folder + "/overlong.tsv", MergeBenchBytes);
      overlong = folder + "/overlong.tsv";
    }
    const std::string line = "1\tW zero\t0.177\t0\t0.02\tGA2\n";
    std::string lines;
    while (lines.size() + line.size() <= MergeBenchBytes) lines += line;
    if (WriteFileBytes(folder + "/refused.tsv", lines)) refused = folder + "/refused.tsv";
  }
  ~MergeBenchHome() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

const MergeBenchHome& BenchHome() {
  static const MergeBenchHome home;
  return home;
}

void Merge(benchmark::State& state, const std::string& file) {
  if (file.empty()) {
    state.SkipWithError("the merge file could not be written");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(MergeProjectileDatabase(file));
    state.PauseTiming();
    ResetProjectileDb();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(MergeBenchBytes));
}

void MergeOverlongLine(benchmark::State& state) { Merge(state, BenchHome().overlong); }
void MergeRefusedLines(benchmark::State& state) { Merge(state, BenchHome().refused); }

void ReadFile(benchmark::State& state) {
  const std::string& file = BenchHome().overlong;
  if (file.empty()) {
    state.SkipWithError("the merge file could not be written");
    return;
  }
  std::string piece(MergeReadBytes, '\0');
  for (auto _ : state) {
    const int h = FileOpenPieces(file);
    while (FileReadPiece(h, piece.data(), piece.size()) > 0) benchmark::DoNotOptimize(piece.data());
    FileClose(h);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(MergeBenchBytes));
}

}  // namespace

BENCHMARK(MergeOverlongLine)->Name("Data/Merge/OverlongLine64MiB")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFile)->Name("Data/Merge/ReadOnly64MiB")->Unit(benchmark::kMillisecond);
BENCHMARK(MergeRefusedLines)->Name("Data/Merge/RefusedLines64MiB")->Unit(benchmark::kMillisecond);
