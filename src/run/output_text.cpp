/*
 * Turns numbers, date serials and month numbers into display text. Number texts take one of two
 * routes: SignificantText limits the significant digits for the default forms, while RoundAway
 * followed by a fixed-point print serves the format masks. Where decimals can occur, the text is
 * built with '.' and the wanted separator is put in at the end. Date texts split the serial with
 * SplitDate and join the parts, taking month names from constant tables, which are the one thing
 * the functions here share.
 */
#include "run/output_text.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "host/vb_date.h"

namespace velantis {

namespace {

// Replaces every '.' in the text, so it expects a plain number without grouping marks.
std::string WithSeparator(std::string text, char decimal_separator) {
  if (decimal_separator != '.') {
    for (char& c : text) {
      if (c == '.') c = decimal_separator;
    }
  }
  return text;
}

// "%.*G" without trailing zeros, exponent in the host's "1E+20" form.
std::string SignificantText(double value, int digits, char decimal_separator) {
  // Catches negative zero too, which "%G" would print as "-0".
  if (value == 0) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
  std::string text = buffer;
  std::string mantissa = text, exponent;
  const std::size_t e = text.find('E');
  if (e != std::string::npos) {
    mantissa = text.substr(0, e);
    exponent = text.substr(e);  // "E+20" / "E-05"
    // The host writes at least two exponent digits: E+20, E-05.
    std::string sign = exponent.substr(1, 1);
    // "%G" puts a sign right after the E, so the digits start at index 2. Zeros go only while more
    // than two digits remain: "005" becomes "05", while "100" stays whole.
    std::string digits_part = exponent.substr(2);
    while (digits_part.size() > 2 && digits_part[0] == '0') digits_part.erase(0, 1);
    exponent = "E" + sign + digits_part;
  }
  // Zeros are cut only behind a decimal point; without this test "100" would shrink to "1".
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  // The separator is swapped last because the trimming above looks for '.'.
  return WithSeparator(mantissa + exponent, decimal_separator);
}

// Rounds halves away from zero, so -2.5 with no decimals gives -3.
double RoundAway(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Scale through the shortest decimal text so 2.675 (stored as 2.67499..) still rounds up.
  char buffer[64];
  // Fifteen digits drop the binary error of the product: 1.005 * 100 is stored as
  // 100.49999999999999, prints as "100.5" and rounds to 101, giving 1.01 instead of 1.00.
  std::snprintf(buffer, sizeof buffer, "%.15g", value * scale);
  double scaled = std::strtod(buffer, nullptr);
  return std::round(scaled) / scale;
}

const char* const kShortEn[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongEn[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kShortGr[] = {"Ιαν", "Φεβ", "Μαρ", "Απρ", "Μαϊ", "Ιουν",
                                "Ιουλ", "Αυγ", "Σεπ", "Οκτ", "Νοε", "Δεκ"};
const char* const kLongGrGenitive[] = {"Ιανουαρίου", "Φεβρουαρίου", "Μαρτίου",    "Απριλίου",
                                       "Μαΐου",      "Ιουνίου",     "Ιουλίου",    "Αυγούστου",
                                       "Σεπτεμβρίου", "Οκτωβρίου",  "Νοεμβρίου",  "Δεκεμβρίου"};

// Every table must hold twelve names in calendar order, as month 1 reads index 0. A month outside
// 1 to 12 gives an empty text instead of a read past the table.
const char* MonthName(const char* const* table, int month) {
  return month >= 1 && month <= 12 ? table[month - 1] : "";
}

std::string TwoDigits(int v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", v);
  return buffer;
}

}  // namespace

std::string SingleText(float value, char decimal_separator) {
  // Seven digits hide the error of widening: 0.1f becomes 0.10000000149 as a double but prints as
  // "0.1".
  return SignificantText(static_cast<double>(value), 7, decimal_separator);
}

std::string DoubleText(double value, char decimal_separator) {
  return SignificantText(value, 15, decimal_separator);
}

std::string FormatFixed(double value, int decimals, char decimal_separator) {
  double rounded = RoundAway(value, decimals);
  // Negative zero compares equal to 0, so a value such as -0.004 at two decimals loses its sign
  // here.
  if (rounded == 0) rounded = 0;  // no "-0.00"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  return WithSeparator(buffer, decimal_separator);
}

std::string FormatHash(double value) {
  double rounded = RoundAway(value, 0);
  // Tested after rounding, so 0.4 and -0.4 give an empty text while 0.5 gives "1".
  if (rounded == 0) return "";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
  return buffer;
}

std::string FormatHashPointZero(double value, char decimal_separator) {
  std::string text = FormatFixed(value, 1, decimal_separator);
  // The separator must follow the zero, so only a lone leading zero is removed. The next line does
  // the same behind a minus sign: "-0.5" becomes "-.5".
  if (text.rfind("0", 0) == 0 && text.size() > 1 && text[1] == decimal_separator) text.erase(0, 1);
  if (text.rfind("-0", 0) == 0 && text.size() > 2 && text[2] == decimal_separator) text.erase(1, 1);
  return text;
}

// Scaling comes before rounding, so 0.125 becomes 12.5 and then "13%".
std::string FormatPercentWhole(double value) { return FormatFixed(value * 100.0, 0) + "%"; }

const char* MonthShortNameEn(int month) { return MonthName(kShortEn, month); }
const char* MonthLongNameEn(int month) { return MonthName(kLongEn, month); }
const char* MonthShortNameGr(int month) { return MonthName(kShortGr, month); }
const char* MonthLongNameGrGenitive(int month) { return MonthName(kLongGrGenitive, month); }

int YearOfDate(double date) { return SplitDate(date).year; }

double DateTimeFromParts(int year, int month, int day, int hour, int minute, int second) {
  return DateSerial(year, month, day) + TimeSerial(hour, minute, second);
}

std::string FormatDayMonYear(double date, bool greek) {
  DateParts p = SplitDate(date);
  return std::to_string(p.day) + "-" + (greek ? MonthShortNameGr(p.month) : MonthShortNameEn(p.month)) +
         "-" + std::to_string(p.year);
}

std::string FormatDateTimeMinutes(double date, char date_separator, char time_separator) {
  DateParts p = SplitDate(date);
  // The seconds are left out and do not round the minute up.
  return TwoDigits(p.day) + date_separator + TwoDigits(p.month) + date_separator +
         std::to_string(p.year) + " " + TwoDigits(p.hour) + time_separator + TwoDigits(p.minute);
}

std::string FormatShortDate(double date, const std::string& pattern) {
  DateParts p = SplitDate(date);
  std::string out;
  // The loop has no step of its own; each branch must advance i, by the whole run of letters or by
  // one character.
  for (std::size_t i = 0; i < pattern.size();) {
    auto run = [&](char c) {
      std::size_t n = 0;
      while (i + n < pattern.size() && (pattern[i + n] == c || pattern[i + n] == (c - 32))) ++n;
      return n;
    };
    char c = pattern[i];
    if (c == 'd' || c == 'D') {
      std::size_t n = run('d');
      out += n >= 2 ? TwoDigits(p.day) : std::to_string(p.day);
      i += n;
    } else if (c == 'm' || c == 'M') {
      std::size_t n = run('m');
      out += n >= 2 ? TwoDigits(p.month) : std::to_string(p.month);
      i += n;
    } else if (c == 'y' || c == 'Y') {
      std::size_t n = run('y');
      // Three or more letters give the full year, fewer the last two digits: "d/m/yy" turns 5
      // March 2010 into "5/3/10".
      out += n >= 3 ? std::to_string(p.year) : TwoDigits(p.year % 100);
      i += n;
    } else {
      // Other characters are copied as they stand, so the pattern supplies its own separators.
      out += c;
      ++i;
    }
  }
  return out;
}

std::string FormatLongDate(double date, bool greek) {
  DateParts p = SplitDate(date);
  return std::to_string(p.day) + " " + (greek ? MonthLongNameGrGenitive(p.month) : MonthLongNameEn(p.month)) +
         " " + std::to_string(p.year);
}

std::string FormatShortTime(double date) {
  DateParts p = SplitDate(date);
  return TwoDigits(p.hour) + ":" + TwoDigits(p.minute);
}

}  // namespace velantis
