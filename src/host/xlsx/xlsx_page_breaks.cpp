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

std::vector<int> PrintedPageBreaks(const Worksheet& ws) {
  const PageSetup& p = ws.page_setup;
  std::vector<int> breaks;
  if (p.fit_to_pages_wide || p.fit_to_pages_tall) return breaks;
  const std::vector<RangeRef> areas = PrintAreaRanges(p.print_area);
  if (areas.empty()) return breaks;
  int sheet_last = 0;
  for (const RangeRef& a : areas) sheet_last = std::max(sheet_last, a.last.row);
  if (sheet_last > 100000) return breaks;

  std::vector<Span> drawings;
  for (const auto& chart : ws.Charts()) drawings.push_back({chart->top, chart->top + chart->height});
  for (const auto& shape : ws.Shapes()) {
    if (shape->visible && shape->kind == ShapeKind::Picture) drawings.push_back({shape->top, shape->top + shape->height});
  }
  std::vector<double> tops(std::size_t(sheet_last) + 2, 0.0);
  for (int r = 1; r <= sheet_last; ++r)
    tops[std::size_t(r) + 1] = tops[std::size_t(r)] + (ws.RowHidden(r) ? 0 : ws.RowHeight(r));
  auto top_of = [&](int row) { return tops[std::size_t(row)]; };
  auto cuts_a_drawing = [&](double y) {
    return std::any_of(drawings.begin(), drawings.end(),
                       [&](const Span& d) { return d.top < y - 0.5 && d.bottom > y + 0.5; });
  };
  const double printable = (PaperHeight(p) - 72 * (p.top_margin + p.bottom_margin)) * kSlack;
  const double height = printable * 100.0 / std::clamp(p.zoom, 10, 400);
  // A break holds for the whole sheet: each block of the print area is broken where it no longer
  // fits a page, and a break another block needs starts a page in this one too.
  for (const RangeRef& area : areas) {
    const int last_row = area.last.row;
    int first = area.first.row;
    while (top_of(last_row + 1) - top_of(first) > height && breaks.size() < 1023) {
      const auto next = std::upper_bound(breaks.begin(), breaks.end(), first);
      if (next != breaks.end() && *next <= last_row && top_of(*next) - top_of(first) <= height) {
        first = *next;
        continue;
      }
      const double limit = top_of(first) + height;
      int fits = first + 1, clean = 0;
      for (int r = first + 1; r <= last_row && top_of(r) <= limit; ++r) {
        fits = r;
        if (!cuts_a_drawing(top_of(r))) clean = r;
      }
      first = clean > 0 ? clean : fits;
      breaks.insert(std::upper_bound(breaks.begin(), breaks.end(), first), first);
    }
  }
  return breaks;
}

}  // namespace velantis
