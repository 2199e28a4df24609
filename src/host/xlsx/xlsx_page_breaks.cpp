#include "host/xlsx/xlsx_page_breaks.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "host/model/address.h"
#include "host/model/chart.h"
#include "host/model/printed_tables.h"
#include "host/model/shape.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_sheet_geometry.h"

namespace velantis {

namespace {

// The paper in points (A4 unless the setup names Letter), and the share of its height used, so
// that a host whose rows come out a little taller than ours still fits each page.
constexpr double kHeightSlack = 0.96;

// A row edge through a drawing cuts at least this deep, in points; where no edge of a page is clear
// of the drawings, one that cuts no more than a sliver is taken before the foot of the page.
constexpr double kLeastCut = 1e-6;
constexpr double kSliver = 1.0;

// The rows a table's heading and header take: a page holding no more of a table than these leaves
// the reader its heading without the rows.
constexpr int kHeadingRows = 2;

double PaperHeight(const PageSetup& p) {
  const bool letter = p.paper_size == 1;
  const bool landscape = p.orientation == PageOrientation::Landscape;
  const double width = letter ? 612 : 595, height = letter ? 792 : 842;
  return landscape ? width : height;
}

}  // namespace

std::vector<RangeRef> PrintAreaRanges(std::string_view area) {
  std::vector<RangeRef> out;
  while (!area.empty()) {
    const std::size_t comma = area.find(',');
    const auto range = ParseRangeAddress(area.substr(0, comma));
    if (!range) return {};
    out.push_back(*range);
    area = comma == std::string_view::npos ? std::string_view() : area.substr(comma + 1);
  }
  return out;
}

bool PrintAreaIsTheUsers(const PageSetup& p) {
  if (p.print_area.empty() || p.fitted_print_area.empty() || p.print_area == p.fitted_print_area) return false;
  // The same ranges, however their addresses are written ("A1:H40", "$A$1:$H$40").
  const std::vector<RangeRef> ranges = PrintAreaRanges(p.print_area);
  return ranges.empty() || ranges != PrintAreaRanges(p.fitted_print_area);
}

std::vector<DrawingRows> RowsOfDrawings(const Worksheet& ws) {
  std::vector<DrawingRows> rows;
  const SheetGeometry geometry(ws);
  auto add = [&](double left, double top, double width, double height) {
    const DrawingAnchor a = geometry.Anchor(left, top, width, height);
    // The offsets the saved file holds, in whole EMU.
    const bool into_last_row = std::llround(a.to.row_offset * kEmuPerPoint) > 0;
    rows.push_back({a.from.row, std::max(a.from.row, into_last_row ? a.to.row : a.to.row - 1), top, top + height});
  };
  for (const auto& chart : ws.Charts()) add(chart->left, chart->top, chart->width, chart->height);
  for (const auto& shape : ws.Shapes()) {
    if (shape->visible && shape->kind == ShapeKind::Picture) add(shape->left, shape->top, shape->width, shape->height);
  }
  return rows;
}

std::vector<int> PrintedPageBreaks(const Worksheet& ws, bool even) {
  const PageSetup& p = ws.page_setup;
  std::vector<int> breaks;
  if (p.fit_to_pages_wide || p.fit_to_pages_tall) return breaks;
  const std::vector<RangeRef> areas = PrintAreaRanges(p.print_area);
  if (areas.empty()) return breaks;
  int sheet_last = 0;
  for (const RangeRef& a : areas) sheet_last = std::max(sheet_last, a.last.row);
  if (sheet_last > 100000) return breaks;

  std::vector<double> tops(std::size_t(sheet_last) + 2, 0.0);
  for (int r = 1; r <= sheet_last; ++r)
    tops[std::size_t(r) + 1] = tops[std::size_t(r)] + (ws.RowHidden(r) ? 0 : ws.RowHeight(r));
  auto top_of = [&](int row) { return tops[std::size_t(row)]; };
  // The rows whose top edge runs through a drawing (counted in rows as the file anchors it, not
  // in points, so that a host laying the rows out a little taller or shorter agrees), each with
  // the points the deepest cut drawing reaches past the edge, up or down.
  std::vector<double> cut_depth(tops.size(), 0.0);
  for (const DrawingRows& d : RowsOfDrawings(ws))
    for (int row = d.first + 1; row <= std::min(d.last, sheet_last + 1); ++row) {
      const double y = top_of(row), depth = std::max(kLeastCut, std::min(y - d.top, d.bottom - y));
      cut_depth[std::size_t(row)] = std::max(cut_depth[std::size_t(row)], depth);
    }
  const double printable = (PaperHeight(p) - 72 * (p.top_margin + p.bottom_margin)) * kHeightSlack;
  const double height = printable * 100.0 / std::clamp(p.zoom, 10, 400);
  // The rows of each block that show something in its columns, and how many come before each row.
  std::vector<std::vector<int>> shown_before(areas.size());
  for (std::size_t k = 0; k < areas.size(); ++k) {
    const RangeRef& a = areas[k];
    std::vector<char> shown(std::size_t(a.Rows()), 0);
    ws.ForEachCellIn(a, [&](int row, int col, const Cell& cell) {
      if (cell.Shows() && !ws.RowHidden(row) && !ws.ColumnHidden(col)) shown[std::size_t(row - a.first.row)] = 1;
    });
    shown_before[k].assign(std::size_t(a.Rows()) + 1, 0);
    for (std::size_t at = 0; at < shown.size(); ++at) shown_before[k][at + 1] = shown_before[k][at] + shown[at];
  }
  // Each block's tables (TablesOf) row by row: the first and last row of the table a row is in (0
  // where it is in none) and how many of the table's rows that take room and show something come
  // before it.
  struct TableRow {
    int start = 0, end = 0, before = 0;
    bool continued = false;
  };
  std::vector<std::vector<TableRow>> table_rows(areas.size());
  for (std::size_t k = 0; k < areas.size(); ++k) {
    const RangeRef& a = areas[k];
    std::vector<TableRow>& rows = table_rows[k];
    rows.assign(std::size_t(a.Rows()), {});
    for (const PrintedTable& t : TablesOf(ws, a)) {
      int before = 0;
      for (int r = t.first; r <= t.last; ++r) {
        const std::size_t at = std::size_t(r - a.first.row);
        rows[at] = {t.first, t.last, before};
        if (top_of(r + 1) > top_of(r) && shown_before[k][at + 1] > shown_before[k][at]) ++before;
      }
    }
  }
  // A table longer than a page printed in parts side by side (a block and the one that begins in
  // the next column): the runs of rows its right-hand part shows are rows of that table, not
  // tables of their own, and a page that ends within them ends within the long table.
  auto table_at = [&](std::size_t k, int row) -> const TableRow* {
    const RangeRef& a = areas[k];
    if (row < a.first.row || row > a.last.row) return nullptr;
    const TableRow& t = table_rows[k][std::size_t(row - a.first.row)];
    return t.start == 0 ? nullptr : &t;
  };
  for (std::size_t k = 0; k < areas.size(); ++k)
    for (std::size_t j = 0; j < areas.size(); ++j) {
      if (j == k || areas[j].last.col + 1 != areas[k].first.col) continue;
      for (TableRow& t : table_rows[k]) {
        if (t.start == 0 || t.continued) continue;
        const TableRow* first = table_at(j, t.start);
        const TableRow* last = table_at(j, t.end);
        t.continued = first != nullptr && last != nullptr && first->start == last->start &&
                      top_of(first->end + 1) - top_of(first->start) > height;
      }
    }
  // What a page beginning at `row` does to the tables of block `k`: leaves a table's heading and
  // header without its rows (2), splits a table that would fit a page of its own (1), or neither.
  auto table_cut = [&](std::size_t k, int row) {
    const RangeRef& a = areas[k];
    int below = row;
    while (below <= a.last.row && top_of(below + 1) <= top_of(below)) ++below;
    if (row <= a.first.row || below > a.last.row) return 0;
    const TableRow& here = table_rows[k][std::size_t(below - a.first.row)];
    if (here.start == 0 || here.before == 0 || here.continued) return 0;
    if (here.before <= kHeadingRows) return 2;
    return top_of(here.end + 1) - top_of(here.start) <= height ? 1 : 0;
  };
  // Whether block `k` shows something in rows `from` to `to` - 1.
  auto shows_in = [&](std::size_t k, int from, int to) {
    const RangeRef& a = areas[k];
    from = std::clamp(from, a.first.row, a.last.row + 1), to = std::clamp(to, a.first.row, a.last.row + 1);
    return from < to && shown_before[k][std::size_t(to - a.first.row)] > shown_before[k][std::size_t(from - a.first.row)];
  };
  // The first rows of the blocks, in order (one block's may be another's too).
  std::vector<int> block_starts;
  for (const RangeRef& a : areas) block_starts.push_back(a.first.row);
  std::sort(block_starts.begin(), block_starts.end());
  // Breaks the block `block` into pages, adding its breaks to `out`, where the breaks already
  // there (another block's) start pages in it too. Of all the ways to break it, the one taken
  // cuts the fewest drawings, then leaves the fewest headings without their rows (in any block),
  // then splits the fewest tables that fit a page (its own and those beside it), leaves the fewest
  // pages of a few rows in the blocks beside it, prints the fewest pages (its own and those its
  // breaks add to the blocks beside it), cuts the fewest drawings by a sliver, and fills its pages
  // most evenly (`even`) or each to its foot.
  // A break holds for the whole sheet, so the tables and pages of the blocks beside it count too.
  auto break_block = [&](std::size_t block, std::vector<int>& out) {
    const RangeRef& area = areas[block];
    const int first_row = area.first.row, last_row = area.last.row;
    if (top_of(last_row + 1) - top_of(first_row) <= height &&
        std::upper_bound(out.begin(), out.end(), first_row) == std::upper_bound(out.begin(), out.end(), last_row))
      return;
    // The rows that take room on the page, where a page may begin: a page that begins at a hidden
    // row prints as one that begins at the next row shown.
    std::vector<int> rows;
    for (int r = first_row; r <= last_row; ++r)
      if (top_of(r + 1) > top_of(r) || r == first_row) rows.push_back(r);
    const std::size_t n = rows.size();
    // The breaks already placed, as indexes into `rows`: a page of this block cannot run past one.
    std::vector<char> forced(n + 1, 0);
    for (int b : out)
      if (b > first_row && b <= last_row)
        forced[std::size_t(std::lower_bound(rows.begin(), rows.end(), b) - rows.begin())] = 1;
    struct Cost {
      int cuts = 0, headings = 0, splits = 0, remnants = 0, pages = 0, slivers = 0;
      double unfilled = 0;
      Cost& operator+=(const Cost& o) {
        cuts += o.cuts, headings += o.headings, splits += o.splits, remnants += o.remnants;
        pages += o.pages, slivers += o.slivers, unfilled += o.unfilled;
        return *this;
      }
      // Pages filled as evenly within a rounding count as filled alike.
      bool operator<(const Cost& o) const {
        const auto counts = std::tie(cuts, headings, splits, remnants, pages, slivers);
        const auto others = std::tie(o.cuts, o.headings, o.splits, o.remnants, o.pages, o.slivers);
        if (counts != others) return counts < others;
        return unfilled < o.unfilled - 1e-9;
      }
    };
    // What a page beginning at rows[i] (i > 0) costs in itself.
    std::vector<Cost> at(n);
    for (std::size_t i = 1; i < n; ++i) {
      const int row = rows[i];
      Cost& c = at[i];
      const double cut = cut_depth[std::size_t(row)];
      c.cuts = cut > kSliver ? 1 : 0;
      c.slivers = cut > 0 && cut <= kSliver ? 1 : 0;
      // The blocks whose pages the break ends; in those beside this one it adds a page, and a page
      // of a few rows of what they show is a remnant.
      if (forced[i]) continue;
      for (std::size_t k = 0; k < areas.size(); ++k) {
        const RangeRef& other = areas[k];
        if (row <= other.first.row || row > other.last.row) continue;
        // A table's heading left without its rows, or a table that fits a page split, counts in
        // any block.
        const int parted = table_cut(k, row);
        c.headings += parted == 2 ? 1 : 0;
        c.splits += parted == 1 ? 1 : 0;
        if (k == block) continue;
        ++c.pages;
        const auto after = std::upper_bound(out.begin(), out.end(), row);
        const int above = after == out.begin() || *(after - 1) <= other.first.row ? other.first.row : *(after - 1);
        const int below = after == out.end() || *after > other.last.row ? other.last.row + 1 : *after;
        if ((top_of(row) - top_of(above) < height / 4 && shows_in(k, above, row)) ||
            (top_of(below) - top_of(row) < height / 4 && shows_in(k, row, below)))
          ++c.remnants;
      }
    }
    // The least cost of printing rows[i] to the block's end, pages beginning at rows[i]; and the
    // page that follows (n: none).
    std::vector<Cost> best(n + 1);
    std::vector<std::size_t> next(n + 1, n);
    const double block_bottom = top_of(last_row + 1);
    for (std::size_t i = n; i-- > 0;) {
      const double top = top_of(rows[i]);
      bool found = false;
      for (std::size_t j = i + 1; j <= n; ++j) {
        const double bottom = j < n ? top_of(rows[j]) : block_bottom;
        if (bottom - top > height && j > i + 1) break;
        Cost c = j < n ? best[j] : Cost{};
        if (j < n) {
          c += at[j];
          // A break a few rows below the first row of another block leaves that block a first page
          // of those few rows, where this page is at least half full above it.
          for (auto start = std::upper_bound(block_starts.begin(), block_starts.end(), rows[i]);
               start != block_starts.end() && *start < rows[j]; ++start)
            if (cut_depth[std::size_t(*start)] == 0 && bottom - top_of(*start) < height / 4 && top_of(*start) - top >= height / 2)
              ++c.remnants;
        }
        ++c.pages;
        const double unfilled = std::max(0.0, height - (bottom - top)) / height;
        c.unfilled += even ? unfilled * unfilled : j < n ? unfilled : 0;
        // Of layouts alike, the one whose earlier pages are fuller.
        if (!found || !(best[i] < c)) best[i] = c, next[i] = j, found = true;
        if (j < n && forced[j]) break;
      }
    }
    for (std::size_t i = next[0]; i < n; i = next[i])
      if (!forced[i]) out.insert(std::upper_bound(out.begin(), out.end(), rows[i]), rows[i]);
  };
  // A break holds for the whole sheet: each block of the print area is broken in its turn, and a
  // break another block needs starts a page in this one too. The tallest blocks are broken first,
  // so that the blocks beside them fit their pages to theirs.
  std::vector<std::size_t> order(areas.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  auto height_of = [&](std::size_t k) { return top_of(areas[k].last.row + 1) - top_of(areas[k].first.row); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return height_of(a) > height_of(b); });
  for (std::size_t k : order) break_block(k, breaks);
  // The most a sheet's file holds.
  if (breaks.size() > 1023) breaks.resize(1023);
  return breaks;
}

}  // namespace velantis
