#include "results/input/input_cells.h"

#include <cmath>

#include "host/model/style.h"
#include "host/model/workbook.h"
#include "host/locale/host_locale.h"
#include "host/text/text_tools.h"
#include "host/text/vb_number.h"

namespace velantis {

double ToDoubleOrZero(const CellValue& value, char decimal_separator) {
  if (value.IsNumber()) return value.Number();
  if (value.IsBool()) return value.Bool() ? -1.0 : 0.0;
  if (value.IsText()) return ParseNumber(value.Text(), decimal_separator).value_or(0.0);
  return 0.0;  // empty or an error value
}

std::optional<double> CellNumberForRun(const Worksheet& sheet, int row, int col, char decimal_separator) {
  const CellValue value = sheet.Value(row, col);
  if (value.IsEmpty()) {
    // The formula is looked at before 0 is given: a formula without its value would otherwise pass
    // for a cell left blank.
    if (!sheet.Formula(row, col).empty()) return std::nullopt;  // a formula without its value
    return 0.0;
  }
  if (value.IsNumber()) {
    if (!std::isfinite(value.Number())) return std::nullopt;
    return value.Number();
  }
  if (value.IsBool()) return value.Bool() ? -1.0 : 0.0;
  if (value.IsText()) {
    if (value.Text().find_first_not_of(" \t") == std::string::npos) return 0.0;
    return ParseNumber(value.Text(), decimal_separator);
  }
  return std::nullopt;  // an error value
}

std::string CellText(const CellValue& value, char decimal_separator) {
  std::string text = value.AsText();
  // Only numbers are rewritten (1.5 becomes 1,5 with a comma); a text such as a file name keeps
  // its points.
  if (value.IsNumber() && decimal_separator != '.') {
    for (char& c : text) {
      if (c == '.') c = decimal_separator;
    }
  }
  return TrimBlanks(text);
}

std::optional<double> CellAsDate(const Worksheet& sheet, int row, int col, const Locale& locale) {
  const CellValue value = sheet.Value(row, col);
  if (value.IsNumber()) {
    // The serial counts in the workbook's date system.
    if (IsDateFormat(sheet.Style(row, col).number_format)) return sheet.workbook().DateOfSerial(value.Number());
    return std::nullopt;  // a plain number is no date
  }
  if (value.IsText()) return ParseLocaleDate(value.Text(), locale);
  return std::nullopt;
}

}  // namespace velantis
