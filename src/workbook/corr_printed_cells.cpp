/*
 * Finds what can be left off the printed correlation sheets by looking at what the cells show. For
 * Belvanne, two control cells give the size of the stored tables, each table's value columns are
 * scanned, and neighbouring tables without values are joined into one range. For Belvanne2, a
 * single shown cell, chart or shape besides the heading is enough to keep it.
 */
#include "workbook/corr_printed_cells.h"

#include <cmath>
#include <optional>

#include "host/model/worksheet.h"

namespace velantis {

namespace {

constexpr int kStoredTablesFirstRow = 201;  // the heading of the "all directions" table
constexpr int kFirstValueColumn = 4;        // D
constexpr int kLastValueColumn = 17;        // Q
constexpr int kLastLabelColumn = 18;        // R: the labels again
constexpr int kMostBins = 40;      // the engine's capacities
constexpr int kMostSectors = 64;

std::optional<int> CountIn(const Worksheet& ws, int row, int col, int most) {
  // Fractions and counts outside 1 to `most` are refused, so the row arithmetic below stays
  // bounded.
  const std::optional<double> d = ws.Value(row, col).AsNumber();
  if (!d || *d < 1 || *d > most || std::floor(*d) != *d) return std::nullopt;
  return int(*d);
}

}  // namespace

std::vector<RangeRef> StoredTablesWithoutValues(const Worksheet& belvanne) {
  std::vector<RangeRef> out;
  const std::optional<int> bins = CountIn(belvanne, 123, 1, kMostBins);
  const std::optional<int> sectors = CountIn(belvanne, 125, 1, kMostSectors);
  if (!bins || !sectors) return out;
  // The tables: all directions, each sector, and main direction to main direction.
  for (int k = 0; k < *sectors + 2; ++k) {
    // Tables follow each other without a gap: with 20 bins the headings stand in rows 201, 222,
    // 243 and so on.
    const int heading = kStoredTablesFirstRow + k * (*bins + 1);
    const int last = heading + *bins;
    bool any = false;
    for (int row = heading + 1; row <= last && !any; ++row)
      for (int col = kFirstValueColumn; col <= kLastValueColumn && !any; ++col) {
        const Cell* cell = belvanne.FindCell(row, col);
        any = cell != nullptr && cell->Shows();
      }
    if (any) continue;
    // Tables are visited from top to bottom, so comparing with the last range is enough to join
    // neighbours.
    if (!out.empty() && out.back().last.row + 1 == heading)
      out.back().last.row = last;
    else
      out.push_back({{heading, kFirstValueColumn - 1}, {last, kLastLabelColumn}});
  }
  return out;
}

bool ShowsOnlyItsHeading(const Worksheet& belvanne2) {
  bool other = false;
  belvanne2.ForEachCell([&](int row, int col, const Cell& cell) {
    if (!(row == 1 && col == 1) && cell.Shows()) other = true;
  });
  return !other && belvanne2.Charts().empty() && belvanne2.Shapes().empty();
}

}  // namespace velantis
