/*
 * Builds a Locale from the application's international settings and reads typed numbers and dates
 * by it. A date text passes once from left to right: three numbers with separators, then an
 * optional time, with one index carried through the helpers. The locale decides which number is
 * the day, month or year, and the result is the date serial plus the time's share. Any text that
 * does not fit to its last character gives nothing.
 */
#include "host/locale/host_locale.h"

#include <string>

#include "host/model/application.h"
#include "host/text/vb_date.h"
#include "host/text/vb_number.h"

namespace velantis {

Locale LocaleOf(const Application& app) {
  Locale locale;
  locale.decimal_separator = app.international.decimal_separator;
  locale.thousands_separator = app.international.thousands_separator;
  const std::string& format = app.international.date_format;
  const size_t d = format.find_first_of("dD");
  const size_t m = format.find_first_of("mM");
  const size_t y = format.find_first_of("yY");
  if (y != std::string::npos && d != std::string::npos && y < d) {
    locale.date_order = DateOrder::YearMonthDay;
  } else if (m != std::string::npos && d != std::string::npos && m < d) {
    locale.date_order = DateOrder::MonthDayYear;
  }
  // The first character that is no day, month or year letter becomes the separator: "-" for
  // "yyyy-mm-dd".
  for (char c : format) {
    if (c != 'd' && c != 'D' && c != 'm' && c != 'M' && c != 'y' && c != 'Y') {
      locale.date_separator = std::string(1, c);
      break;
    }
  }
  return locale;
}

std::optional<double> ParseLocaleNumber(std::string_view text, const Locale& locale) {
  std::string plain(text);
  const std::string& thousands = locale.thousands_separator;
  if (!thousands.empty() && thousands != locale.decimal_separator && thousands != " ") {
    // The search resumes at the same position because the erase moves the rest of the text there:
    // "1.234.567,5" becomes "1234567,5".
    for (size_t at = plain.find(thousands); at != std::string::npos; at = plain.find(thousands, at)) {
      plain.erase(at, thousands.size());
    }
  }
  return ParseNumber(plain, locale.DecimalChar());
}

namespace {

// Reads an unsigned whole number at `i`; nothing when no digit is there.
std::optional<int> ReadNumber(std::string_view s, size_t& i, size_t max_digits = 4) {
  size_t start = i;
  int value = 0;
  // The digit limit keeps the value from overflowing; further digits stay at `i` for the caller,
  // which then finds no separator or end there.
  while (i < s.size() && i - start < max_digits && s[i] >= '0' && s[i] <= '9') {
    value = value * 10 + (s[i] - '0');
    ++i;
  }
  if (i == start) return std::nullopt;
  return value;
}

// The locale's separator is accepted besides the three fixed ones, and each place is checked
// alone, so "5/3-2024" passes.
bool IsDateSeparator(std::string_view s, size_t i, const Locale& locale) {
  if (i >= s.size()) return false;
  const char c = s[i];
  return c == '/' || c == '-' || c == '.' ||
         (!locale.date_separator.empty() && c == locale.date_separator[0]);
}

}  // namespace

std::optional<double> ParseLocaleDate(std::string_view text, const Locale& locale) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  const std::string_view s = text.substr(b, e - b);
  size_t i = 0;
  int parts[3];
  size_t digits[3];
  for (int k = 0; k < 3; ++k) {
    const size_t start = i;
    std::optional<int> n = ReadNumber(s, i);
    if (!n) return std::nullopt;
    parts[k] = *n;
    digits[k] = i - start;
    if (k < 2) {
      if (!IsDateSeparator(s, i, locale)) return std::nullopt;
      ++i;
    }
  }
  int year, month, day;
  // Four digits in front can only be a year, so "2024-03-05" is 5 March in every locale.
  if (digits[0] == 4) {
    year = parts[0], month = parts[1], day = parts[2];
  } else if (locale.date_order == DateOrder::MonthDayYear) {
    month = parts[0], day = parts[1], year = parts[2];
  } else if (locale.date_order == DateOrder::YearMonthDay) {
    year = parts[0], month = parts[1], day = parts[2];
  } else {
    day = parts[0], month = parts[1], year = parts[2];
  }
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  // Two-digit years split at 30: 29 gives 2029 and 30 gives 1930. This precedes the day check,
  // which needs the full year to know whether February has 29 days.
  if (year < 100) year = year < 30 ? 2000 + year : 1900 + year;
  if (day > DaysInMonthOf(year, month)) return std::nullopt;
  double date = DateSerial(year, month, day);
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return date;
  std::optional<int> hour = ReadNumber(s, i, 2);
  // The end of the text is tested before `s[i]` is read; an hour without minutes is refused.
  if (!hour || i >= s.size() || (s[i] != ':' && s[i] != locale.time_separator[0])) return std::nullopt;
  ++i;
  std::optional<int> minute = ReadNumber(s, i, 2);
  if (!minute) return std::nullopt;
  int second = 0;
  if (i < s.size() && (s[i] == ':' || s[i] == locale.time_separator[0])) {
    ++i;
    std::optional<int> sec = ReadNumber(s, i, 2);
    if (!sec) return std::nullopt;
    second = *sec;
  }
  // Seconds may be left out, but nothing may follow the time, and 24:00 is refused.
  if (i != s.size() || *hour > 23 || *minute > 59 || second > 59) return std::nullopt;
  return date + TimeSerial(*hour, *minute, second);
}

}  // namespace velantis
