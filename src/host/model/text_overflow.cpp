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
// Calc lays a column out as its width in the file (characters of the standard font with the cell
// padding, in 256ths) times the widest digit of the standard font: 111 twips for Arial 10 (set in
// Liberation Sans). A column without a width of its own is the sheet's base width in digits and 5
// pixels of padding. On the screen at 100 % a twip is 1/15 pixel, and the columns are widened by
// Calc's printer-to-screen factor of the standard font's text: a default column is 68 pixels on the
// screen (963 twips, 64 pixels in print), and a column of 48 characters (5407 twips) 382.
constexpr double kCalcDigitTwips = 111;
constexpr double kTwipsPerPixel = 15;
constexpr double kCalcScreenFactor = 1.059;
constexpr double kFileDigitPixels = 7;  // the digit the file's widths count in (whole pixels)

int CalcTwipsToScreenPixels(double twips) {
  return int(std::lround(twips / kTwipsPerPixel * kCalcScreenFactor));
}
}  // namespace

int ShownColumnPixels(double width) {
  const int pixels = ColumnWidthToPixels(width);
  if (pixels <= 0) return 0;
  const double file_width = std::trunc(pixels / kFileDigitPixels * 256) / 256;
  return CalcTwipsToScreenPixels(std::round(file_width * kCalcDigitTwips));
}

int ShownStandardColumnPixels(double standard_width) {
  if (standard_width <= 0) return 0;
  return CalcTwipsToScreenPixels(std::floor(standard_width) * kCalcDigitTwips + 5 * kTwipsPerPixel);
}

int ShownColumnPixels(const Worksheet& sheet, int col) {
  if (sheet.ColumnHidden(col)) return 0;
  const auto own = sheet.ColumnWidths().find(col);
  return own != sheet.ColumnWidths().end() ? ShownColumnPixels(own->second)
                                           : ShownStandardColumnPixels(sheet.standard_width);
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
