/*
 * Turns sheet cells into trimmed texts, numbers and dates for input reading. Content that does not
 * convert becomes 0 as a number and nullopt as a date. Dates come in two ways: a numeric cell
 * counts through its number format, while text goes to ParseDateText, where SplitNumbers cuts it
 * into groups of digits and the format string tells which group is day, month or year.
 */
#include "run/input_cells.h"

#include <cctype>
#include <chrono>
#include <vector>

#include "host/model/style.h"
#include "host/vb_date.h"
#include "host/vb_number.h"

namespace velantis {

std::string TrimBlanks(const std::string& text) {
  // Just the space character is trimmed; tabs and line breaks stay in the text.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

double ToDoubleOrZero(const CellValue& value, char decimal_separator) {
  if (value.IsNumber()) return value.Number();
  // True counts as -1, as in Visual Basic's numeric conversion.
  if (value.IsBool()) return value.Bool() ? -1.0 : 0.0;
  if (value.IsText()) return ParseNumber(value.Text(), decimal_separator).value_or(0.0);
  return 0.0;  // empty or an error value
}

std::string CellText(const CellValue& value, char decimal_separator) {
  std::string text = value.AsText();
  // The separator is swapped in numeric cells alone, so a text such as "v1.2" keeps its period.
  if (value.IsNumber() && decimal_separator != '.') {
    for (char& c : text) {
      if (c == '.') c = decimal_separator;
    }
  }
  return TrimBlanks(text);
}

namespace {

// Splits "12/03/2020 14:30" into numbers; false when the text has other characters.
bool SplitNumbers(const std::string& text, std::vector<int>& date_parts, std::vector<int>& time_parts) {
  std::size_t i = 0;
  // Both calls share the position i, so the time part is read from where the date part stopped. A
  // group must start with a digit, which refuses doubled separators such as "12//2020".
  auto read_group = [&](std::vector<int>& parts, const std::string& separators) {
    while (i < text.size()) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
      long long n = 0;
      std::size_t digits = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        n = n * 10 + (text[i] - '0');
        ++i;
        // Four digits are enough for a year, and the limit keeps n far from overflowing.
        if (++digits > 4) return false;
      }
      parts.push_back(int(n));
      if (i < text.size() && separators.find(text[i]) != std::string::npos) {
        ++i;
        continue;
      }
      return true;
    }
    // Reached when the text ends right after a separator, so "12/03/2020/" still passes with three
    // parts.
    return !parts.empty();
  };
  if (!read_group(date_parts, "/-.")) return false;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && !read_group(time_parts, ":")) return false;
  // Anything left over, such as "PM" after the time, makes the whole text fail.
  return i == text.size();
}

}  // namespace

std::optional<double> ParseDateText(const std::string& raw, const std::string& date_format) {
  const std::string text = TrimBlanks(raw);
  std::vector<int> d, t;
  // A date needs three numbers. The time may be absent or have two or three numbers, but an hour
  // alone is refused.
  if (text.empty() || !SplitNumbers(text, d, t) || d.size() != 3 || t.size() == 1 || t.size() > 3) {
    return std::nullopt;
  }
  // Order of day, month and year from the format: the first of d/m/y letters in each group.
  std::string order;
  for (char c : date_format) {
    const char l = char(std::tolower(static_cast<unsigned char>(c)));
    if ((l == 'd' || l == 'm' || l == 'y') && (order.empty() || order.back() != l)) order += l;
  }
  // Repeated letters collapse, so "mm/dd/yyyy" gives "mdy". Any result that is not three letters
  // long falls back to day, month, year.
  if (order.size() != 3) order = "dmy";
  int day = 0, month = 0, year = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    if (order[k] == 'd') day = d[k];
    if (order[k] == 'm') month = d[k];
    if (order[k] == 'y') year = d[k];
  }
  // Two-digit years split at 30: 29 becomes 2029 and 30 becomes 1930.
  if (year < 100) year += year < 30 ? 2000 : 1900;
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month(unsigned(month)),
                                         std::chrono::day(unsigned(day))};
  // The calendar check knows month lengths and leap years, so 31 April and 29 February 2023 are
  // refused.
  if (!ymd.ok()) return std::nullopt;
  // Time parts that were not given count as 0, so a date alone means midnight.
  const int hour = t.size() > 0 ? t[0] : 0;
  const int minute = t.size() > 1 ? t[1] : 0;
  const int second = t.size() > 2 ? t[2] : 0;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // The date gives whole days and the time a fraction of a day: 14:30 adds about 0.604.
  return DateSerial(year, month, day) + TimeSerial(hour, minute, second);
}

std::optional<double> CellAsDate(const Worksheet& sheet, int row, int col, const std::string& date_format) {
  const CellValue value = sheet.Value(row, col);
  if (value.IsNumber()) {
    // The cell's number format is what marks a number as a date, and the value is then already a
    // date serial.
    if (IsDateFormat(sheet.Style(row, col).number_format)) return value.Number();
    return std::nullopt;  // a plain number is no date
  }
  if (value.IsText()) return ParseDateText(value.Text(), date_format);
  return std::nullopt;
}

}  // namespace velantis
