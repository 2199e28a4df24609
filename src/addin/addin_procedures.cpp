/*
 * Keeps a table from procedure names to functions and starts commands through it. Registrations
 * fill the table, and StartProcedure looks a name up, then either runs the function on the
 * caller's context or tells the user it is not available. The text builders beside it touch no
 * state.
 */
#include "addin/addin_procedures.h"

#include <map>

#include "host/model/application.h"
#include "host/ui/ui.h"

namespace velantis {
namespace {

// Filled while the program starts (registrations are static objects) and read-only afterwards.
std::map<std::string, Procedure>& Table() {
  // Built on the first call, so a static registration in another source file can run before this
  // file's own statics would be ready.
  static std::map<std::string, Procedure> table;
  return table;
}

}  // namespace

Ui& AddinContext::ui() const { return app.ui(); }

void RegisterProcedure(const std::string& name, Procedure procedure) {
  Table()[name] = std::move(procedure);
}

const Procedure* FindProcedure(const std::string& name) {
  auto it = Table().find(name);
  // An entry holding an empty function counts as missing, since calling it would throw. The
  // pointer lasts until that name is erased; adding other names does not move it.
  return it == Table().end() || !it->second ? nullptr : &it->second;
}

void UnregisterProcedure(const std::string& name) { Table().erase(name); }

std::string FailedStepsSummary(const std::vector<std::string>& failed_steps) {
  std::string text = "The command completed, but " + std::to_string(failed_steps.size()) +
                     (failed_steps.size() == 1 ? " step" : " steps") + " failed:";
  for (const std::string& step : failed_steps) text += "\n  - " + step;
  text += "\nThe results of the other steps were kept.";
  return text;
}

std::string KeptLogSummary(const std::string& log_path) { return "Data-quality log: " + log_path; }

std::string NoSuchSheetText(const std::string& name) {
  return "The workbook has no sheet named \"" + name + "\" (was it renamed or deleted?).";
}

CommandOutcome StartProcedure(const std::string& name, const std::string& what, AddinContext& ctx) {
  const Procedure* procedure = FindProcedure(name);
  if (procedure == nullptr) {
    ctx.ui().Message(what + " is not available yet in this version of Velantis.", "Velantis",
                     MsgIcon::Information);
    return CommandOutcome::NotAvailable;
  }
  return (*procedure)(ctx);
}

}  // namespace velantis
