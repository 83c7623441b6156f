// The facts gathered from outside the records, and the report taken out of the
// program: the text file and the print layout.
#include <algorithm>
#include <cmath>

#include "data/paths.h"
#include "data/reticle_library.h"
#include "panels/summary/summary_text.h"
#include "platform/base/clock.h"
#include "platform/base/system.h"

namespace {

constexpr double kPrintMargin = 1.0;     // inches, left and top; kept free at the bottom too
constexpr double kPrintTextSize = 0.12;  // inches
constexpr double kPrintPitch = 0.15;     // inches, the text size x 5/4
constexpr int kPortraitLines = 66;
constexpr int kLandscapeLines = 40;

// The names (column 0) of one listing, taken out of the shared file list.
std::vector<std::string> ListedNames(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  const int64_t last = ListDirectoryFiles(folder, pattern);
  for (int64_t i = 0; i <= last && i < FileListRows; ++i) names.push_back(ReticleLibrary.FileList[i][0]);
  return names;
}

void GatherListings(SummaryFacts& f) {
  // the file list is shared scratch of the reticle library: it is handed back unchanged
  std::vector<std::string> kept;
  for (const auto& row : ReticleLibrary.FileList) kept.insert(kept.end(), std::begin(row), std::end(row));
  f.setupFiles = ListedNames(AppPaths.DataFolder, "*.dat");
  f.reticleImages = ListedNames(AppPaths.ConfigFolder, "*.png");
  size_t at = 0;
  for (auto& row : ReticleLibrary.FileList)
    for (std::string& cell : row) cell = kept[at++];
}

}  // namespace

SummaryFacts GatherSummaryFacts(bool verbose) {
  SummaryFacts f;
  f.date = FormatDateText("%dd/%mm/%yyyy", CurrentDate());
  std::copy(std::begin(TimingRecord), std::end(TimingRecord), std::begin(f.timings));
  if (!verbose) return f;
  f.userName = UserLoginName();
  f.machineName = MachineName();
  f.processorName = ProcessorName();
  f.processorCount = ProcessorCount();
  f.memoryBytes = MemoryTotalBytes();
  GatherListings(f);
  return f;
}

std::string SummaryFileBytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r";
  return out;
}

TablePrintPlan PlanSummaryPrint(const std::vector<std::string>& lines, double pageWidth, double pageHeight) {
  TablePrintPlan plan;
  plan.textSize = kPrintTextSize;
  plan.lineHeight = kPrintPitch;
  // the last line's text must end above the bottom margin
  const double room = pageHeight - 2 * kPrintMargin - kPrintTextSize;
  const double fitting = std::isfinite(room) && room >= 0 ? std::floor(room / kPrintPitch + 1e-9) + 1 : 1;
  const int most = pageWidth > pageHeight ? kLandscapeLines : kPortraitLines;
  plan.linesPerPage = static_cast<int>(std::clamp(fitting, 1.0, static_cast<double>(most)));
  int count = 0;
  double y = kPrintMargin;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (count == plan.linesPerPage) {
      ++plan.pages;
      y = kPrintMargin;
      count = 0;
    }
    if (!lines[i].empty()) plan.lines.push_back({plan.pages - 1, kPrintMargin, y, lines[i], i < 3});
    y += kPrintPitch;
    ++count;
  }
  return plan;
}
