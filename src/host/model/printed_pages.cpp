#include "host/model/printed_pages.h"

#include <algorithm>
#include <cmath>

#include "host/cell_address.h"
#include "host/model/chart.h"
#include "host/model/shape.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"

namespace velantis {

namespace {

// A4's width in points, and the share of the printable width used. Column widths are stored in
// characters of the default font: a host that lacks Arial and its metric twins draws them wider
// (DejaVu Sans, the usual fallback, by up to 21 %), and the page must still hold every column.
constexpr double kPaperWidth = 595.0;
constexpr double kSlack = 0.8;

}  // namespace

void FitPrintedPages(Worksheet& ws, int row_limit) {
  const double bottom_limit = row_limit > 0 ? ws.RowTop(row_limit + 1) : 1e300;
  int last_row = 0, last_col = 0;
  ws.ForEachCell([&](int row, int col, const Cell& cell) {
    if (row_limit > 0 && row > row_limit) return;
    if (!cell.has_formula && (cell.value.IsEmpty() || cell.value.AsText().empty())) return;
    last_row = std::max(last_row, row);
    last_col = std::max(last_col, col);
  });
  double right = 0, bottom = 0;
  auto add = [&](double left, double top, double width, double height) {
    if (width <= 0 || height <= 0 || top >= bottom_limit) return;
    right = std::max(right, left + width);
    bottom = std::max(bottom, top + height);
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
  p.orientation = PageOrientation::Portrait;
  p.paper_size = 9;
  p.fit_to_pages_wide.reset();
  p.fit_to_pages_tall.reset();
  const double used_width = ws.ColumnLeft(last_col + 1);
  const double page_width = (kPaperWidth - 72 * (p.left_margin + p.right_margin)) * kSlack;
  p.zoom = std::clamp(int(std::floor(100 * page_width / std::max(used_width, 1.0))), 10, 100);

  // The saved file breaks the pages between the drawings (see PrintedPageBreaks).
}

void FitPrintedPages(Workbook& wb, const std::vector<std::string>& sheets) {
  for (const std::string& name : sheets) {
    if (Worksheet* ws = wb.FindWorksheet(name)) FitPrintedPages(*ws);
  }
}

}  // namespace velantis
