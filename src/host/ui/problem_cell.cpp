/*
 * Points the user at a cell: it activates the sheet, selects the cell and leaves the address with
 * the Ui for the next message box to take.
 */
#include "host/ui/problem_cell.h"

#include <algorithm>
#include <cctype>

#include "host/text/cell_address.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/ui/ui.h"

namespace velantis {

std::string SheetCellAddress(const Worksheet& sheet, int row, int col) {
  const std::string& name = sheet.name();
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
  std::string quoted = name;
  if (!plain) {
    quoted.clear();
    // An apostrophe inside a quoted name is doubled so that it does not end the quotes: Tom's
    // gives 'Tom''s'!A1. An empty name is quoted too.
    for (char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    quoted = "'" + quoted + "'";
  }
  return quoted + "!" + MakeCellAddress(row, col);
}

void SelectProblemCell(Worksheet& sheet, int row, int col) {
  sheet.workbook().Activate(sheet);
  sheet.Cells(row, col).Select();
  if (Application* app = sheet.workbook().application()) app->ui().NoteProblemCell(SheetCellAddress(sheet, row, col));
}

}  // namespace velantis
