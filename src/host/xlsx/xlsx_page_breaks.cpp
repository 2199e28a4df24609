/*
 * Reads a sheet's print area into ranges, tells a user's area from the program's own by comparing
 * those ranges, and works out which rows the drawings cover from the anchors SheetGeometry gives.
 * The functions only read the model.
 */
#include "host/xlsx/xlsx_page_breaks.h"

#include <algorithm>
#include <cmath>

#include "host/model/address.h"
#include "host/model/chart.h"
#include "host/model/shape.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_sheet_geometry.h"

namespace velantis {

std::vector<RangeRef> PrintAreaRanges(std::string_view area) {
  std::vector<RangeRef> out;
  while (!area.empty()) {
    const std::size_t comma = area.find(',');
    const auto range = ParseRangeAddress(area.substr(0, comma));
    // One unreadable block discards those already read, so a caller never gets part of an area.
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
  // An area that cannot be read counts as the user's. The order of the blocks matters in the
  // comparison.
  return ranges.empty() || ranges != PrintAreaRanges(p.fitted_print_area);
}

std::vector<DrawingRows> RowsOfDrawings(const Worksheet& ws) {
  std::vector<DrawingRows> rows;
  const SheetGeometry geometry(ws);
  auto add = [&](double left, double top, double width, double height) {
    const DrawingAnchor a = geometry.Anchor(left, top, width, height);
    // The offsets the saved file holds, in whole EMU.
    const bool into_last_row = std::llround(a.to.row_offset * kEmuPerPoint) > 0;
    // Ending at offset 0 of row 10 gives last row 9; the max keeps a drawing without height from
    // ending before its first row.
    rows.push_back({a.from.row, std::max(a.from.row, into_last_row ? a.to.row : a.to.row - 1), top, top + height});
  };
  for (const auto& chart : ws.Charts()) add(chart->left, chart->top, chart->width, chart->height);
  for (const auto& shape : ws.Shapes()) {
    if (shape->visible && shape->kind == ShapeKind::Picture) add(shape->left, shape->top, shape->width, shape->height);
  }
  return rows;
}

}  // namespace velantis
