#pragma once

// Number and date texts of the run's output: the Single's default text, the format masks the
// Results sheet, the messages and the export use, with the decimal separator of the host.

#include <string>

namespace velantis {

// Default text of a Single: at most seven significant digits, no trailing zeros, the given
// decimal separator (40 -> "40", 42.5 -> "42.5", 0.1f -> "0.1").
std::string SingleText(float value, char decimal_separator = '.');
// Default text of a Double: at most fifteen significant digits.
std::string DoubleText(double value, char decimal_separator = '.');

// Fixed decimals: "0", "0.0", "0.00", "0.000" (rounded half away from zero).
std::string FormatFixed(double value, int decimals, char decimal_separator = '.');
// "#0.0" is FormatFixed(v, 1). "#": whole number, "" when it rounds to 0.
std::string FormatHash(double value);
// "#.0": one decimal without a leading zero (0.5 -> ".5", 0 -> ".0").
std::string FormatHashPointZero(double value, char decimal_separator = '.');
// "0%": the value times 100, whole, followed by "%".
std::string FormatPercentWhole(double value);

// Month names for the results language.
const char* MonthShortNameEn(int month);
const char* MonthLongNameEn(int month);
const char* MonthShortNameGr(int month);
const char* MonthLongNameGrGenitive(int month);

// Dates (host date serials).
int YearOfDate(double date);
// A date and time from its parts (each carried over like DateSerial + TimeSerial).
double DateTimeFromParts(int year, int month, int day, int hour, int minute, int second);
// "d-Mmm-yyyy": 5-Mar-2010.
std::string FormatDayMonYear(double date, bool greek = false);
// "dd/mm/yyyy hh:nn" with the given separators.
std::string FormatDateTimeMinutes(double date, char date_separator = '/', char time_separator = ':');
// The host's short date from its date-format pattern ("dd/mm/yyyy", "mm/dd/yyyy", "yyyy-mm-dd").
std::string FormatShortDate(double date, const std::string& pattern = "dd/mm/yyyy");
// Long date: English "5 March 2010", Greek "5 Μαρτίου 2010".
std::string FormatLongDate(double date, bool greek);
// Short time "hh:mm".
std::string FormatShortTime(double date);

}  // namespace velantis
