#include "host/model/text_overflow.h"

#include <cmath>

#include "host/model/address.h"
#include "host/model/text_metrics.h"
#include "host/model/worksheet.h"

namespace velantis {

HAlign ShownAlignment(const CellValue& value, const Alignment& alignment) {
  switch (alignment.horizontal) {
    case HAlign::General:
      if (value.IsNumber()) return HAlign::Right;
      if (value.IsBool() || value.IsError()) return HAlign::Center;
      return HAlign::Left;
    case HAlign::Center:
    case HAlign::CenterAcross:
      return HAlign::Center;
    case HAlign::Right:
      return HAlign::Right;
    case HAlign::Left:
    case HAlign::Fill:
    case HAlign::Justify:
      return HAlign::Left;
  }
  return HAlign::Left;
}

ColumnSpan OverflowSpan(int col, int text_width, HAlign shown, const std::function<int(int)>& column_width,
                        const std::function<bool(int)>& filled, int last_col) {
  ColumnSpan span{col, col};
  const int own = column_width(col);
  if (text_width <= own) return span;
  // The width still wanted on the right and on the left of the cell.
  int want_right = 0, want_left = 0;
  if (shown == HAlign::Right) {
    want_left = text_width - own;
  } else if (shown == HAlign::Center) {
    want_left = (text_width - own + 1) / 2;
    want_right = want_left;
  } else {
    want_right = text_width - own;
  }
  for (int c = col + 1; want_right > 0 && c <= last_col && !filled(c); ++c) {
    want_right -= column_width(c);
    span.last = c;
  }
  for (int c = col - 1; want_left > 0 && c >= 1 && !filled(c); --c) {
    want_left -= column_width(c);
    span.first = c;
  }
  return span;
}

namespace {
// A column is as many digits of the standard font wide as its saved width says. Excel counts a
// digit of Arial 10 as 7 whole pixels at 96 dpi; Calc takes the digit at the font's exact size
// (0.556 em of 13.33 pixels), so its columns are about 6% wider for the same text. The screen
// follows Calc: a label that Calc shows whole is whole here.
constexpr double kWholeDigitPixels = 7;
constexpr double kExactDigitPixels = 0.556 * 10 * 96 / 72;
}  // namespace

int ShownColumnPixels(double width) {
  return int(std::lround(ColumnWidthToPixels(width) * kExactDigitPixels / kWholeDigitPixels));
}

int ShownColumnPixels(const Worksheet& sheet, int col) {
  return sheet.ColumnHidden(col) ? 0 : ShownColumnPixels(sheet.ColumnWidth(col));
}

bool StopsOverflow(const Worksheet& sheet, int row, int col) {
  const Cell* cell = sheet.FindCell(row, col);
  // An empty text is saved as a blank cell; a formula stops a text whatever it gives.
  if (cell != nullptr && (cell->has_formula || !(cell->value.IsEmpty() || (cell->value.IsText() && cell->value.Text().empty()))))
    return true;
  return sheet.MergeAreaOf(row, col).has_value();
}

bool MayOverflow(const Worksheet& sheet, int row, int col) {
  const Cell* cell = sheet.FindCell(row, col);
  if (cell == nullptr || !cell->value.IsText()) return false;
  const Alignment& alignment = sheet.styles().Get(cell->style).alignment;
  if (alignment.wrap || alignment.horizontal == HAlign::Fill || alignment.horizontal == HAlign::Justify) return false;
  return !sheet.MergeAreaOf(row, col).has_value();
}

ColumnSpan CellTextSpan(const Worksheet& sheet, int row, int col, int text_width, int last_col) {
  if (!MayOverflow(sheet, row, col)) return {col, col};
  const HAlign shown = ShownAlignment(sheet.Value(row, col), sheet.Style(row, col).alignment);
  return OverflowSpan(
      col, text_width, shown, [&](int c) { return ShownColumnPixels(sheet, c); },
      [&](int c) { return StopsOverflow(sheet, row, c); }, last_col);
}

}  // namespace velantis
