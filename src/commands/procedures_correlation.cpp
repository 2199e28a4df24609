// Calculate Correlations, Calculate SUPER Correlations and the direction selector of the
// Belvanne sheet as procedures of the add-in: the menu items, the `velantis correlate` and
// `velantis super-correlate` subcommands and the workbook's SelectDir macro reach them by name.

#include <optional>

#include "addin/addin_procedures.h"
#include "addin/connect.h"
#include "correlation/corr_calculate.h"
#include "correlation/corr_run_state.h"
#include "correlation/corr_super_run.h"
#include "host/files/folders.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/text/vb_text.h"
#include "host/ui/ui.h"
#include "results/input/input_run_preparation.h"

namespace velantis {
namespace {

// The folders of the command; nothing when its working folder is refused (after the message).
std::optional<CorrelationFolders> CommandFolders(AddinContext& ctx) {
  std::string refused;
  if (!Folders::EnsureWorkingFolder(&refused)) {
    ctx.ui().Message(refused, "Velantis", MsgIcon::Critical);
    return std::nullopt;
  }
  return CorrelationFolders{Folders::WorkingFolder(), Folders::LibraryFolder()};
}

CommandOutcome CalculateCorrelationsEntry(AddinContext& ctx) {
  const std::optional<CorrelationFolders> folders = CommandFolders(ctx);
  if (!folders) return CommandOutcome::Stopped;
  CorrelationRun run;
  const bool done = CalculateCorrelations(ctx.app, ctx.settings, *folders, ctx.connect.GreekResults, run);
  if (!done) return CommandOutcome::Stopped;
  ctx.failed_steps = run.FailedSteps;
  return run.FailedSteps.empty() ? CommandOutcome::Done : CommandOutcome::DoneWithFailedSteps;
}

CommandOutcome CalculateSuperCorrelationsEntry(AddinContext& ctx) {
  const std::optional<CorrelationFolders> folders = CommandFolders(ctx);
  if (!folders) return CommandOutcome::Stopped;
  CorrelationRun run;
  return CalculateSuperCorrelations(ctx.app, ctx.settings, *folders, run) ? CommandOutcome::Done
                                                                          : CommandOutcome::Stopped;
}

CommandOutcome ShowSelectedDirectionTableEntry(AddinContext& ctx) {
  if (Workbook* wb = ctx.app.ActiveWorkbook(); wb != nullptr && wb->FindWorksheet("Belvanne") == nullptr) {
    ctx.app.ui().Message("No direction can be chosen." + std::string(kCrLf) + kCrLf + NoSuchSheetText("Belvanne"),
                         "Velantis", MsgIcon::Critical);
    return CommandOutcome::Stopped;
  }
  if (ShowSelectedDirectionTableOfWorkbook(ctx.app)) return CommandOutcome::Done;
  ctx.app.ui().Message("The Belvanne sheet holds no correlation results to choose a direction from.",
                       "Velantis", MsgIcon::Information);
  return CommandOutcome::Stopped;
}

const ProcedureRegistration kCalculateCorrelations("CalculateCorrelations", &CalculateCorrelationsEntry);
const ProcedureRegistration kCalculateSuperCorrelations("CalculateSuperCorrelations", &CalculateSuperCorrelationsEntry);
const ProcedureRegistration kShowSelectedDirectionTable("ShowSelectedDirectionTable", &ShowSelectedDirectionTableEntry);

}  // namespace
}  // namespace velantis
