/*
 * Gives the run's steps checked access to the active workbook, its sheets and the settings store,
 * and reports failed input checks. A missing workbook or store surfaces as an exception, while a
 * failed check shows its message and returns false for the step to pass on.
 */
#include "results/run_context.h"

#include <stdexcept>

#include "host/model/host_error.h"
#include "host/model/range.h"
#include "host/ui/problem_cell.h"

namespace velantis {

Workbook& RunContext::workbook() const {
  Workbook* wb = app.ActiveWorkbook();
  if (wb == nullptr) throw HostError("No workbook is open.");
  return *wb;
}

Worksheet& RunContext::sheet(const std::string& name) const { return workbook().GetWorksheet(name); }

char RunContext::decimal_separator() const {
  const std::string& d = app.international.decimal_separator;
  // A period stands in when the host gives no separator; of a longer one, the first byte is used.
  return d.empty() ? '.' : d[0];
}

SettingsStore& RunContext::store() const {
  if (settings == nullptr) throw std::logic_error("The Run needs the settings store.");
  return *settings;
}

void SelectCell(const RunContext& ctx, const std::string& sheet_name, int row, int col) {
  SelectProblemCell(ctx.sheet(sheet_name), row, col);
}

bool StopWithMessage(const RunContext& ctx, const std::string& text, MsgIcon icon,
                     const std::string& title, const std::string& sheet_name, int row, int col) {
  // The cell is selected first, so that the message can name it.
  if (!sheet_name.empty() && row > 0) SelectCell(ctx, sheet_name, row, col);
  ctx.ui().Message(text, title, icon);
  // The result is constant, so a check can return this call directly.
  return false;
}

}  // namespace velantis
