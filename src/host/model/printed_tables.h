#pragma once

// The tables of a printed sheet, as its pages keep them whole: those its builders wrote, each
// from its heading to its last row or footnote, and elsewhere the runs of rows that show
// something, apart from each other by an empty row.

#include <vector>

#include "host/model/address.h"

namespace velantis {

class Worksheet;

// Adds a table a builder wrote to the sheet's tables (PageSetup::tables): a heading, a header,
// its rows, a total and a footnote, with no empty row needed around it. The first table of a
// section starts at the section's heading, so that the heading prints with it.
void AddPrintedTable(Worksheet& ws, const RangeRef& table);

// A table's first and last row (1-based).
struct PrintedTable {
  int first = 0, last = 0;
  friend bool operator==(const PrintedTable&, const PrintedTable&) = default;
};

// The tables of `area`, a block of the sheet's print area, in their order: each table the
// builders wrote that stands in its columns (its rows within the block), and outside those the
// runs of rows that show something in its columns, from a row that shows something to the last
// before a row that takes room and shows nothing (a hidden row parts no table).
std::vector<PrintedTable> TablesOf(const Worksheet& ws, const RangeRef& area);

}  // namespace velantis
