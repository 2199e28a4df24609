#pragma once

// Calculate Correlations: reads and checks the Belvanne sheet's inputs, writes Belvanne.Ini,
// calls the engine's belvanne and turns its results into the Belvanne sheet's tables, charts
// and pictures. Calculate SUPER Correlations (corr_super_run.h) shares the engine call.

#include <filesystem>

namespace velantis {

class Application;
class SettingsStore;
struct CorrelationRun;

struct CorrelationFolders {
  std::filesystem::path working;  // the working folder (created when missing)
  std::filesystem::path library;  // the folder of the engine library
};

// Runs the command on the active workbook. True when the run went through to its end (the
// workbook then holds new results); false when a check, the user or the engine stopped it,
// after the message that says why.
bool CalculateCorrelations(Application& app, SettingsStore& settings, const CorrelationFolders& folders,
                           bool greek_results, CorrelationRun& run);

// The direction selector's macro: shows the chosen direction's bin table on the Belvanne sheet
// of the active workbook. False when there is no such sheet or it holds no stored tables.
bool ShowSelectedDirectionTableOfWorkbook(Application& app);

}  // namespace velantis
