#pragma once

// Page breaks of a sheet printed by scale within a print area: each page ends at a row edge that
// fits the paper, cuts no chart or picture and parts no table that fits a page, so that a printed
// sheet shows every drawing and table whole (one taller than a page is cut where a page ends).

#include <string_view>
#include <vector>

#include "host/model/address.h"

namespace velantis {

class Worksheet;
struct PageSetup;

// The blocks of a print area in their order: a print area is one block ("$A$1:$H$40") or several
// separated by commas ("$A$1:$R$3,$T$1:$U$37"), each printed on pages of its own. Nothing when it
// is empty or any block is no address.
std::vector<RangeRef> PrintAreaRanges(std::string_view area);

// True when the sheet's print area is one the user set (here, in another program or by a script):
// another than the one the program gave it last. A sheet the program never fitted, or one saved
// before it kept its own area with the sheet, cannot tell: its area counts as the program's.
bool PrintAreaIsTheUsers(const PageSetup& p);

// The first and the last row (1-based) of each chart and visible picture of the sheet, as the
// saved file anchors it: a drawing that ends on a row's top edge ends in the row before. A page
// that begins at a row after the first and no later than the last cuts the drawing, however
// little of it (a host draws the sliver that falls on the next page as a line at its top).
// Its top and bottom are in points.
struct DrawingRows {
  int first, last;
  double top, bottom;
};
std::vector<DrawingRows> RowsOfDrawings(const Worksheet& ws);

// The rows (1-based, ascending) that begin a new page; none for a sheet without a print area
// or one fitted to a number of pages. The breaks hold for the whole sheet. Of the ways to break
// each block of the print area (the tallest first), the one taken cuts the fewest drawings (where
// no edge is clear, a sliver of a point is cut before more), leaves no table's heading and header
// without its rows, splits no table that fits a page of its own (in that block or one beside it),
// leaves the blocks beside it no page of a few rows, and then prints the fewest pages, filled
// evenly (no block ends on a page with a remnant of it). A table longer than a page printed in
// parts side by side is one table: the runs of rows its right-hand part shows are no tables of
// their own. With `even` false each page is filled to its foot (the same number of pages).
std::vector<int> PrintedPageBreaks(const Worksheet& ws, bool even = true);

}  // namespace velantis
