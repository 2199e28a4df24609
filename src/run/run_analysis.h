#pragma once

// The Run command: RunAnalysis and its two entry points. The driver runs the Run's 39 steps in
// their fixed order: the probe of the product workbook, the working folder, the layout check, the
// engine presence check, the settings switches, the control parameters and the clearing of old
// results, the reading and checking of the Input and PowerCurve sheets, the engine's input
// files and Settings, the engine call and the output steps.
//
// DeveloperMode is on when the settings value DeveloperMode is 1 or the environment variable
// VELANTIS_DEVELOPER is 1.

#include <filesystem>

#include "results/run_context.h"

namespace velantis {

struct RunFolders {
  std::filesystem::path working;  // the working folder of exchange files (created when missing)
  std::filesystem::path library;  // the folder of the engine library
};

// How far a run went: whether it changed the workbook (it clears the result sheets before it
// reads its inputs, so a run stopped by an input check has changed it too) and whether it ran
// to its end.
struct RunOutcome {
  bool workbook_changed = false;
  bool completed = false;
};

RunOutcome RunAnalysis(Application& app, SettingsStore& settings, RunState& state, const RunFolders& folders);
RunOutcome RunWithGreekResults(Application& app, SettingsStore& settings, RunState& state,
                               const RunFolders& folders);
RunOutcome RunWithEnglishResults(Application& app, SettingsStore& settings, RunState& state,
                                 const RunFolders& folders);

// Steps 7 to 21: reads and checks the data-file table, the constants, the output files, the
// sectors, the reference instruments, the power curve and the air density, writes vesk.ini,
// fills Settings and writes Velantis.dbg. False at a stop point (after its message).
bool ReadAndCheckInputs(const RunContext& ctx);

// The message of the layout check in the results language.
std::string VersionConflictMessage(bool greek);

}  // namespace velantis
