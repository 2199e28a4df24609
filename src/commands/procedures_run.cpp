// The Run command, Clear Data and the power-curve routines as procedures of the add-in: the
// menu items and the `velantis run` / `velantis clear` subcommands reach them by name.

#include "addin/addin_procedures.h"
#include "host/files/folders.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/files/settings_store.h"
#include "host/text/vb_text.h"
#include "host/ui/ui.h"
#include "results/input/input_power_curve.h"
#include "results/input/input_run_preparation.h"
#include "run/run_analysis.h"
#include "results/run_state.h"

namespace velantis {
namespace {

CommandOutcome StartRun(AddinContext& ctx, bool greek) {
  std::string refused;
  if (!Folders::EnsureWorkingFolder(&refused)) {
    ctx.ui().Message(refused, "Velantis", MsgIcon::Critical);
    return CommandOutcome::Stopped;
  }
  RunState state;
  const RunFolders folders{Folders::WorkingFolder(), Folders::LibraryFolder()};
  const RunOutcome outcome = greek ? RunWithGreekResults(ctx.app, ctx.settings, state, folders)
                                   : RunWithEnglishResults(ctx.app, ctx.settings, state, folders);
  ctx.kept_log = state.KeptLogFile;
  if (!outcome.completed) return CommandOutcome::Stopped;
  ctx.failed_steps = state.FailedSteps;
  return state.FailedSteps.empty() ? CommandOutcome::Done : CommandOutcome::DoneWithFailedSteps;
}

CommandOutcome RunEnglishEntry(AddinContext& ctx) { return StartRun(ctx, false); }
CommandOutcome RunGreekEntry(AddinContext& ctx) { return StartRun(ctx, true); }

CommandOutcome ClearDataEntry(AddinContext& ctx) {
  return ClearResultSheets(ctx.app) ? CommandOutcome::Done : CommandOutcome::Stopped;
}

// The power-curve routines read the list of Input and the curves of PowerCurve: a workbook
// without either (renamed or deleted) stops with its name.
bool HasPowerCurveSheets(AddinContext& ctx) {
  Workbook* wb = ctx.app.ActiveWorkbook();
  if (wb == nullptr) return false;
  const std::string missing = PowerCurveSheetsMissing(*wb);
  if (missing.empty()) return true;
  ctx.ui().Message(missing, "Velantis", MsgIcon::Critical);
  return false;
}

CommandOutcome ReadPowerCurveEntry(AddinContext& ctx) {
  if (!HasPowerCurveSheets(ctx)) return CommandOutcome::Stopped;
  RunState state;
  ReadPowerCurve(ctx.app, state);
  return CommandOutcome::Done;
}

CommandOutcome PreparePowerCurveListEntry(AddinContext& ctx) {
  if (!HasPowerCurveSheets(ctx)) return CommandOutcome::Stopped;
  PreparePowerCurveList(ctx.app);
  return CommandOutcome::Done;
}

const ProcedureRegistration kRunEnglish("RunWithEnglishResults", &RunEnglishEntry);
const ProcedureRegistration kRunGreek("RunWithGreekResults", &RunGreekEntry);
const ProcedureRegistration kClearData("ClearResultSheets", &ClearDataEntry);
const ProcedureRegistration kReadPowerCurve("ReadPowerCurve", &ReadPowerCurveEntry);
const ProcedureRegistration kPreparePowerCurveList("PreparePowerCurveList", &PreparePowerCurveListEntry);

}  // namespace
}  // namespace velantis
