#pragma once

// Whether the forms of the product workbook stand where the commands read them. The commands
// read the user's settings from fixed cells of `Input`, `Belvanne` and `PowerCurve`, and write
// some back there (the Advanced Options block, the curve list); rows or columns inserted or
// deleted there (in another spreadsheet program) move the values away from those cells, and every
// command would read, and write, one row or column off. What the template puts in fixed cells
// tells: the labels, the formulas of the curve list, the values of Belvanne's drop-downs, the
// first point of each power curve. Each stands in its cell, or the form was moved.

#include <string>

namespace velantis {

class Workbook;

// The refusal for the first fixed place of `Input`, `Belvanne` or `PowerCurve` that a move took
// elsewhere: the sheet, what stands out of place, where it stands now, and what to do; "" when
// every form stands in place. A move is told by more than one place moved as far (a row inserted
// moves everything below it); a label of the form's first group that alone stands elsewhere may
// also have been typed there, and the message says what to do in either case. A label overwritten
// or cleared (its text nowhere near) is no move, and a sheet that holds none of the program's own
// labels (an older layout, or a sheet the user rebuilt) is not compared. Cheap: one cell per
// place, and a look along its row and column only for a place that is not in its cell.
std::string FormOutOfPlaceMessage(const Workbook& wb);

// The same, and the sheet and cell where that label stands now (nothing found: "" and A1).
struct FormOutOfPlace {
  std::string message;
  std::string sheet;
  int row = 1;
  int col = 1;
};
FormOutOfPlace FindFormOutOfPlace(const Workbook& wb);

}  // namespace velantis
