#pragma once

// Reading cell values the way the Run reads its sheets.

#include <optional>
#include <string>

#include "host/locale/locale.h"
#include "host/model/cell_value.h"
#include "host/model/worksheet.h"

namespace velantis {

// The value as a number when it counts as numeric (numbers, Booleans with True = -1, empty,
// texts that read as numbers with the given decimal separator); 0 otherwise.
double ToDoubleOrZero(const CellValue& value, char decimal_separator = '.');

// The number a cell holds for a run: empty (or blank text) reads as 0, numbers and Booleans as
// ToDoubleOrZero reads them, a text as the finite number it reads as with the given decimal
// separator. Nothing for a value that must stop the run instead of counting as 0: a text that is
// no finite number ("inf", "nan", "1e309", a Unicode minus sign), an error value, or a formula
// whose value the file does not hold.
std::optional<double> CellNumberForRun(const Worksheet& sheet, int row, int col, char decimal_separator = '.');

// The value converted to text (numbers with the given decimal separator), blanks trimmed at
// both ends.
std::string CellText(const CellValue& value, char decimal_separator = '.');

// The cell's date and time as a Date of the host when it reads as a date: a number shown with a
// date format (a serial of the workbook's date system), or a text that the regional settings read
// as a date (a plain number is no date).
std::optional<double> CellAsDate(const Worksheet& sheet, int row, int col, const Locale& locale);

}  // namespace velantis
