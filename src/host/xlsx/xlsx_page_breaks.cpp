#include "host/xlsx/xlsx_page_breaks.h"

#include <algorithm>
#include <cmath>

#include "host/model/address.h"
#include "host/model/chart.h"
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
  // The rows of each block that show something in its columns: the tables of a block are its
  // runs of such rows, a heading and a header above their rows, apart from each other by an empty
  // row.
  std::vector<std::vector<char>> shown_rows(areas.size());
  for (std::size_t k = 0; k < areas.size(); ++k) {
    const RangeRef& a = areas[k];
    shown_rows[k].assign(std::size_t(a.Rows()), 0);
    ws.ForEachCellIn(a, [&](int row, int col, const Cell& cell) {
      if (cell.Shows() && !ws.RowHidden(row) && !ws.ColumnHidden(col)) shown_rows[k][std::size_t(row - a.first.row)] = 1;
    });
  }
  // Breaks the block `area` into pages at most `page` points high, adding to `out`; returns the
  // number of its pages.
  auto break_block = [&](std::size_t block, double page, std::vector<int>& out) {
    const RangeRef& area = areas[block];
    const int last_row = area.last.row;
    auto shown = [&](int row) {
      return row >= area.first.row && row <= last_row && shown_rows[block][std::size_t(row - area.first.row)] != 0;
    };
    // The nearest row at or above (below) `row` that takes room on the page: a hidden row parts
    // no table.
    auto visible_above = [&](int row) {
      while (row >= area.first.row && top_of(row + 1) <= top_of(row)) --row;
      return row;
    };
    auto visible_below = [&](int row) {
      while (row <= last_row && top_of(row + 1) <= top_of(row)) ++row;
      return row;
    };
    int first = area.first.row, pages = 1;
    while (top_of(last_row + 1) - top_of(first) > page && out.size() < 1023) {
      ++pages;
      const auto next = std::upper_bound(out.begin(), out.end(), first);
      if (next != out.end() && *next <= last_row && top_of(*next) - top_of(first) <= page) {
        first = *next;
        continue;
      }
      const double limit = top_of(first) + page;
      int fits = first + 1, clean = 0, sliver = 0;
      for (int r = first + 1; r <= last_row && top_of(r) <= limit; ++r) {
        fits = r;
        const double cut = cut_depth[std::size_t(r)];
        if (cut == 0) clean = r;
        if (cut <= kSliver && (sliver == 0 || cut <= cut_depth[std::size_t(sliver)])) sliver = r;
      }
      int chosen = clean > 0 ? clean : sliver > 0 ? sliver : fits;
      // A break a few rows below the first row of another block would leave that block a first
      // page of those few rows: the page ends above that block instead, where its edge is clean
      // and the page is at least half full.
      for (const RangeRef& other : areas) {
        const int start = other.first.row;
        if (start <= first || start >= chosen || cut_depth[std::size_t(start)] != 0) continue;
        if (top_of(chosen) - top_of(start) < page / 4 && top_of(start) - top_of(first) >= page / 2)
          chosen = std::min(chosen, start);
      }
      // A page holds no table's heading without its rows: a break through a table that would
      // leave this page no more of it than its heading and header moves up to the table's first
      // row, where the edge there cuts no drawing.
      if (const int above = visible_above(chosen - 1), below = visible_below(chosen); shown(above) && shown(below)) {
        int start = above, rows_here = 1;
        for (int row = visible_above(start - 1); shown(row); row = visible_above(row - 1), ++rows_here) start = row;
        if (start > first && cut_depth[std::size_t(start)] == 0 && rows_here <= kHeadingRows) chosen = start;
      }
      first = chosen;
      out.insert(std::upper_bound(out.begin(), out.end(), first), first);
    }
    return pages;
  };
  // A break holds for the whole sheet: each block of the print area is broken where it no longer
  // fits a page, and a break another block needs starts a page in this one too. The pages of each
  // block are filled evenly, so that no block ends on a page that holds only a remnant of it (the least page height that breaks it into no more pages).
  // The pages of all the blocks when the block `from` is broken at `page` and the later ones at
  // the full height, after the breaks `placed` (a break holds in every block it falls in).
  // With the pages, the breaks that cut a drawing more than a sliver: filling pages evenly must not
  // cut a drawing that the full pages keep whole.
  auto pages_from = [&](std::size_t from, double page, std::vector<int> placed) {
    break_block(from, page, placed);
    for (std::size_t k = from + 1; k < areas.size(); ++k) break_block(k, height, placed);
    std::size_t pages = 0;
    for (const RangeRef& a : areas)
      pages += 1 + std::size_t(std::upper_bound(placed.begin(), placed.end(), a.last.row) -
                               std::upper_bound(placed.begin(), placed.end(), a.first.row));
    std::size_t cuts = 0;
    for (int row : placed) cuts += row < int(cut_depth.size()) && cut_depth[std::size_t(row)] > kSliver ? 1 : 0;
    return std::pair{pages, cuts};
  };
  for (std::size_t k = 0; k < areas.size(); ++k) {
    double page = height;
    if (even && top_of(areas[k].last.row + 1) - top_of(areas[k].first.row) > height) {
      const auto [pages, cuts] = pages_from(k, height, breaks);
      double low = height / 2;
      for (int step = 0; step < 10; ++step) {
        const double mid = (low + page) / 2;
        const auto [mid_pages, mid_cuts] = pages_from(k, mid, breaks);
        if (mid_pages <= pages && mid_cuts <= cuts)
          page = mid;
        else
          low = mid;
      }
    }
    break_block(k, page, breaks);
  }
  return breaks;
}

}  // namespace velantis
