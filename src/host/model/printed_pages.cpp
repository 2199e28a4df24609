#include "host/model/printed_pages.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "host/text/cell_address.h"
#include "host/model/chart.h"
#include "host/model/helper_cells.h"
#include "host/model/page_breaks.h"
#include "host/model/shape.h"
#include "host/model/style.h"
#include "host/model/text_metrics.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_page_breaks.h"

namespace velantis {

namespace {

// A4's sides in points, and the share of the printable width used. Column widths are stored in
// characters of the default font: a host that lacks Arial and its metric twins draws them wider
// (DejaVu Sans, the usual fallback, by up to 21 %), and the page must still hold every column.
constexpr double kPaperShortSide = 595.0;
constexpr double kPaperLongSide = 842.0;
constexpr double kWidthSlack = 0.8;

// The scale at which `used_width` points fill the printable width of the page.
double PrintableWidth(const PageSetup& p);

int ZoomThatFits(const PageSetup& p, double used_width) {
  const double page_width = PrintableWidth(p);
  return std::clamp(int(std::floor(100 * page_width / std::max(used_width, 1.0))), 10, 100);
}


// The cells of a sheet that show something or lie under a drawing; hidden rows and columns
// print nothing and count as empty.
class UsedCells {
 public:
  UsedCells(int rows, int cols) : rows_(rows), cols_(cols), used_(std::size_t(rows) * std::size_t(cols), 0) {}
  void Mark(int row, int col) {
    if (row >= 1 && row <= rows_ && col >= 1 && col <= cols_) used_[Index(row, col)] = 1;
  }
  bool Used(int row, int col) const { return used_[Index(row, col)] != 0; }
  void Clear(int row, int col) { used_[Index(row, col)] = 0; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  std::size_t Index(int row, int col) const { return std::size_t(row - 1) * std::size_t(cols_) + std::size_t(col - 1); }
  int rows_, cols_;
  std::vector<char> used_;
};

// A chart or visible picture of a sheet, in points.
struct Box {
  double left, top, right, bottom;
};

// A drawing that reaches less than this many points into a column, as another program's rounding
// of its anchor leaves a chart that ended on a column's edge, does not take that column in (the
// blocks beside it stay apart).
constexpr double kColumnReach = 1.0;

// A block of the sheet and the number of the cut it came from.
struct Block {
  RangeRef range;
  int parent;
};

// Shrinks `r` to the cells used within it; false when it holds none.
bool Tighten(const UsedCells& used, RangeRef& r) {
  int top = 0, bottom = 0, left = 0, right = 0;
  for (int row = r.first.row; row <= r.last.row; ++row)
    for (int col = r.first.col; col <= r.last.col; ++col) {
      if (!used.Used(row, col)) continue;
      if (top == 0) top = row;
      bottom = row;
      left = left == 0 ? col : std::min(left, col);
      right = std::max(right, col);
    }
  if (top == 0) return false;
  r = {{top, left}, {bottom, right}};
  return true;
}

// The runs of rows (or columns) of `r` that hold a used cell, separated by empty ones.
std::vector<std::pair<int, int>> Runs(const UsedCells& used, const RangeRef& r, bool columns) {
  std::vector<std::pair<int, int>> runs;
  const int first = columns ? r.first.col : r.first.row, last = columns ? r.last.col : r.last.row;
  for (int k = first; k <= last; ++k) {
    bool any = false;
    const int across_first = columns ? r.first.row : r.first.col, across_last = columns ? r.last.row : r.last.col;
    for (int j = across_first; j <= across_last && !any; ++j) any = columns ? used.Used(j, k) : used.Used(k, j);
    if (!any) continue;
    if (!runs.empty() && runs.back().second == k - 1)
      runs.back().second = k;
    else
      runs.push_back({k, k});
  }
  return runs;
}

// The groups of used cells of `r` that meet along a side, as rectangles; groups whose rectangles
// overlap count as one. In the order of their first column, then row.
std::vector<RangeRef> SeparateGroups(const UsedCells& used, const RangeRef& r) {
  const int rows = r.Rows(), cols = r.Columns();
  std::vector<int> group(std::size_t(rows) * std::size_t(cols), -1);
  std::vector<RangeRef> boxes;
  std::vector<std::pair<int, int>> stack;
  for (int row = r.first.row; row <= r.last.row; ++row)
    for (int col = r.first.col; col <= r.last.col; ++col) {
      auto at = [&](int rr, int cc) -> int& {
        return group[std::size_t(rr - r.first.row) * std::size_t(cols) + std::size_t(cc - r.first.col)];
      };
      if (!used.Used(row, col) || at(row, col) >= 0) continue;
      const int id = int(boxes.size());
      RangeRef box{{row, col}, {row, col}};
      at(row, col) = id;
      stack.push_back({row, col});
      while (!stack.empty()) {
        const auto [cr, cc] = stack.back();
        stack.pop_back();
        box.first.row = std::min(box.first.row, cr);
        box.last.row = std::max(box.last.row, cr);
        box.first.col = std::min(box.first.col, cc);
        box.last.col = std::max(box.last.col, cc);
        for (const auto& [dr, dc] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
          const int nr = cr + dr, nc = cc + dc;
          if (nr < r.first.row || nr > r.last.row || nc < r.first.col || nc > r.last.col) continue;
          if (!used.Used(nr, nc) || at(nr, nc) >= 0) continue;
          at(nr, nc) = id;
          stack.push_back({nr, nc});
        }
      }
      boxes.push_back(box);
      if (boxes.size() > 4096) return {};
    }
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t a = 0; a < boxes.size() && !merged; ++a)
      for (std::size_t b = a + 1; b < boxes.size() && !merged; ++b) {
        if (!boxes[a].Intersects(boxes[b])) continue;
        boxes[a] = {{std::min(boxes[a].first.row, boxes[b].first.row), std::min(boxes[a].first.col, boxes[b].first.col)},
                    {std::max(boxes[a].last.row, boxes[b].last.row), std::max(boxes[a].last.col, boxes[b].last.col)}};
        boxes.erase(boxes.begin() + std::ptrdiff_t(b));
        merged = true;
      }
  }
  std::sort(boxes.begin(), boxes.end(), [](const RangeRef& a, const RangeRef& b) {
    return std::pair(a.first.col, a.first.row) < std::pair(b.first.col, b.first.row);
  });
  return boxes;
}

// The tables the builders wrote (PageSetup::tables) that carry their labels again in their last
// column: in each row where both show text, the last column shows the first one's (a stored
// direction table's bin labels in C and again in R). Such a column is the table's right edge on
// the page of its right-hand part.
std::vector<RangeRef> TablesWithLabelsAgain(const Worksheet& ws) {
  std::vector<RangeRef> out;
  for (const RangeRef& t : PrintAreaRanges(ws.page_setup.tables)) {
    if (t.Columns() < 2) continue;
    int same = 0;
    bool differ = false;
    for (int row = t.first.row; row <= t.last.row && !differ; ++row) {
      const Cell* first = ws.FindCell(row, t.first.col);
      const Cell* last = ws.FindCell(row, t.last.col);
      if (first == nullptr || last == nullptr || !first->value.IsText() || !last->value.IsText()) continue;
      const std::string label = first->value.Text();
      if (label.empty() || last->value.Text().empty()) continue;
      if (last->value.Text() == label)
        ++same;
      else
        differ = true;
    }
    if (!differ && same > 0) out.push_back(t);
  }
  return out;
}

// The column of `r` after which a table of `labelled` that stands in its rows ends, with its labels
// again, and something else begins right beside it (a picture from the next column, say): the block
// is cut there, so that the table's right-hand part prints with its labels and what stands beside
// it on pages of its own. 0 where no such edge lies within `r`, or where a drawing or a merged cell
// of its rows runs across it.
int LabelledTableEdge(const Worksheet& ws, const RangeRef& r, const std::vector<RangeRef>& labelled,
                      const std::vector<Box>& drawings) {
  const double top = ws.RowTop(r.first.row), bottom = ws.RowTop(r.last.row + 1);
  for (const RangeRef& t : labelled) {
    const int col = t.last.col;
    if (col < r.first.col || col >= r.last.col || t.last.row < r.first.row || t.first.row > r.last.row) continue;
    const double x = ws.ColumnLeft(col + 1);
    const bool crossed =
        std::any_of(drawings.begin(), drawings.end(), [&](const Box& d) {
          return d.top < bottom && d.bottom > top && d.left < x - kColumnReach && d.right > x + kColumnReach;
        }) ||
        std::any_of(ws.MergedRanges().begin(), ws.MergedRanges().end(), [&](const RangeRef& m) {
          return m.first.col <= col && m.last.col > col && m.first.row <= r.last.row && m.last.row >= r.first.row;
        });
    if (!crossed) return col;
  }
  return 0;
}

// Cuts a block wider than `width` points along its empty columns, or one that holds a helper cell
// along its empty columns and rows, then cuts the parts again, until each part fits or cannot be
// cut. Where no empty column parts it, a block is cut at the right edge of a table of `labelled`
// (LabelledTableEdge).
void CutIntoBlocks(const Worksheet& ws, const UsedCells& used, RangeRef r, int parent, bool columns, int depth,
                   double width, const std::vector<RangeRef>& helpers, const std::vector<RangeRef>& labelled,
                   const std::vector<Box>& drawings, int& next_id, std::vector<Block>& out) {
  if (!Tighten(used, r)) return;
  const bool holds_helper =
      std::any_of(helpers.begin(), helpers.end(), [&](const RangeRef& h) { return h.Intersects(r); });
  if ((ws.ColumnLeft(r.last.col + 1) - ws.ColumnLeft(r.first.col) <= width && !holds_helper) || depth > 8) {
    out.push_back({r, parent});
    return;
  }
  // A block too wide but for its helper cells is cut along its empty columns only: cut along its
  // rows, its headings would print apart from their tables, each a strip on a page of its own (it
  // goes on over more pages side by side instead, see SlicedToWidth).
  for (bool across : {columns, !columns}) {
    if (!holds_helper && !across) continue;
    const auto runs = Runs(used, r, across);
    if (runs.size() < 2) continue;
    const int id = next_id++;
    for (const auto& [a, b] : runs) {
      RangeRef part = r;
      if (across) {
        part.first.col = a;
        part.last.col = b;
      } else {
        part.first.row = a;
        part.last.row = b;
      }
      CutIntoBlocks(ws, used, part, id, !across, depth + 1, width, helpers, labelled, drawings, next_id, out);
    }
    return;
  }
  // No empty row or column runs through it: a table that carries its labels again in its last
  // column ends its block there, though what stands beside it touches that column.
  if (const int edge = LabelledTableEdge(ws, r, labelled, drawings); edge > 0) {
    const int id = next_id++;
    RangeRef left = r, right = r;
    left.last.col = edge;
    right.first.col = edge + 1;
    CutIntoBlocks(ws, used, left, id, true, depth + 1, width, helpers, labelled, drawings, next_id, out);
    CutIntoBlocks(ws, used, right, id, true, depth + 1, width, helpers, labelled, drawings, next_id, out);
    return;
  }
  // Blocks that touch only at a corner, or stand in each other's rows and columns without meeting,
  // still print apart.
  const std::vector<RangeRef> groups = SeparateGroups(used, r);
  if (groups.size() >= 2 && groups.size() <= 24) {
    const int id = next_id++;
    for (const RangeRef& g : groups)
      CutIntoBlocks(ws, used, g, id, true, depth + 1, width, helpers, labelled, drawings, next_id, out);
    return;
  }
  out.push_back({r, parent});
}

double BlockWidth(const Worksheet& ws, const RangeRef& r) { return ws.ColumnLeft(r.last.col + 1) - ws.ColumnLeft(r.first.col); }

RangeRef Bounds(const RangeRef& a, const RangeRef& b) {
  return {{std::min(a.first.row, b.first.row), std::min(a.first.col, b.first.col)},
          {std::max(a.last.row, b.last.row), std::max(a.last.col, b.last.col)}};
}

// The ranges with `ranges[i]` and `ranges[j]` joined into the rectangle that holds them, grown
// over every other range it reaches into (so that no cell prints twice); the joined range stands
// where the first of them stood. Nothing when the rectangle is wider than `width` points.
std::optional<std::vector<RangeRef>> Joined(const Worksheet& ws, const std::vector<RangeRef>& ranges, std::size_t i,
                                            std::size_t j, double width, const std::vector<RangeRef>& helpers) {
  std::vector<bool> inside(ranges.size(), false);
  inside[i] = inside[j] = true;
  RangeRef joined = Bounds(ranges[i], ranges[j]);
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
      if (inside[k] || !joined.Intersects(ranges[k])) continue;
      inside[k] = true;
      joined = Bounds(joined, ranges[k]);
      grew = true;
    }
  }
  if (BlockWidth(ws, joined) > width) return std::nullopt;
  if (std::any_of(helpers.begin(), helpers.end(), [&](const RangeRef& h) { return joined.Intersects(h); }))
    return std::nullopt;
  std::vector<RangeRef> out;
  bool placed = false;
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    if (!inside[k]) {
      out.push_back(ranges[k]);
    } else if (!placed) {
      out.push_back(joined);
      placed = true;
    }
  }
  return out;
}

// Text that runs on past the last column of a range into empty cells prints whole: the range takes
// in the empty columns the text covers, where the page width still holds them and no other range
// stands there.
void TakeInOverflowingText(const Worksheet& ws, std::vector<RangeRef>& ranges, double width,
                           const std::vector<RangeRef>& helpers) {
  constexpr double kPointsPerCharacter = 5.25;  // a character of the standard font, 7 pixels
  for (RangeRef& r : ranges) {
    int last = r.last.col;
    for (int row = r.first.row; row <= r.last.row; ++row) {
      // The last cell of the row within the range that shows something: a text there runs on
      // over the empty cells after it, up to the range's edge and past it.
      int from = r.last.col;
      const Cell* cell = nullptr;
      for (; from >= r.first.col; --from) {
        cell = ws.FindCell(row, from);
        if (cell != nullptr && !cell->value.IsEmpty() && !cell->value.AsText().empty()) break;
      }
      if (from < r.first.col || !cell->value.IsText()) continue;
      const CellStyle& style = ws.Style(row, from);
      if (style.alignment.wrap || (style.alignment.horizontal != HAlign::General && style.alignment.horizontal != HAlign::Left))
        continue;
      double beyond = TextWidthInCharacters(cell->value.Text(), style.font) * kPointsPerCharacter -
                      BlockWidth(ws, {{row, from}, {row, r.last.col}});
      if (beyond <= 0) continue;
      int col = r.last.col;
      for (; beyond > 0 && col < r.last.col + 64; ++col) {
        const Cell* next = ws.FindCell(row, col + 1);
        if (next != nullptr && !next->value.IsEmpty() && !next->value.AsText().empty()) break;
        beyond -= ws.ColumnHidden(col + 1) ? 0 : BlockWidth(ws, {{row, col + 1}, {row, col + 1}});
      }
      last = std::max(last, col);
    }
    for (; last > r.last.col; --last) {
      RangeRef wider = r;
      wider.last.col = last;
      const bool alone = std::none_of(ranges.begin(), ranges.end(), [&](const RangeRef& o) {
        return !(o == r) && o.Intersects(wider);
      }) && std::none_of(helpers.begin(), helpers.end(), [&](const RangeRef& h) { return h.Intersects(wider); });
      if (alone && BlockWidth(ws, wider) <= width) break;
    }
    r.last.col = last;
  }
}

std::string PrintAreaText(const std::vector<RangeRef>& ranges) {
  std::string text;
  for (const RangeRef& r : ranges) text += (text.empty() ? "" : ",") + BuildRangeAddress(r.first.row, r.first.col, r.last.row, r.last.col);
  return text;
}

double PrintableWidth(const PageSetup& p) {
  const double paper = p.orientation == PageOrientation::Landscape ? kPaperLongSide : kPaperShortSide;
  return (paper - 72 * (p.left_margin + p.right_margin)) * kWidthSlack;
}

double PrintableHeight(const PageSetup& p) {
  const double paper = p.orientation == PageOrientation::Landscape ? kPaperShortSide : kPaperLongSide;
  return paper - 72 * (p.top_margin + p.bottom_margin);
}

// Printed text is read without effort from 6 points up: a sheet prints at no smaller scale than
// the one that gives its smallest cell text that size (60 % for cells of 10 points, 75 % for 8).
// A sheet wider than the page at that scale prints block by block, each block on pages of its
// own, with narrow side margins, and a block wider still on more pages side by side. A sheet of
// drawings alone prints block by block below half its size, and joins a strip of a few rows to a
// neighbour down to 40 %.
constexpr double kLeastPrintedPoints = 6;
constexpr int kDrawingsBlockZoom = 50;
constexpr int kDrawingsJoinedZoom = 40;
constexpr double kNarrowSideMargin = 0.25;
// Joining tries every pair of ranges; a sheet cut into more blocks than this keeps the joins of
// neighbours only.
constexpr std::size_t kMostRangesPaired = 64;

// What a sheet prints: the last row and column that show something or lie under a drawing (0 when
// nothing does), the cells that show something (row, column; in order) and the drawings.
// With `row_limit` above 0, cells and drawings below that row are left out.
struct PrintedExtent {
  int last_row = 0, last_col = 0;
  std::vector<std::pair<int, int>> cells_shown;
  std::vector<Box> drawings;
};

PrintedExtent ExtentPrinted(const Worksheet& ws, int row_limit, const std::vector<RangeRef>& helpers = {}) {
  PrintedExtent e;
  const double bottom_limit = row_limit > 0 ? ws.RowTop(row_limit + 1) : 1e300;
  ws.ForEachCell([&](int row, int col, const Cell& cell) {
    if (row_limit > 0 && row > row_limit) return;
    if (!cell.Shows()) return;
    if (std::any_of(helpers.begin(), helpers.end(), [&](const RangeRef& h) { return h.Contains({row, col}); })) return;
    e.last_row = std::max(e.last_row, row);
    e.last_col = std::max(e.last_col, col);
    e.cells_shown.push_back({row, col});
  });
  std::sort(e.cells_shown.begin(), e.cells_shown.end());
  double right = 0, bottom = 0;
  auto add = [&](double left, double top, double width, double height) {
    if (width <= 0 || height <= 0 || top >= bottom_limit) return;
    right = std::max(right, left + width);
    bottom = std::max(bottom, top + height);
    e.drawings.push_back({left, top, left + width, top + height});
  };
  for (const auto& chart : ws.Charts()) add(chart->left, chart->top, chart->width, chart->height);
  for (const auto& shape : ws.Shapes()) {
    if (shape->visible && shape->kind == ShapeKind::Picture) add(shape->left, shape->top, shape->width, shape->height);
  }
  if (bottom > 0) e.last_row = std::max(e.last_row, ws.CellAtPoint(0, bottom - 0.01).row);
  if (right > 0) e.last_col = std::max(e.last_col, ws.CellAtPoint(right - kColumnReach, 0).col);
  return e;
}

// The least scale at which every cell text printed of the sheet is read without effort (its
// smallest font at kLeastPrintedPoints or more); 0 for a sheet that prints no cell text.
int ReadableZoom(const Worksheet& ws, const std::vector<std::pair<int, int>>& cells_shown) {
  double smallest = 0;
  for (const auto& [row, col] : cells_shown) {
    if (ws.RowHidden(row) || ws.ColumnHidden(col)) continue;
    const double size = ws.Style(row, col).font.size;
    if (size > 0 && (smallest == 0 || size < smallest)) smallest = size;
  }
  if (smallest == 0) return 0;
  return std::clamp(int(std::ceil(100 * kLeastPrintedPoints / smallest - 1e-9)), 10, 100);
}

// Cuts a range wider than `width` points into ranges side by side, each as wide as fits: a cut
// falls on the right edge of the last column that fits, or further left where that runs through
// no drawing and no merged cell (a drawing wider than `width` is cut nowhere and prints smaller).
// Each part keeps only the rows its used cells hold.
std::vector<RangeRef> SlicedToWidth(const Worksheet& ws, const UsedCells& used, const RangeRef& r, double width,
                                    const std::vector<Box>& drawings) {
  std::vector<RangeRef> out;
  const double range_top = ws.RowTop(r.first.row), range_bottom = ws.RowTop(r.last.row + 1);
  // True when the edge between `col` and `col + 1` runs through a drawing or a merged cell of the
  // range's rows.
  auto cuts_through = [&](int col) {
    const double x = ws.ColumnLeft(col + 1);
    return std::any_of(drawings.begin(), drawings.end(), [&](const Box& d) {
             return d.top < range_bottom && d.bottom > range_top && d.left < x - 0.5 && d.right > x + 0.5;
           }) ||
           std::any_of(ws.MergedRanges().begin(), ws.MergedRanges().end(), [&](const RangeRef& m) {
             return m.first.col <= col && m.last.col > col && m.first.row <= r.last.row && m.last.row >= r.first.row;
           });
  };
  int first = r.first.col;
  while (first <= r.last.col) {
    int last = first;
    while (last < r.last.col && BlockWidth(ws, {{r.first.row, first}, {r.first.row, last + 1}}) <= width) ++last;
    if (last < r.last.col) {
      int clean = last;
      while (clean > first && cuts_through(clean)) --clean;
      if (clean > first || !cuts_through(clean)) {
        last = clean;
      } else {  // a drawing wider than the page: the part ends where it does
        while (last < r.last.col && cuts_through(last)) ++last;
      }
    }
    RangeRef part{{r.first.row, first}, {r.last.row, last}};
    if (Tighten(used, part)) out.push_back(part);
    first = last + 1;
  }
  return out;
}

// The charts and pictures that the page `breaks` cut in two.
std::size_t DrawingsCut(const std::vector<DrawingRows>& drawing_rows, const std::vector<int>& breaks) {
  return std::size_t(std::count_if(drawing_rows.begin(), drawing_rows.end(), [&](const DrawingRows& d) {
    return std::any_of(breaks.begin(), breaks.end(), [&](int row) { return d.first < row && row <= d.last; });
  }));
}

// The first row of each page `r` prints on between the row `breaks`, and the row after its last.
std::vector<int> PageFirstRows(const RangeRef& r, const std::vector<int>& breaks) {
  std::vector<int> firsts{r.first.row};
  for (int b : breaks)
    if (b > r.first.row && b <= r.last.row) firsts.push_back(b);
  firsts.push_back(r.last.row + 1);
  return firsts;
}

// A sheet printed block by block takes a scale up to this many points smaller than the one that
// fits its widest block where that prints fewer pages: the rows of a short block that another
// block's page breaks would put on a page of their own, say.
constexpr int kFewPointsSmaller = 3;

// True when `part`, a part of a table cut into parts side by side, prints a page (between the
// row `breaks`) that shows only a few of its cells: a sparse stretch of the table's right-hand
// columns, whose row labels print on another page. Such a table prints whole, smaller, rather
// than on pages a reader cannot use.
bool PrintsANearlyBlankPage(const Worksheet& ws, const UsedCells& shown, const RangeRef& part,
                            const std::vector<int>& breaks, const std::vector<Box>& drawings) {
  constexpr int kFewCells = 8;
  const std::vector<int> firsts = PageFirstRows(part, breaks);
  const double left = ws.ColumnLeft(part.first.col), right = ws.ColumnLeft(part.last.col + 1);
  for (std::size_t k = 0; k + 1 < firsts.size(); ++k) {
    int cells = 0;
    for (int row = firsts[k]; row < firsts[k + 1] && cells < kFewCells; ++row)
      for (int col = part.first.col; col <= part.last.col; ++col) cells += shown.Used(row, col) ? 1 : 0;
    const double top = ws.RowTop(firsts[k]), bottom = ws.RowTop(firsts[k + 1]);
    const bool drawn = std::any_of(drawings.begin(), drawings.end(), [&](const Box& d) {
      return d.top < bottom && d.bottom > top && d.left < right && d.right > left;
    });
    if (cells > 0 && cells < kFewCells && !drawn) return true;
  }
  return false;
}

}  // namespace

void FitPrintedPages(Worksheet& ws, int row_limit, const std::vector<RangeRef>& left_out) {
  std::vector<RangeRef> helpers = HelperCells(ws);
  helpers.insert(helpers.end(), left_out.begin(), left_out.end());
  const PrintedExtent extent = ExtentPrinted(ws, row_limit, helpers);
  const int last_row = extent.last_row, last_col = extent.last_col;
  const std::vector<Box>& drawings = extent.drawings;
  const std::vector<std::pair<int, int>>& cells_shown = extent.cells_shown;
  if (last_row == 0 || last_col == 0) return;

  // The blocks the sheet is made of: what its cells show and its drawings cover.
  UsedCells used(last_row, last_col);
  for (const auto& [row, col] : cells_shown) {
    const Cell* cell = ws.FindCell(row, col);
    if (cell != nullptr && !cell->value.IsEmpty() && !cell->value.AsText().empty()) used.Mark(row, col);
  }
  for (const Box& d : drawings) {
    const CellRef from = ws.CellAtPoint(std::min(d.left + kColumnReach, d.right), d.top),
                  to = ws.CellAtPoint(d.right - kColumnReach, d.bottom - 0.01);
    for (int row = from.row; row <= std::min(to.row, last_row); ++row)
      for (int col = from.col; col <= std::min(to.col, last_col); ++col) used.Mark(row, col);
  }
  // What shows, without the empty cells of the tables below: a page that shows only a few cells
  // is told by it.
  UsedCells shown = used;
  // A table the builders wrote prints as one block, its empty cells too; but for the cells left
  // out of the printed pages.
  for (const RangeRef& t : PrintAreaRanges(ws.page_setup.tables))
    for (int row = t.first.row; row <= std::min(t.last.row, last_row); ++row)
      for (int col = t.first.col; col <= std::min(t.last.col, last_col); ++col)
        if (std::none_of(helpers.begin(), helpers.end(), [&](const RangeRef& h) { return h.Contains({row, col}); }))
          used.Mark(row, col);
  for (int row = 1; row <= last_row; ++row)
    if (ws.RowHidden(row))
      for (int col = 1; col <= last_col; ++col) {
        used.Clear(row, col);
        shown.Clear(row, col);
      }
  for (int col = 1; col <= last_col; ++col)
    if (ws.ColumnHidden(col) || ws.ColumnWidth(col) <= 0)
      for (int row = 1; row <= last_row; ++row) {
        used.Clear(row, col);
        shown.Clear(row, col);
      }
  // The least scale of the text, and the one below which the sheet prints block by block.
  const int readable = ReadableZoom(ws, cells_shown);
  const int block_zoom = readable > 0 ? readable : kDrawingsBlockZoom;

  PageSetup& p = ws.page_setup;
  p.paper_size = 9;
  p.fit_to_pages_wide.reset();
  p.fit_to_pages_tall.reset();
  // The narrow side margins are the ones an earlier fit gave for printing block by block: the
  // sheet starts again from the usual ones, so that a second fit gives what the first gave.
  if (std::abs(p.left_margin - kNarrowSideMargin) < 1e-3 && std::abs(p.right_margin - kNarrowSideMargin) < 1e-3)
    p.left_margin = p.right_margin = PageSetup{}.left_margin;
  const RangeRef whole{{1, 1}, {last_row, last_col}};
  const std::vector<DrawingRows> drawing_rows = RowsOfDrawings(ws);

  // The pages printed of `ranges` at the page setup's scale, each filled to its foot (the saved file
  // breaks them on as many pages, see PrintedPageBreaks). A page of empty rows between two blocks
  // prints nothing and does not count. The breaks stay in `breaks_counted`.
  std::vector<int> breaks_counted;
  auto pages_of = [&](const std::vector<RangeRef>& ranges) {
    p.print_area = PrintAreaText(ranges);
    breaks_counted = PrintedPageBreaks(ws, false);
    const std::vector<int>& breaks = breaks_counted;
    std::size_t pages = 0;
    for (const RangeRef& r : ranges) {
      const std::vector<int> firsts = PageFirstRows(r, breaks);
      for (std::size_t k = 0; k + 1 < firsts.size(); ++k) {
        const int first = firsts[k], next = firsts[k + 1];
        const double top = ws.RowTop(first), end = ws.RowTop(next);
        const double left = ws.ColumnLeft(r.first.col), stop = ws.ColumnLeft(r.last.col + 1);
        const auto cell = std::lower_bound(cells_shown.begin(), cells_shown.end(), std::pair{first, 0});
        bool shows = false;
        for (auto c = cell; c != cells_shown.end() && c->first < next && !shows; ++c)
          shows = c->second >= r.first.col && c->second <= r.last.col;
        shows = shows || std::any_of(drawings.begin(), drawings.end(), [&](const Box& d) {
                  return d.top < end && d.bottom > top && d.left < stop && d.right > left;
                });
        pages += shows ? 1 : 0;
      }
    }
    return pages;
  };

  // The whole sheet in one range, with the text that runs on past its last column: landscape
  // where a wide sheet prints larger that way on no more pages. Nothing when it holds a helper
  // cell or prints smaller than is readable either way.
  auto print_whole = [&]() -> bool {
    if (std::any_of(helpers.begin(), helpers.end(), [&](const RangeRef& h) { return whole.Intersects(h); }))
      return false;
    std::vector<RangeRef> ranges{whole};
    TakeInOverflowingText(ws, ranges, 1e12, helpers);
    const PageSetup before = p;
    // The scale that fits the width, or where its pages cut a chart or picture in two, the largest
    // smaller one whose pages keep every drawing whole: readable where that can be, and smaller
    // only where drawings stacked with no row edge clear between them are taller than a page at
    // every readable scale. `forced` tells that the scale went below the readable one for them.
    auto pages_at = [&](PageOrientation orientation, bool& forced) {
      p.orientation = orientation;
      const int fit = ZoomThatFits(p, BlockWidth(ws, ranges.front()));
      p.zoom = fit;
      forced = false;
      const std::size_t pages = pages_of(ranges);
      if (drawings.empty() || DrawingsCut(drawing_rows, breaks_counted) == 0) return pages;
      for (int z = fit - 1; z >= 10; --z) {
        p.zoom = z;
        const std::size_t n = pages_of(ranges);
        if (DrawingsCut(drawing_rows, breaks_counted) > 0) continue;
        forced = fit >= readable && z < readable;
        return n;
      }
      p.zoom = fit;
      return pages;
    };
    bool landscape_forced = false, portrait_forced = false;
    const std::size_t landscape_pages = pages_at(PageOrientation::Landscape, landscape_forced);
    const int landscape_zoom = p.zoom;
    const std::size_t portrait_pages = pages_at(PageOrientation::Portrait, portrait_forced);
    const int portrait_zoom = p.zoom;
    const bool landscape_readable = landscape_zoom >= readable, portrait_readable = portrait_zoom >= readable;
    if (!landscape_readable && !portrait_readable) {
      if (!landscape_forced && !portrait_forced) {
        p = before;
        return false;
      }
      // Drawings that no readable page holds whole: the orientation that prints them larger.
      if (landscape_zoom > portrait_zoom) {
        p.orientation = PageOrientation::Landscape;
        p.zoom = landscape_zoom;
      }
    } else if (!portrait_readable || (landscape_readable && landscape_zoom > portrait_zoom && landscape_pages <= portrait_pages)) {
      p.orientation = PageOrientation::Landscape;
      p.zoom = landscape_zoom;
    }
    p.print_area = PrintAreaText(ranges);
    return true;
  };
  const double left_margin = p.left_margin, right_margin = p.right_margin;
  std::vector<Block> blocks;
  {
    PageSetup widest = p;
    widest.orientation = PageOrientation::Landscape;
    int next_id = 1;
    CutIntoBlocks(ws, used, whole, 0, true, 0, PrintableWidth(widest) * 100 / block_zoom, helpers,
                  TablesWithLabelsAgain(ws), drawings, next_id, blocks);
  }
  if (blocks.size() < 2 && print_whole()) return;

  // Block by block: across the paper, with narrow side margins, the scale fitting the widest range;
  // a block too wide to read on one page prints on more pages side by side.
  p.orientation = PageOrientation::Landscape;
  p.left_margin = p.right_margin = kNarrowSideMargin;
  auto width_at = [&](int zoom) { return PrintableWidth(p) * 100 / zoom; };
  auto zoom_of = [&](const std::vector<RangeRef>& rs) {
    double widest = 0;
    for (const RangeRef& r : rs) widest = std::max(widest, BlockWidth(ws, r));
    return ZoomThatFits(p, widest);
  };
  std::vector<std::vector<RangeRef>> sliced;
  for (const Block& b : blocks) sliced.push_back(SlicedToWidth(ws, used, b.range, width_at(block_zoom), drawings));
  // Lays the blocks out, those of `keep_whole` unsliced; true when they came together again and
  // the sheet printed whole.
  auto print_blocks = [&](const std::vector<bool>& keep_whole) -> bool {
    p.orientation = PageOrientation::Landscape;
    p.left_margin = p.right_margin = kNarrowSideMargin;
    std::vector<RangeRef> ranges;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      if (keep_whole[k])
        ranges.push_back(blocks[k].range);
      else
        ranges.insert(ranges.end(), sliced[k].begin(), sliced[k].end());
    }
    int zoom = zoom_of(ranges);
    // Blocks next to each other in the order they were cut share a range where it fits the width.
    for (std::size_t i = 0; i + 1 < ranges.size();) {
      if (auto joined = Joined(ws, ranges, i, i + 1, width_at(zoom), helpers))
        ranges = std::move(*joined);
      else
        ++i;
    }
    // Then any two that print on fewer pages together than apart, the join that saves most first.
    auto pages_at = [&](const std::vector<RangeRef>& rs, int z) {
      p.zoom = z;
      return pages_of(rs);
    };
    auto join_to_save_pages = [&] {
      for (std::size_t pages = pages_at(ranges, zoom); ranges.size() >= 2 && ranges.size() <= kMostRangesPaired;) {
        std::optional<std::vector<RangeRef>> best;
        std::size_t best_pages = pages;
        for (std::size_t i = 0; i < ranges.size(); ++i)
          for (std::size_t j = i + 1; j < ranges.size(); ++j) {
            auto joined = Joined(ws, ranges, i, j, width_at(zoom), helpers);
            if (!joined) continue;
            const std::size_t n = pages_at(*joined, zoom);
            if (n < best_pages) {
              best_pages = n;
              best = std::move(joined);
            }
          }
        if (!best) break;
        ranges = std::move(*best);
        pages = best_pages;
      }
    };
    join_to_save_pages();
    // A range too short to fill a good part of a page (a strip of a few rows) joins the neighbour
    // that keeps the print largest, down to the least readable scale, where that prints fewer pages.
    const double quarter_page = PrintableHeight(p) / 4 * 100;
    const int least_joined = std::min(readable > 0 ? readable : kDrawingsJoinedZoom, zoom);
    for (bool joined_one = true; joined_one && ranges.size() >= 2 && ranges.size() <= kMostRangesPaired;) {
      joined_one = false;
      const std::size_t pages = pages_at(ranges, zoom);
      std::optional<std::vector<RangeRef>> best;
      int best_zoom = 0;
      for (std::size_t i = 0; i < ranges.size(); ++i) {
        const double height = ws.RowTop(ranges[i].last.row + 1) - ws.RowTop(ranges[i].first.row);
        if (height * zoom >= quarter_page) continue;
        for (std::size_t j = 0; j < ranges.size(); ++j) {
          if (j == i) continue;
          auto joined = Joined(ws, ranges, std::min(i, j), std::max(i, j), width_at(least_joined), helpers);
          if (!joined) continue;
          const int z = std::min(zoom, zoom_of(*joined));
          if (z > best_zoom && pages_at(*joined, z) < pages) {
            best_zoom = z;
            best = std::move(joined);
          }
        }
      }
      if (best) {
        ranges = std::move(*best);
        zoom = best_zoom;
        joined_one = true;
      }
    }
    join_to_save_pages();
    if (ranges.size() < 2) {  // the blocks came together again: the sheet prints whole
      p.left_margin = left_margin;
      p.right_margin = right_margin;
      if (print_whole()) return true;
      p.orientation = PageOrientation::Landscape;
      p.left_margin = p.right_margin = kNarrowSideMargin;
    }
    const int fit = zoom_of(ranges);
    p.zoom = fit;
    TakeInOverflowingText(ws, ranges, width_at(fit), helpers);
    int best_zoom = fit;
    std::size_t best_pages = pages_at(ranges, fit);
    const std::size_t cut_at_fit = drawings.empty() ? 0 : DrawingsCut(drawing_rows, breaks_counted);
    const int least = std::max(fit - kFewPointsSmaller, readable > 0 && readable <= fit ? readable : 10);
    for (int z = fit - 1; z >= least; --z) {
      const std::size_t n = pages_at(ranges, z);
      if (n < best_pages && (drawings.empty() || DrawingsCut(drawing_rows, breaks_counted) <= cut_at_fit)) {
        best_pages = n;
        best_zoom = z;
      }
    }
    p.zoom = best_zoom;
    p.print_area = PrintAreaText(ranges);
    return false;
  };
  std::vector<bool> keep_whole(blocks.size(), false);
  if (print_blocks(keep_whole)) return;
  // A table longer than a page cut into parts side by side, one of which prints a page that shows
  // only a few cells, prints whole, where that prints it no smaller: a thin page is read, text
  // too small is not.
  const PageSetup sliced_setup = p;
  const std::vector<int> breaks = PrintedPageBreaks(ws);
  bool sparse = false;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const RangeRef& r = blocks[k].range;
    const bool long_table = std::any_of(breaks.begin(), breaks.end(), [&](int b) { return b > r.first.row && b <= r.last.row; });
    for (const RangeRef& part : sliced[k])
      if (sliced[k].size() >= 2 && long_table && !keep_whole[k] && PrintsANearlyBlankPage(ws, shown, part, breaks, drawings))
        sparse = keep_whole[k] = true;
  }
  if (!sparse) return;
  const bool came_together = print_blocks(keep_whole);
  if (!came_together && p.zoom < sliced_setup.zoom && p.zoom < readable) p = sliced_setup;
}

void FitPrintedPages(Workbook& wb, const std::vector<std::string>& sheets) {
  for (const std::string& name : sheets) {
    if (Worksheet* ws = wb.FindWorksheet(name)) FitPrintedPages(*ws);
  }
}

void FitPrintedPagesTall(Worksheet& ws, int pages_tall) {
  const PrintedExtent extent = ExtentPrinted(ws, 0);
  const int last_row = extent.last_row, last_col = extent.last_col;
  if (last_row == 0 || last_col == 0) return;

  PageSetup& p = ws.page_setup;
  p.print_area = BuildRangeAddress(1, 1, last_row, last_col);
  p.paper_size = 9;
  p.fit_to_pages_wide.reset();
  p.fit_to_pages_tall.reset();
  const std::vector<DrawingRows> drawing_rows = RowsOfDrawings(ws);
  const int widest = ZoomThatFits(p, ws.ColumnLeft(last_col + 1));
  for (int zoom = widest; zoom >= 10; --zoom) {
    p.zoom = zoom;
    const std::vector<int> breaks = PrintedPageBreaks(ws);
    if (breaks.size() < std::size_t(std::max(pages_tall, 1)) && DrawingsCut(drawing_rows, breaks) == 0) return;
  }
  p.zoom = 10;
}

}  // namespace velantis
