#pragma once

// Restoring a product workbook that another spreadsheet program saved. Such programs drop or
// rewrite what they do not know (our charts, drop-downs, hidden columns, number formats);
// the template knows what belongs where, so it puts back what is missing while the user's values
// stay as they are.

#include <string>
#include <vector>

#include "host/model/workbook.h"

namespace velantis {

class Application;

// What was put back, one line each ("sheet Belvanne2", "chart Results!Chart 3", ...).
struct RestoreReport {
  std::vector<std::string> restored;
};

// Puts back from the template: missing sheets (in their place; not `Input`, `PowerCurve`,
// `Belvanne` and `Belvanne2`, which hold the user's settings: a blank one would be read as them),
// the template's charts (recognised by kind, place and ranges, renamed to the template's names,
// added where missing), missing drop-downs, chart sheets that lost their chart, hidden state of
// template sheets and columns, column widths, merged ranges and notes, the styles of cells whose
// style was dropped, and the template's cells where the loaded sheet holds nothing. On `Input`,
// `PowerCurve`, `Belvanne` and `Belvanne2` only texts (labels) are put back into empty cells: no
// value the user may have cleared on purpose comes back. Then what the commands set on the
// program's charts and rows beyond the template (command_chart_marks.h, command_row_heights.h).
RestoreReport RestoreFromTemplate(Workbook& wb);

// On each sheet the user edits that holds charts, leaves the user's charts to the file: the
// template's are the program's, the others are kept as the file holds them
// (template_charts.h, LeaveUsersChartsToFile).
void LeaveUsersChartsToFile(Workbook& wb);

// Opens an .xlsx workbook and, when it is the product's workbook saved by another program,
// restores it from the template; on the sheets the user edits, the user's charts are left to the
// file. A product workbook whose forms were moved (form_place_check.h) is left as the file holds
// it, with the refusal in `Workbook::forms_refused`. Throws HostError when the file cannot be read.
Workbook& OpenProductWorkbook(Application& app, const std::string& path, WorkbookUse use = WorkbookUse::MaySave);

}  // namespace velantis
