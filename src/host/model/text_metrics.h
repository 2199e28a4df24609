#pragma once

// Estimates of shown text and sizes for column widths, autofit and placing objects.

#include <string>

#include "host/model/cell_value.h"
#include "host/model/style.h"

namespace velantis {

// A column width in characters of the standard font (Arial 10) to pixels, as the host does.
int ColumnWidthToPixels(double width);
double PixelsToColumnWidth(int pixels);
// The width of `text` in characters of the standard font, for font `font`.
double TextWidthInCharacters(const std::string& text, const Font& font);
// The text a cell shows for a value under a number format (General, fixed decimals,
// thousands separators, percent, scientific, and dates dd/mm/yyyy hh:mm:ss style).
std::string ShownText(const CellValue& v, const std::string& number_format);
// The same with the user's decimal and thousands separators in a number (a date keeps the
// separators its format names), as a spreadsheet host shows a cell on the screen.
std::string ShownText(const CellValue& v, const std::string& number_format, const std::string& decimal_separator,
                      const std::string& thousands_separator);
// The height in points a row needs for one line of text of `points` (a font's line is about
// 1.275 times its size), in whole pixels as a host lays rows out: 18 for 14-point text.
double RowHeightForFontSize(double points);
// Number of code points of a UTF-8 text.
std::size_t Utf8Length(const std::string& text);

}  // namespace velantis
