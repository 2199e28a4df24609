/*
 * Keeps a sheet's tables as a comma-separated list of ranges in its page setup and works out from
 * it which rows belong together. Tables are appended one at a time; the query later parses that
 * list, clips it to the area asked for, and fills the rows between from the cells that show
 * something. A table added after the query is not in its result.
 */
#include "host/model/printed_tables.h"

#include <algorithm>

#include "host/model/worksheet.h"
#include "host/text/cell_address.h"
#include "host/xlsx/xlsx_page_breaks.h"

namespace velantis {

void AddPrintedTable(Worksheet& ws, const RangeRef& table) {
  std::string& tables = ws.page_setup.tables;
  tables += (tables.empty() ? "" : ",") +
            BuildRangeAddress(table.first.row, table.first.col, table.last.row, table.last.col);
}

std::vector<PrintedTable> TablesOf(const Worksheet& ws, const RangeRef& area) {
  std::vector<PrintedTable> tables;
  const std::size_t n = std::size_t(std::max(area.Rows(), 0));
  std::vector<char> written(n, 0), shown(n, 0);
  for (const RangeRef& t : PrintAreaRanges(ws.page_setup.tables)) {
    // Sharing one column with the area is enough; the columns themselves are not kept.
    if (t.last.col < area.first.col || t.first.col > area.last.col) continue;
    const int first = std::max(t.first.row, area.first.row), last = std::min(t.last.row, area.last.row);
    if (first > last) continue;
    tables.push_back({first, last});
    for (int r = first; r <= last; ++r) written[std::size_t(r - area.first.row)] = 1;
  }
  ws.ForEachCellIn(area, [&](int row, int col, const Cell& cell) {
    if (cell.Shows() && !ws.RowHidden(row) && !ws.ColumnHidden(col)) shown[std::size_t(row - area.first.row)] = 1;
  });
  auto takes_room = [&](int row) { return !ws.RowHidden(row) && ws.RowHeight(row) > 0; };
  int start = 0, end = 0;
  // The extra turn past the last row closes a run that reaches the end of the area; the row checks
  // before each lookup keep it from reading beyond the arrays.
  for (int r = area.first.row; r <= area.last.row + 1; ++r) {
    const std::size_t at = std::size_t(r - area.first.row);
    const bool in_written = r <= area.last.row && written[at] != 0;
    if (r <= area.last.row && !in_written && !takes_room(r)) {
      // A hidden row extends an open run but never starts one: with 8 and 10 shown, 9 hidden and
      // 11 empty, the run is 8 to 10.
      if (start != 0) end = r;
      continue;
    }
    if (r <= area.last.row && !in_written && shown[at] != 0) {
      if (start == 0) start = r;
      end = r;
      continue;
    }
    if (start != 0) tables.push_back({start, end});
    start = end = 0;
  }
  std::sort(tables.begin(), tables.end(), [](const PrintedTable& a, const PrintedTable& b) { return a.first < b.first; });
  // Tables written over each other print as one.
  std::vector<PrintedTable> out;
  // Needs the sort, since each table is compared with the last one kept: 3-8 and 8-10 become 3-10,
  // while 3-8 and 9-12 stay apart.
  for (const PrintedTable& t : tables) {
    if (!out.empty() && t.first <= out.back().last)
      out.back().last = std::max(out.back().last, t.last);
    else
      out.push_back(t);
  }
  return out;
}

}  // namespace velantis
