// What the shell calls of the display panels and tool windows. Each
// operation is defined by its panel or tool, so the shell never changes when one
// of them does.
#pragma once

#include <cstdint>
#include <string>

// ---- Tables and summary ---------------------------------------------------

// Rebuilds the Tables context menu and fills the header list 84 and the body
// list 82 with the table of TableType; refreshes the menu check marks. The
// caller lays the panel out first.
void DrawTablesPanel();
// Rebuilds the Summary context menu and fills list 95 with the report.
void BuildSummaryPanel();
// which 0: the Tables panel, 1: the auxiliary table; CSV to path, then a message.
void SaveTableCsv(const std::string& path, int which);
// which 0: the Tables panel, 1: the auxiliary table.
void PrintTable(int which);
// Writes the summary list to path; 1 when the whole file was written, else 0.
int SaveSummaryText(const std::string& path);
void PrintSummary();
// The Custom Table Columns window 487: built hidden once, shown modal.
void BuildCustomTableColumnsDialog();
void CustomTableColumnsDialog();

// ---- Plots and graphs -----------------------------------------------------

// Rebuilds the plot popups and draws the plot of PlotType on canvas 85.
void DrawPlotsPanel();
// Fills the auxiliary-table lists 392 and 393 for PlotType.
void FillAuxiliaryTable();

// ---- Reticle and scope graphics ---------------------------------------------

void DrawReticleDetailsPanel();
void DrawRangefinderPanel();
// Leaves the main solution, WS and WA as it found them.
void DrawVerticalDriftPanel();
void DrawScopeCapLabelPanel();
void DrawRangeCardPanel();
void DrawScopeTapePanel();
// Leaves the main solution as it found it.
void DrawVisualisationPanel();
// Prints or saves as PNG the picture of a panel canvas.
void PrintPanelImage(int canvas);
void SavePanelImage(int canvas);
void PrintCalibrationTarget();
// The Reverse Panel Columns window 522: built hidden once, shown modal.
void BuildRangeCardColumnsDialog();
void RangeCardColumnsDialog();
void PrintScopeTape();
void PrintScopeCapPage();
void PrintRangeCard();

// ---- Tools and editors ----------------------------------------------------

// The humidity field of the Environment window; the refresh copies its text.
constexpr int GadHumidity = 24;

void BuildEnvironmentDialog();
// Modal; refreshes the main window with recalculation when it closes.
void EnvironmentDialog();
void BuildSelectProjectileDialog();
// group 0: all calibre groups, 1..5 one group.
void ProjectileSelectWindow(int64_t group);
void BuildBcCalculatorDialog();
void BcCalculatorDialog();
void BuildCustomReticleManagerDialog();
void CustomReticleManager();
// Draws the statistics of the current samples on canvases 124 and 125.
void DrawStatisticsPanel();
void NormaliseStatsEditor();
// The analysed stretch from the text typed into the first or last item field (the shell
// hands over only a field the user typed in).
void ReadStatsFirstItem(const std::string& typed);
void ReadStatsLastItem(const std::string& typed);
void ClampStatsRange();
// Returns 1 when a file was loaded, 0 otherwise.
int OpenStatsFile();
// Writes the samples to path and says how it went; true once the file is in place,
// whose lines then become StatsFileReadings.
bool SaveStatisticsData(const std::string& path);
// Bound to the focus events of the statistics editor 130.
void StatsEditorFocusCallback();
