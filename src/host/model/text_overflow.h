#pragma once

// How a spreadsheet lays out the text of one cell on the screen: the side it is aligned to, and
// the columns a text wider than its cell runs on into. A text runs on into empty cells beside it
// (to the right when aligned left, to the left when aligned right, both ways when centred) and is
// cut at the first cell that holds something; a number never runs on. Widths are in pixels.

#include <functional>

#include "host/model/cell_value.h"
#include "host/model/style.h"

namespace velantis {

class Worksheet;

// The alignment a value is shown with: the cell's own, or for General numbers to the right,
// Booleans and errors centred and text to the left. Fill, Justify and Center-across show as left,
// left and centred.
HAlign ShownAlignment(const CellValue& value, const Alignment& alignment);

// Columns first..last (inclusive) of one row.
struct ColumnSpan {
  int first = 1;
  int last = 1;
  bool operator==(const ColumnSpan&) const = default;
};

// The columns a text `text_width` pixels wide (its margins included) in column `col` covers,
// aligned `shown` (Left, Right or Center). It takes the neighbours on the aligned side(s), one by
// one, until the text fits, and stops before a column `filled` says holds something, and at
// columns 1 and `last_col`. `column_width` gives each column's width in pixels (0 for a hidden
// column, which the text passes over).
ColumnSpan OverflowSpan(int col, int text_width, HAlign shown, const std::function<int(int)>& column_width,
                        const std::function<bool(int)>& filled, int last_col);

// A column `width` characters wide (its own width, as the file holds it) on the screen at 100%, in
// pixels, as Calc lays it out.
int ShownColumnPixels(double width);
// A column of a sheet whose standard width is `standard_width` characters and which has no width of
// its own, on the screen at 100% as Calc lays it out.
int ShownStandardColumnPixels(double standard_width);
// The width of a column of `sheet` on the screen at 100% (0 when hidden).
int ShownColumnPixels(const Worksheet& sheet, int col);

// Whether the cell at (row, col) stops a neighbour's text: it holds a value or a formula, or lies in a
// merged range.
bool StopsOverflow(const Worksheet& sheet, int row, int col);

// Whether the value of (row, col) may run on into its neighbours: a text that is not wrapped, not
// in a merged range and not aligned Fill or Justify.
bool MayOverflow(const Worksheet& sheet, int row, int col);

// OverflowSpan for the text of the cell (row, col) of `sheet`, `text_width` pixels wide; the cell
// alone when its value may not run on.
ColumnSpan CellTextSpan(const Worksheet& sheet, int row, int col, int text_width, int last_col);

}  // namespace velantis
