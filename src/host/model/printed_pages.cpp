#include "host/model/printed_pages.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "host/cell_address.h"
#include "host/model/chart.h"
#include "host/model/shape.h"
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
constexpr double kSlack = 0.8;

// The scale at which `used_width` points fill the printable width of the page.
int ZoomThatFits(const PageSetup& p, double used_width) {
  const double paper = p.orientation == PageOrientation::Landscape ? kPaperLongSide : kPaperShortSide;
  const double page_width = (paper - 72 * (p.left_margin + p.right_margin)) * kSlack;
  return std::clamp(int(std::floor(100 * page_width / std::max(used_width, 1.0))), 10, 100);
}

}  // namespace

void FitPrintedPages(Worksheet& ws, int row_limit) {
  const double bottom_limit = row_limit > 0 ? ws.RowTop(row_limit + 1) : 1e300;
  int last_row = 0, last_col = 0;
  std::vector<int> rows_shown;
  ws.ForEachCell([&](int row, int col, const Cell& cell) {
    if (row_limit > 0 && row > row_limit) return;
    if (!cell.has_formula && (cell.value.IsEmpty() || cell.value.AsText().empty())) return;
    last_row = std::max(last_row, row);
    last_col = std::max(last_col, col);
    rows_shown.push_back(row);
  });
  double right = 0, bottom = 0;
  struct Box {
    double top, bottom;
  };
  std::vector<Box> drawings;
  auto add = [&](double left, double top, double width, double height) {
    if (width <= 0 || height <= 0 || top >= bottom_limit) return;
    right = std::max(right, left + width);
    bottom = std::max(bottom, top + height);
    drawings.push_back({top, top + height});
  };
  for (const auto& chart : ws.Charts()) add(chart->left, chart->top, chart->width, chart->height);
  for (const auto& shape : ws.Shapes()) {
    if (shape->visible && shape->kind == ShapeKind::Picture) add(shape->left, shape->top, shape->width, shape->height);
  }
  if (bottom > 0) last_row = std::max(last_row, ws.CellAtPoint(0, bottom - 0.01).row);
  if (right > 0) last_col = std::max(last_col, ws.CellAtPoint(right - 0.01, 0).col);
  if (last_row == 0 || last_col == 0) return;

  PageSetup& p = ws.page_setup;
  p.print_area = BuildRangeAddress(1, 1, last_row, last_col);
  p.paper_size = 9;
  p.fit_to_pages_wide.reset();
  p.fit_to_pages_tall.reset();
  const double used_width = ws.ColumnLeft(last_col + 1);

  // Landscape where a wide sheet prints larger that way on no more pages; the saved file breaks
  // the pages between the drawings (see PrintedPageBreaks). A page of empty rows between two
  // blocks prints nothing and does not count.
  std::sort(rows_shown.begin(), rows_shown.end());
  auto pages_at = [&](PageOrientation orientation) {
    p.orientation = orientation;
    p.zoom = ZoomThatFits(p, used_width);
    std::vector<int> firsts = PrintedPageBreaks(ws);
    firsts.insert(firsts.begin(), 1);
    firsts.push_back(last_row + 1);
    std::size_t pages = 0;
    for (std::size_t k = 0; k + 1 < firsts.size(); ++k) {
      const int first = firsts[k], next = firsts[k + 1];
      const double top = ws.RowTop(first), end = ws.RowTop(next);
      const auto row = std::lower_bound(rows_shown.begin(), rows_shown.end(), first);
      const bool shows = (row != rows_shown.end() && *row < next) ||
                         std::any_of(drawings.begin(), drawings.end(),
                                     [&](const Box& d) { return d.top < end && d.bottom > top; });
      pages += shows ? 1 : 0;
    }
    return pages;
  };
  const std::size_t landscape_pages = pages_at(PageOrientation::Landscape);
  const int landscape_zoom = p.zoom;
  const std::size_t portrait_pages = pages_at(PageOrientation::Portrait);
  if (landscape_zoom > p.zoom && landscape_pages <= portrait_pages) {
    p.orientation = PageOrientation::Landscape;
    p.zoom = landscape_zoom;
  }
}

void FitPrintedPages(Workbook& wb, const std::vector<std::string>& sheets) {
  for (const std::string& name : sheets) {
    if (Worksheet* ws = wb.FindWorksheet(name)) FitPrintedPages(*ws);
  }
}

void FitPrintedPagesTall(Worksheet& ws, int pages_tall) {
  int last_row = 0, last_col = 0;
  ws.ForEachCell([&](int row, int col, const Cell& cell) {
    if (!cell.has_formula && (cell.value.IsEmpty() || cell.value.AsText().empty())) return;
    last_row = std::max(last_row, row);
    last_col = std::max(last_col, col);
  });
  struct Box {
    double top, bottom;
  };
  std::vector<Box> drawings;
  double right = 0, bottom = 0;
  auto add = [&](double left, double top, double width, double height) {
    if (width <= 0 || height <= 0) return;
    right = std::max(right, left + width);
    bottom = std::max(bottom, top + height);
    drawings.push_back({top, top + height});
  };
  for (const auto& chart : ws.Charts()) add(chart->left, chart->top, chart->width, chart->height);
  for (const auto& shape : ws.Shapes()) {
    if (shape->visible && shape->kind == ShapeKind::Picture) add(shape->left, shape->top, shape->width, shape->height);
  }
  if (bottom > 0) last_row = std::max(last_row, ws.CellAtPoint(0, bottom - 0.01).row);
  if (right > 0) last_col = std::max(last_col, ws.CellAtPoint(right - 0.01, 0).col);
  if (last_row == 0 || last_col == 0) return;

  PageSetup& p = ws.page_setup;
  p.print_area = BuildRangeAddress(1, 1, last_row, last_col);
  p.paper_size = 9;
  p.fit_to_pages_wide.reset();
  p.fit_to_pages_tall.reset();
  auto whole = [&](const std::vector<int>& breaks) {
    return std::none_of(breaks.begin(), breaks.end(), [&](int row) {
      const double y = ws.RowTop(row);
      return std::any_of(drawings.begin(), drawings.end(),
                         [&](const Box& d) { return d.top < y - 0.5 && d.bottom > y + 0.5; });
    });
  };
  const int widest = ZoomThatFits(p, ws.ColumnLeft(last_col + 1));
  for (int zoom = widest; zoom >= 10; --zoom) {
    p.zoom = zoom;
    const std::vector<int> breaks = PrintedPageBreaks(ws);
    if (breaks.size() < std::size_t(std::max(pages_tall, 1)) && whole(breaks)) return;
  }
  p.zoom = 10;
}

}  // namespace velantis
