#pragma once

// The Run from the engine call to its end: the steps the driver (RunAnalysis) calls after it
// has written the engine's input files and filled Settings. Each step works on the run state of
// the command and on the host application (workbook, status bar, dialogs through app.ui()).
//
//   step 22  AllocateStatisticsArrays      (stops: false)
//   step 23  RunComputationLibrary         (stops: false when the engine cannot be used)
//   step 24  ShowDataQualityReport
//   step 25  ReportRunError                when LibraryResult is not 0 (the run then ends)
//   step 26  TakeRunResults, WriteVersionStamps
//   step 27  ComputeUnsafeEstimates, WriteWindSummary, WriteEnergySummary
//   28..37   RunOutputSequence             (in-line tables, builders, host state, pictures)
//   step 38  ExportHourlyAverageFile
//   step 39  EraseRunLeftovers

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "results/hourly_export_file.h"

namespace velantis {

class Application;
class SettingsStore;
class Ui;
struct RunState;

// Ceiling of the memory the statistics arrays of one run may take together.
// `gr` when the results are written in Greek, else `en`.
std::string InResultsLanguage(bool greek, const std::string& en, const std::string& gr);

// A slot of the run's parameter vector as the whole number it holds.
int WholeSlot(const RunState& s, int slot);

inline constexpr std::size_t kDefaultStatisticsMemoryLimit = std::size_t{3} << 30;  // 3 GiB

// Value LibraryResult holds before the engine call, so that an engine that returns without
// setting it is not taken for a success.
inline constexpr std::int32_t kLibraryResultNotSet = -1;

// Step 22: StartYear/EndYear from the analysis period, status "Allocating memory...", every
// statistics array allocated zero-filled. Shows "Out of memory !" and returns false when the
// arrays do not fit under `limit_bytes` or the system has no memory for them.
bool AllocateStatisticsArrays(Application& app, RunState& state,
                              std::size_t limit_bytes = kDefaultStatisticsMemoryLimit);

// Step 23: status text, the engine's vesk with the 47 arguments, vesk.ini deleted when erasing,
// a short pause for the host. Returns false (after a message titled "Velantis: Critical error")
// when the engine library in `library_folder` is missing or not usable; LibraryResult then
// keeps kLibraryResultNotSet.
bool RunComputationLibrary(Application& app, RunState& state,
                           const std::filesystem::path& library_folder);

// Step 24: the engine's log (Velantis.log of the working folder) is kept beside the workbook as
// NAME.velantis.log, and the data-quality report names that file (the report is skipped in
// batch mode and when there is nothing to report).
void ShowDataQualityReport(Application& app, RunState& state);
// The report's message text naming `log`, or "" when no report is due (exposed for tests).
// `not_kept`: why the log could not be kept beside the workbook (said under its name).
std::string DataQualityReportText(const RunState& state, const std::filesystem::path& log,
                                  char decimal_separator = '.', const std::string& not_kept = {});
// Where the log of a Run of the workbook at `workbook_path` is kept (empty for a workbook never
// saved).
std::filesystem::path KeptRunLogFile(const std::string& workbook_path);
// Copies `engine_log` to KeptRunLogFile (a link under that name is replaced, never written
// through; an older copy goes when the engine wrote none) and returns the copy, or `engine_log`
// when there is no place for it. `not_kept` receives why a log the engine wrote was not kept.
std::filesystem::path KeepRunLog(const std::filesystem::path& engine_log, const std::string& workbook_path,
                                 std::string* not_kept = nullptr);

// Step 25: the message of a non-zero result code of the engine.
void ReportRunError(Ui& ui, const RunState& state, std::int32_t code);
// The message ReportRunError shows for `code` (exposed for tests).
std::string RunErrorMessage(const RunState& state, std::int32_t code);

// Step 26.
void TakeRunResults(Application& app, RunState& state);
void WriteVersionStamps(Application& app, RunState& state);
// The left page footer of the result sheets: stamped once the last of them has been rebuilt
// (after the output sequence), so that every sheet of the run carries it.
void StampRunFooters(Application& app, const RunState& state);

// Step 27 (the Results sheet).
void ComputeUnsafeEstimates(RunState& state);
void WriteWindSummary(Application& app, RunState& state);
void WriteEnergySummary(Application& app, RunState& state);

// Steps 28 to 37: in-line tables, document properties, the sheet builders in their fixed
// order, the air-density table, host state handed back, viewer and pictures, "Ready !".
void RunOutputSequence(Application& app, RunState& state);

// The single steps of the sequence (exposed for tests).
void WriteWeibullBinTable(Application& app, RunState& state);
void WriteSectorWeibullTable(Application& app, RunState& state);
void WriteSectorTurbulenceTable(Application& app, RunState& state);
void WriteDocumentProperties(Application& app, RunState& state);
void WriteAirDensityTable(Application& app, RunState& state);

// Step 38: the one-hour average export (registry value ExportAlso1hAveData).
void ExportHourlyAverageFile(Application& app, RunState& state, SettingsStore& settings);
// The hour statistics are read by the sheets and by the export only: when this run exports no
// one-hour averages (the switch as read with the inputs), they are released once the sheets are
// built, before the pictures.
void ReleaseHourlyStatisticsAfterSheets(RunState& state);

// Step 39: intermediate files deleted when erasing; result arrays and the workbook released.
void EraseRunLeftovers(RunState& state);

}  // namespace velantis
