#include "host/xlsx/xlsx_page_breaks.h"

#include <algorithm>

#include "host/model/address.h"
#include "host/model/chart.h"
#include "host/model/shape.h"
#include "host/model/worksheet.h"

namespace velantis {

namespace {

struct Span {
  double top, bottom;
};

// The paper in points (A4 unless the setup names Letter), and the share of its height used, so
// that a host whose rows come out a little taller than ours still fits each page.
constexpr double kSlack = 0.96;

double PaperHeight(const PageSetup& p) {
  const bool letter = p.paper_size == 1;
  const bool landscape = p.orientation == PageOrientation::Landscape;
  const double width = letter ? 612 : 595, height = letter ? 792 : 842;
  return landscape ? width : height;
}

}  // namespace

std::vector<int> PrintedPageBreaks(const Worksheet& ws) {
  const PageSetup& p = ws.page_setup;
  std::vector<int> breaks;
  if (p.fit_to_pages_wide || p.fit_to_pages_tall) return breaks;
  const auto area = ParseRangeAddress(p.print_area);
  if (!area) return breaks;
  const int first_row = area->first.row, last_row = area->last.row;
  if (last_row <= first_row || last_row > 100000) return breaks;

  std::vector<Span> drawings;
  for (const auto& chart : ws.Charts()) drawings.push_back({chart->top, chart->top + chart->height});
  for (const auto& shape : ws.Shapes()) {
    if (shape->visible && shape->kind == ShapeKind::Picture) drawings.push_back({shape->top, shape->top + shape->height});
  }
  std::vector<double> tops(std::size_t(last_row) + 2, 0.0);
  for (int r = 1; r <= last_row; ++r)
    tops[std::size_t(r) + 1] = tops[std::size_t(r)] + (ws.RowHidden(r) ? 0 : ws.RowHeight(r));
  auto top_of = [&](int row) { return tops[std::size_t(row)]; };
  auto cuts_a_drawing = [&](double y) {
    return std::any_of(drawings.begin(), drawings.end(),
                       [&](const Span& d) { return d.top < y - 0.5 && d.bottom > y + 0.5; });
  };
  const double printable = (PaperHeight(p) - 72 * (p.top_margin + p.bottom_margin)) * kSlack;
  const double height = printable * 100.0 / std::clamp(p.zoom, 10, 400);
  int first = first_row;
  while (top_of(last_row + 1) - top_of(first) > height && breaks.size() < 1023) {
    const double limit = top_of(first) + height;
    int fits = first + 1, clean = 0;
    for (int r = first + 1; r <= last_row && top_of(r) <= limit; ++r) {
      fits = r;
      if (!cuts_a_drawing(top_of(r))) clean = r;
    }
    first = clean > 0 ? clean : fits;
    breaks.push_back(first);
  }
  return breaks;
}

}  // namespace velantis
