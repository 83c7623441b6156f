// Start of every Tables panel test: default records, the drag table, the default
// setup (a .177 pellet at 783.4 ft/s on GA2, zeroed at 30 yd, 5 mph crosswind)
// solved, unit factors set.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/options.h"
#include "data/preferences.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/tables/tables_text.h"
#include "platform/base/text.h"
#include "tests/engine/engine_fixture.h"

inline void ResetTableState() {
  PanelState = DefaultPanelState;
  DisplayOptions = DefaultDisplayOptions;
  CustomColumns = DefaultCustomColumns;
  AppSettings = DefaultAppSettings;
  ResetEngineState();
}

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTableState();
    SolveTrajectory(0.0f);
  }

  // The lines of the current table, unit factors updated first as the drawer does.
  TableLines Build() {
    UpdateUnitFactors();
    TableLines lines;
    BuildTableLines(TablePanelTextsFromState(), lines);
    return lines;
  }

  // The body lines that are range rows (not blank).
  static std::vector<std::string> Rows(const TableLines& lines) {
    std::vector<std::string> rows;
    for (const std::string& line : lines.body)
      if (!line.empty()) rows.push_back(line);
    return rows;
  }

  // The row whose range cell reads `range`.
  static std::string RowAt(const TableLines& lines, const std::string& range) {
    for (const std::string& row : Rows(lines))
      if (TextField(TrimSpaces(row) + " ", 1, " ") == range) return row;
    return "";
  }

  // Cell i (0 = range) of a row made of a range cell of rangeWidth and cells of width.
  static std::string Cell(const std::string& row, int i, int rangeWidth, int width) {
    if (i == 0) return TrimSpaces(Utf8Left(row, rangeWidth));
    return TrimSpaces(Utf8Mid(row, rangeWidth + (i - 1) * width, width));
  }

  // Digits after the decimal point of a number text (0 without a point).
  static int Decimals(const std::string& number) {
    size_t dot = number.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(number.size() - dot - 1);
  }
};
