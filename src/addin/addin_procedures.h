#pragma once

// The procedures that menu items, command-line subcommands and the workbook's macros start,
// looked up by name. A menu click and the matching `velantis` subcommand go through the same
// Connect handler and so reach the same procedure.
//
// Each command registers its procedure once, from a file of src/commands (an object library both
// front ends link, so the linker always keeps it), e.g. src/commands/procedures_run.cpp:
//
//   static const velantis::ProcedureRegistration kRun("RunWithEnglishResults", &RunEnglishEntry);
//
// Names in use: RunWithEnglishResults, RunWithGreekResults, ClearResultSheets,
// CalculateCorrelations, CalculateSuperCorrelations, ShowImportForm, ShowAdvOptions, ShowKorvane,
// ShowSelectedDirectionTable, ReadPowerCurve, PreparePowerCurveList, NewWorkbook.
// A name without a registered procedure answers "not available yet" and the command stops.

#include <functional>
#include <string>
#include <vector>

namespace velantis {

class Application;
class SettingsStore;
class Connect;
class Ui;

// How a command ended: completed; completed with failed steps (what it could do is kept and
// saved, and the failed steps are named); stopped (nothing of it is saved). Its exit code on the
// command line is 0, 3, 1 and 1.
enum class CommandOutcome { Done, DoneWithFailedSteps, Stopped, NotAvailable };

// What a procedure works with. The workbook of the command, when it has one, is the active
// workbook of `app`; `workbook_path` names it (for `new`, the file to create).
struct AddinContext {
  Application& app;
  SettingsStore& settings;
  Connect& connect;
  std::string workbook_path;
  std::vector<std::string> arguments;  // further words of the command line, for the procedure
  // The steps that failed ("name: reason"), filled by a command that ends DoneWithFailedSteps.
  std::vector<std::string> failed_steps{};
  // The data-quality log the command kept beside the workbook (empty when it kept none).
  std::string kept_log{};
  Ui& ui() const;
};

// The summary that ends a command with failed steps, naming each of them (the same text on the
// command line and in the desktop).
std::string FailedStepsSummary(const std::vector<std::string>& failed_steps);
// The line of a command's end summary that names the data-quality log it kept (the same text in
// every front end).
std::string KeptLogSummary(const std::string& log_path);

// The line a command's refusal adds when the workbook lacks one of the product's sheets.
std::string NoSuchSheetText(const std::string& name);

using Procedure = std::function<CommandOutcome(AddinContext&)>;

// Registers a procedure under a name; a second registration of the same name replaces it.
void RegisterProcedure(const std::string& name, Procedure procedure);
// The procedure of a name, or nullptr.
const Procedure* FindProcedure(const std::string& name);
// Removes a registration (tests register their own procedures and remove them again).
void UnregisterProcedure(const std::string& name);

struct ProcedureRegistration {
  ProcedureRegistration(const char* name, Procedure procedure) {
    RegisterProcedure(name, std::move(procedure));
  }
};

// Starts the procedure of `name` with `ctx`; a missing one shows
// "<what> is not available yet in this version of Velantis." and gives NotAvailable.
CommandOutcome StartProcedure(const std::string& name, const std::string& what, AddinContext& ctx);

}  // namespace velantis
