#pragma once

// A check that stops on a bad input selects the offending cell for the user. These helpers
// select it and note it with the Ui (Ui::NoteProblemCell), so that the message that follows names
// the cell ("Input!U9") in every front end; call them before showing that message.

#include <string>

namespace velantis {

class Worksheet;

// "Input!U9"; a sheet name other than letters, digits and underscores is quoted: 'My sheet'!A1.
std::string SheetCellAddress(const Worksheet& sheet, int row, int col);

// Activates the sheet, selects the cell and notes it with the application's Ui (when the sheet's
// workbook belongs to an application).
void SelectProblemCell(Worksheet& sheet, int row, int col);

}  // namespace velantis
