// Runs tolv-solve as a user runs it and writes the engine's solution in its format, so
// that a test can compare the two line by line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/accessors.h"
#include "engine/state.h"
#include "engine/trajectory.h"

struct SolveRun {
  int status = -1;
  std::vector<std::string> rows;     // the CSV rows after the header
  std::vector<std::string> derived;  // the "# name=value" lines
};

// Everything tolv-solve with HOME set to home prints on standard output (standard error
// is dropped); status receives its wait status. With redirect " 2>&1 >/dev/null": what
// it prints on standard error.
inline std::string RunSolveText(const std::string& home, const std::string& args, int& status,
                                const char* redirect = " 2>/dev/null") {
  const std::string command = "HOME='" + home + "' '" TOLV_SOLVE_PATH "' " + args + redirect;
  std::string out;
  status = -1;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  status = pclose(pipe);
  return out;
}

inline SolveRun RunSolve(const std::string& home, const std::string& args) {
  SolveRun run;
  const std::string out = RunSolveText(home, args, run.status);
  size_t at = out.find('\n');  // after the header
  while (at != std::string::npos && at + 1 < out.size()) {
    const size_t end = out.find('\n', at + 1);
    const std::string line = out.substr(at + 1, end - at - 1);
    if (!line.empty()) (line[0] == '#' ? run.derived : run.rows).push_back(line);
    at = end;
  }
  return run;
}

// The solution in Traj as the command's rows, every yard, read as the window reads a
// range (the last valid yard reads the yard before it): the wind and spin drifts with
// the window's sign.
inline std::vector<std::string> SolutionRows() {
  std::vector<std::string> rows;
  const TrajectoryResults& t = Traj;
  auto shown = [](float drift) { return drift == 0.0f ? 0.0f : -drift; };
  for (int64_t yd = 0; yd <= t.MaxValidRange; ++yd) {
    const float r = static_cast<float>(yd);
    const float v = VelocityAt(r);
    char row[256];
    std::snprintf(row, sizeof row, "%lld,%.3f,%.3f,%.2f,%.4f,%.3f,%.3f,%.3f", static_cast<long long>(yd), PoIAt(r),
                  HeightAt(r), v, TimeAt(r), EnergyFtLbf(v, ::Setup.WT), shown(WindDriftAt(r)),
                  shown(t.TrajSpinDrift[yd]));
    rows.push_back(row);
  }
  return rows;
}

// The derived ranges in Traj as the command's "#" lines.
inline std::vector<std::string> SolutionDerivedLines() {
  const TrajectoryResults& t = Traj;
  const struct {
    const char* format;
    double value;
  } lines[] = {
      {"# near_zero=%.3f", t.NearZeroRange}, {"# far_zero=%.3f", t.FarZeroRange},
      {"# apogee_range=%.3f", t.ApogeeRange}, {"# apogee_height=%.4f", t.ApogeeHeight},
      {"# near_pbr=%.3f", t.NearPbr},         {"# far_pbr=%.3f", t.FarPbr},
      {"# max_valid_range=%.0f", static_cast<double>(t.MaxValidRange)},
      {"# launch_angle_moa=%.4f", t.LaunchAngleMoA},
  };
  std::vector<std::string> out;
  for (const auto& l : lines) {
    char text[128];
    std::snprintf(text, sizeof text, l.format, l.value);
    out.push_back(text);
  }
  return out;
}
