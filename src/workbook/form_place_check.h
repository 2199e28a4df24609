#pragma once

// Whether the forms of the product workbook stand where the commands read them. The commands
// read the user's settings from fixed cells of `Input` and `Belvanne`; rows or columns inserted
// or deleted there (in another spreadsheet program) move the values away from those cells, and
// every command would read, and the template's restoration would write, one row or column off.
// The template's fixed labels tell: each stands in its cell, or the form was moved.

#include <string>

namespace velantis {

class Workbook;

// The refusal for the first fixed label of `Input` or `Belvanne` that stands elsewhere than in
// its own cell: the sheet, the label, where it stands now, and what to do; "" when every form
// stands in place. A label found nowhere near (the user overwrote or cleared it) is no move, and a
// sheet that holds none of the labels (an older layout, or a sheet the user rebuilt) is not
// compared. Cheap: one cell per label, and a look along its row and column only for a label that
// is not in its cell.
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
