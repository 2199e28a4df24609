// `velantis new`: the NewWorkbook procedure writes the product workbook.

#include <algorithm>

#include "addin/addin_procedures.h"
#include "workbook/new_workbook.h"

namespace velantis {
namespace {

CommandOutcome NewWorkbookEntry(AddinContext& ctx) {
  NewWorkbookOptions options;
  options.path = ctx.workbook_path;
  options.sample = std::find(ctx.arguments.begin(), ctx.arguments.end(), "--sample") != ctx.arguments.end();
  return CommandNew(ctx.ui(), options) ? CommandOutcome::Done : CommandOutcome::Stopped;
}

const ProcedureRegistration kNewWorkbook("NewWorkbook", &NewWorkbookEntry);

}  // namespace
}  // namespace velantis
