#include "host/model/page_breaks.h"

#include <algorithm>
#include <tuple>

#include "host/model/page_setup.h"
#include "host/model/printed_tables.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_page_breaks.h"

namespace velantis {

namespace {

// The share of the paper's height used, so that a host whose rows come out a little taller than
// ours still fits each page.
constexpr double kHeightSlack = 0.96;

// A row edge through a drawing cuts at least this deep, in points; where no edge of a page is clear
// of the drawings, one that cuts no more than a sliver is taken before the foot of the page.
constexpr double kLeastCut = 1e-6;
constexpr double kSliver = 1.0;

// The rows a table's heading and header take: a page holding no more of a table than these leaves
// the reader its heading without the rows.
constexpr int kHeadingRows = 2;

// The paper's height in points (A4 unless the setup names Letter).
double PaperHeight(const PageSetup& p) {
  const bool letter = p.paper_size == 1;
  const bool landscape = p.orientation == PageOrientation::Landscape;
  const double width = letter ? 612 : 595, height = letter ? 792 : 842;
  return landscape ? width : height;
}

// What a way of breaking a block into pages costs, part by part, in the order they weigh: the
// drawings it cuts, the tables' headings it leaves without their rows (in any block), the tables
// that fit a page it splits (its own and those beside it), the pages of a few rows it leaves the
// blocks beside it, the pages it prints (its own and those its breaks add beside it), the drawings
// it cuts by a sliver, and how unevenly its pages are filled.
struct PageCost {
  int cuts = 0, headings = 0, splits = 0, remnants = 0, pages = 0, slivers = 0;
  double unfilled = 0;
  PageCost& operator+=(const PageCost& o) {
    cuts += o.cuts, headings += o.headings, splits += o.splits, remnants += o.remnants;
    pages += o.pages, slivers += o.slivers, unfilled += o.unfilled;
    return *this;
  }
  // Pages filled as evenly within a rounding count as filled alike.
  bool operator<(const PageCost& o) const {
    const auto counts = std::tie(cuts, headings, splits, remnants, pages, slivers);
    const auto others = std::tie(o.cuts, o.headings, o.splits, o.remnants, o.pages, o.slivers);
    if (counts != others) return counts < others;
    return unfilled < o.unfilled - 1e-9;
  }
};

// The breaks of one sheet: its rows as the pages see them (their tops, the drawings their edges
// cut), the tables of each block of its print area row by row (FindTables), what a page that
// begins at a row costs (CostOfPageAt) and the search for the cheapest breaks (BreakBlock).
class PageBreaker {
 public:
  PageBreaker(const Worksheet& ws, std::vector<RangeRef> areas, int sheet_last)
      : ws_(ws), areas_(std::move(areas)), tops_(std::size_t(sheet_last) + 2, 0.0) {
    const PageSetup& p = ws.page_setup;
    for (int r = 1; r <= sheet_last; ++r)
      tops_[std::size_t(r) + 1] = tops_[std::size_t(r)] + (ws.RowHidden(r) ? 0 : ws.RowHeight(r));
    // The rows whose top edge runs through a drawing (counted in rows as the file anchors it, not
    // in points, so that a host laying the rows out a little taller or shorter agrees), each with
    // the points the deepest cut drawing reaches past the edge, up or down.
    cut_depth_.assign(tops_.size(), 0.0);
    for (const DrawingRows& d : RowsOfDrawings(ws))
      for (int row = d.first + 1; row <= std::min(d.last, sheet_last + 1); ++row) {
        const double y = TopOf(row), depth = std::max(kLeastCut, std::min(y - d.top, d.bottom - y));
        cut_depth_[std::size_t(row)] = std::max(cut_depth_[std::size_t(row)], depth);
      }
    const double printable = (PaperHeight(p) - 72 * (p.top_margin + p.bottom_margin)) * kHeightSlack;
    height_ = printable * 100.0 / std::clamp(p.zoom, 10, 400);
    for (const RangeRef& a : areas_) block_starts_.push_back(a.first.row);
    std::sort(block_starts_.begin(), block_starts_.end());
    FindTables();
  }

  // A break holds for the whole sheet: each block of the print area is broken in its turn, and a
  // break another block needs starts a page in this one too. The tallest blocks are broken first,
  // so that the blocks beside them fit their pages to theirs.
  std::vector<int> Breaks(bool even) const {
    std::vector<int> breaks;
    std::vector<std::size_t> order(areas_.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    auto height_of = [&](std::size_t k) { return TopOf(areas_[k].last.row + 1) - TopOf(areas_[k].first.row); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return height_of(a) > height_of(b); });
    for (std::size_t k : order) BreakBlock(k, breaks, even);
    // The most a sheet's file holds.
    if (breaks.size() > kMostRowBreaks) breaks.resize(kMostRowBreaks);
    return breaks;
  }

 private:
  // A row's place in its block's table: the table's first and last row (0 where the row is in
  // none), how many of the table's rows that take room and show something come before it, and
  // whether the table is the right-hand part of a longer one beside it.
  struct TableRow {
    int start = 0, end = 0, before = 0;
    bool continued = false;
  };

  double TopOf(int row) const { return tops_[std::size_t(row)]; }

  // The tables of each block (TablesOf) row by row, and how many rows that show something come
  // before each row of it. A table longer than a page printed in parts side by side (a block and
  // the one that begins in the next column): the runs of rows its right-hand part shows are rows
  // of that table, not tables of their own, and a page that ends within them ends within the long
  // table.
  void FindTables() {
    shown_before_.resize(areas_.size());
    table_rows_.resize(areas_.size());
    for (std::size_t k = 0; k < areas_.size(); ++k) {
      const RangeRef& a = areas_[k];
      std::vector<char> shown(std::size_t(a.Rows()), 0);
      ws_.ForEachCellIn(a, [&](int row, int col, const Cell& cell) {
        if (cell.Shows() && !ws_.RowHidden(row) && !ws_.ColumnHidden(col)) shown[std::size_t(row - a.first.row)] = 1;
      });
      shown_before_[k].assign(std::size_t(a.Rows()) + 1, 0);
      for (std::size_t at = 0; at < shown.size(); ++at) shown_before_[k][at + 1] = shown_before_[k][at] + shown[at];
      std::vector<TableRow>& rows = table_rows_[k];
      rows.assign(std::size_t(a.Rows()), {});
      for (const PrintedTable& t : TablesOf(ws_, a)) {
        int before = 0;
        for (int r = t.first; r <= t.last; ++r) {
          const std::size_t at = std::size_t(r - a.first.row);
          rows[at] = {t.first, t.last, before};
          if (TopOf(r + 1) > TopOf(r) && shown[at] != 0) ++before;
        }
      }
    }
    for (std::size_t k = 0; k < areas_.size(); ++k)
      for (std::size_t j = 0; j < areas_.size(); ++j) {
        if (j == k || areas_[j].last.col + 1 != areas_[k].first.col) continue;
        for (TableRow& t : table_rows_[k]) {
          if (t.start == 0 || t.continued) continue;
          const TableRow* first = TableAt(j, t.start);
          const TableRow* last = TableAt(j, t.end);
          t.continued = first != nullptr && last != nullptr && first->start == last->start &&
                        TopOf(first->end + 1) - TopOf(first->start) > height_;
        }
      }
  }

  const TableRow* TableAt(std::size_t k, int row) const {
    const RangeRef& a = areas_[k];
    if (row < a.first.row || row > a.last.row) return nullptr;
    const TableRow& t = table_rows_[k][std::size_t(row - a.first.row)];
    return t.start == 0 ? nullptr : &t;
  }

  // What a page beginning at `row` does to the tables of block `k`: leaves a table's heading and
  // header without its rows (2), splits a table that would fit a page of its own (1), or neither.
  int TableCut(std::size_t k, int row) const {
    const RangeRef& a = areas_[k];
    int below = row;
    while (below <= a.last.row && TopOf(below + 1) <= TopOf(below)) ++below;
    if (row <= a.first.row || below > a.last.row) return 0;
    const TableRow& here = table_rows_[k][std::size_t(below - a.first.row)];
    if (here.start == 0 || here.before == 0 || here.continued) return 0;
    if (here.before <= kHeadingRows) return 2;
    return TopOf(here.end + 1) - TopOf(here.start) <= height_ ? 1 : 0;
  }

  // Whether block `k` shows something in rows `from` to `to` - 1.
  bool ShowsIn(std::size_t k, int from, int to) const {
    const RangeRef& a = areas_[k];
    from = std::clamp(from, a.first.row, a.last.row + 1), to = std::clamp(to, a.first.row, a.last.row + 1);
    return from < to &&
           shown_before_[k][std::size_t(to - a.first.row)] > shown_before_[k][std::size_t(from - a.first.row)];
  }

  // What a page of block `block` beginning at `row` costs in itself, where `out` holds the breaks
  // already placed (another block's), and `forced` tells that the row begins one of them: the
  // drawings its edge cuts, and, where it is a new break, the tables it parts in any block, and
  // in the blocks beside the page it adds and a page of a few rows it leaves them.
  PageCost CostOfPageAt(std::size_t block, int row, bool forced, const std::vector<int>& out) const {
    PageCost c;
    const double cut = cut_depth_[std::size_t(row)];
    c.cuts = cut > kSliver ? 1 : 0;
    c.slivers = cut > 0 && cut <= kSliver ? 1 : 0;
    if (forced) return c;
    for (std::size_t k = 0; k < areas_.size(); ++k) {
      const RangeRef& other = areas_[k];
      if (row <= other.first.row || row > other.last.row) continue;
      const int parted = TableCut(k, row);
      c.headings += parted == 2 ? 1 : 0;
      c.splits += parted == 1 ? 1 : 0;
      if (k == block) continue;
      ++c.pages;
      const auto after = std::upper_bound(out.begin(), out.end(), row);
      const int above = after == out.begin() || *(after - 1) <= other.first.row ? other.first.row : *(after - 1);
      const int below = after == out.end() || *after > other.last.row ? other.last.row + 1 : *after;
      if ((TopOf(row) - TopOf(above) < height_ / 4 && ShowsIn(k, above, row)) ||
          (TopOf(below) - TopOf(row) < height_ / 4 && ShowsIn(k, row, below)))
        ++c.remnants;
    }
    return c;
  }

  // Breaks the block `block` into pages, adding its breaks to `out`, where the breaks already
  // there (another block's) start pages in it too: of all the ways to break it, the one of the
  // least PageCost, its pages filled most evenly (`even`) or each to its foot.
  void BreakBlock(std::size_t block, std::vector<int>& out, bool even) const {
    const RangeRef& area = areas_[block];
    const int first_row = area.first.row, last_row = area.last.row;
    if (TopOf(last_row + 1) - TopOf(first_row) <= height_ &&
        std::upper_bound(out.begin(), out.end(), first_row) == std::upper_bound(out.begin(), out.end(), last_row))
      return;
    // The rows that take room on the page, where a page may begin: a page that begins at a hidden
    // row prints as one that begins at the next row shown.
    std::vector<int> rows;
    for (int r = first_row; r <= last_row; ++r)
      if (TopOf(r + 1) > TopOf(r) || r == first_row) rows.push_back(r);
    const std::size_t n = rows.size();
    // The breaks already placed, as indexes into `rows`: a page of this block cannot run past one.
    std::vector<char> forced(n + 1, 0);
    for (int b : out)
      if (b > first_row && b <= last_row)
        forced[std::size_t(std::lower_bound(rows.begin(), rows.end(), b) - rows.begin())] = 1;
    std::vector<PageCost> at(n);
    for (std::size_t i = 1; i < n; ++i) at[i] = CostOfPageAt(block, rows[i], forced[i] != 0, out);
    // The least cost of printing rows[i] to the block's end, pages beginning at rows[i]; and the
    // page that follows (n: none).
    std::vector<PageCost> best(n + 1);
    std::vector<std::size_t> next(n + 1, n);
    const double block_bottom = TopOf(last_row + 1);
    for (std::size_t i = n; i-- > 0;) {
      const double top = TopOf(rows[i]);
      bool found = false;
      for (std::size_t j = i + 1; j <= n; ++j) {
        const double bottom = j < n ? TopOf(rows[j]) : block_bottom;
        if (bottom - top > height_ && j > i + 1) break;
        PageCost c = j < n ? best[j] : PageCost{};
        if (j < n) {
          c += at[j];
          // A break a few rows below the first row of another block leaves that block a first page
          // of those few rows, where this page is at least half full above it.
          for (auto start = std::upper_bound(block_starts_.begin(), block_starts_.end(), rows[i]);
               start != block_starts_.end() && *start < rows[j]; ++start)
            if (cut_depth_[std::size_t(*start)] == 0 && bottom - TopOf(*start) < height_ / 4 &&
                TopOf(*start) - top >= height_ / 2)
              ++c.remnants;
        }
        ++c.pages;
        const double unfilled = std::max(0.0, height_ - (bottom - top)) / height_;
        c.unfilled += even ? unfilled * unfilled : j < n ? unfilled : 0;
        // Of layouts alike, the one whose earlier pages are fuller.
        if (!found || !(best[i] < c)) best[i] = c, next[i] = j, found = true;
        if (j < n && forced[j]) break;
      }
    }
    for (std::size_t i = next[0]; i < n; i = next[i])
      if (!forced[i]) out.insert(std::upper_bound(out.begin(), out.end(), rows[i]), rows[i]);
  }

  const Worksheet& ws_;
  const std::vector<RangeRef> areas_;
  std::vector<double> tops_;       // the top of each row (1-based), and of the row after the last
  std::vector<double> cut_depth_;  // how deep the top edge of each row cuts a drawing
  double height_ = 0;              // a page's height in points of the sheet
  std::vector<int> block_starts_;  // the first rows of the blocks, in order
  std::vector<std::vector<int>> shown_before_;
  std::vector<std::vector<TableRow>> table_rows_;
};

}  // namespace

std::vector<int> PrintedPageBreaks(const Worksheet& ws, bool even) {
  const PageSetup& p = ws.page_setup;
  if (p.fit_to_pages_wide || p.fit_to_pages_tall) return {};
  std::vector<RangeRef> areas = PrintAreaRanges(p.print_area);
  if (areas.empty()) return {};
  int sheet_last = 0;
  for (const RangeRef& a : areas) sheet_last = std::max(sheet_last, a.last.row);
  if (sheet_last > 100000) return {};
  return PageBreaker(ws, std::move(areas), sheet_last).Breaks(even);
}

}  // namespace velantis
