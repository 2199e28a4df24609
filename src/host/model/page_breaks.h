#pragma once

// Where the printed pages of a sheet end: a printing policy of the sheet's print area, its scale,
// its drawings and its tables (PrintedTables), which the file writer only writes down.

#include <vector>

namespace velantis {

class Worksheet;

// The rows (1-based, ascending) that begin a new page; none for a sheet without a print area
// or one fitted to a number of pages. The breaks hold for the whole sheet. Of the ways to break
// each block of the print area (the tallest first), the one taken cuts the fewest drawings (where
// no edge is clear, a sliver of a point is cut before more), leaves no table's heading and header
// without its rows, splits no table that fits a page of its own (in that block or one beside it),
// leaves the blocks beside it no page of a few rows, and then prints the fewest pages, filled
// evenly (no block ends on a page with a remnant of it). The tables are those of TablesOf: the
// ones the builders wrote, and elsewhere the runs of rows between empty ones. A table longer than
// a page printed in parts side by side is one table: the runs of rows its right-hand part shows
// are no tables of their own. With `even` false each page is filled to its foot (the same number
// of pages).
std::vector<int> PrintedPageBreaks(const Worksheet& ws, bool even = true);

}  // namespace velantis
