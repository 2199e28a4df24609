/*
 * Writes numbers and dates as text, by default rules or by a mask. FormatNumber resolves a named
 * format by calling itself with the mask it stands for, picks a section by the sign of the value,
 * and lets ApplyNumberSection lay out the digits that RoundedDigits produces. FormatDate resolves
 * names in the same way, splits the date once and walks the mask token by token through
 * AppendDateToken. The locale supplies separators, names and patterns, while Str and StrSingle do
 * without it and keep the "." decimal.
 */
#include "host/text/vb_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "host/text/text_tools.h"
#include "host/text/vb_date.h"
#include "velantis2_number_format.h"

namespace velantis {
namespace {

std::string ReplaceDecimal(std::string text, const std::string& separator) {
  const size_t dot = text.find('.');
  if (dot != std::string::npos) text.replace(dot, 1, separator);
  return text;
}

// printf's %G is the language's default conversion: exponent form when the exponent is below -4
// or at least the precision; trailing zeros dropped. The exponent has at least two digits.
std::string GeneralText(double value, int precision) {
  if (value == 0) return "0";  // also for -0
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return numbers::FormatGeneral(value, precision, true);
}

// The decimal digits of |value| rounded to `decimals` places, halves away from zero, working on
// the 15 significant digits the language keeps of a Double.
void RoundedDigits(double value, int decimals, std::string& integer_digits,
                   std::string& fraction_digits) {
  // Fourteen decimals in scientific form are 15 significant digits, so 1.005, which is slightly
  // less than that in binary, reads as 100500000000000 and rounds to 1.01 at two places.
  const std::string scientific = numbers::FormatScientific(std::fabs(value), 14);
  std::string mantissa;
  const char* p = scientific.c_str();
  for (; *p != 'e'; ++p) {
    if (*p != '.') mantissa += *p;
  }
  const int exponent = std::atoi(p + 1);
  // Digits with the decimal point after position `point` in `digits`.
  std::string digits = mantissa;
  int point = exponent + 1;
  // Below 1, zeros go in front so that one digit stands before the point: 0.00125 has exponent -3
  // and point -2, gets three zeros and becomes 000125... with point 1.
  if (point <= 0) {
    digits = std::string(static_cast<size_t>(-point + 1), '0') + digits;
    point = 1;
  }
  // The digit after the last one kept has to exist, as it decides the rounding; places beyond the
  // 15 digits are zeros.
  if (static_cast<int>(digits.size()) < point + decimals + 1) {
    digits.append(static_cast<size_t>(point + decimals + 1 - static_cast<int>(digits.size())), '0');
  }
  const bool round_up = digits[static_cast<size_t>(point + decimals)] >= '5';
  digits.resize(static_cast<size_t>(point + decimals));
  if (round_up) {
    // Nines turn to 0 while the carry moves left. 9.99 at one decimal keeps "99", which becomes
    // "00"; the carry runs off the front, so a 1 is inserted and the point moves right, giving
    // 10.0.
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      ++point;
    } else {
      ++digits[static_cast<size_t>(i)];
    }
  }
  integer_digits = digits.substr(0, static_cast<size_t>(point));
  fraction_digits = digits.substr(static_cast<size_t>(point));
  // An integer part of zero becomes empty, so "#" shows nothing for it and the zeros of the mask
  // alone decide the padding.
  const size_t first = integer_digits.find_first_not_of('0');
  integer_digits = first == std::string::npos ? "" : integer_digits.substr(first);
}

struct MaskItem {
  enum Kind { Literal, Digits } kind;
  std::string text;
};

// One section of a number mask applied to a non-negative value (the sign is added by the caller).
std::string ApplyNumberSection(double value, std::string_view mask, const Locale& locale,
                               bool& rounded_to_zero) {
  // First pass: read the mask into literal prefix, number part and literal suffix.
  std::string prefix, suffix;
  int int_zeros = 0;
  int frac_zeros = 0;
  int frac_all = 0;
  bool has_point = false;
  bool grouping = false;
  bool in_number = false;
  bool number_done = false;
  int percents = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    std::string literal;
    if (c == '"') {
      const size_t end = mask.find('"', i + 1);
      literal = std::string(mask.substr(i + 1, end == std::string_view::npos ? std::string_view::npos
                                                                               : end - i - 1));
      i = end == std::string_view::npos ? mask.size() : end;
    } else if (c == '\\' && i + 1 < mask.size()) {
      literal = std::string(1, mask[++i]);
    } else if (!number_done && (c == '0' || c == '#')) {
      in_number = true;
      if (has_point) {
        ++frac_all;
        // The last "0" after the point sets the least number of decimals: "0.0#" asks for one, so
        // 1.5 gives "1.5" and 1.25 keeps both places.
        if (c == '0') frac_zeros = frac_all;
      } else if (c == '0') {
        ++int_zeros;
      }
      continue;
    } else if (!number_done && c == '.' && !has_point) {
      has_point = true;
      in_number = true;
      continue;
    } else if (!number_done && c == ',' && in_number && !has_point) {
      grouping = true;
      continue;
    } else if (c == '%') {
      ++percents;
      literal = "%";
    } else {
      literal = std::string(1, c);
    }
    // The first literal after a digit place or point ends the number; any later "0", "#", "." or
    // "," is copied as text.
    if (in_number) number_done = true;
    (number_done ? suffix : prefix) += literal;
  }
  // Scaled before rounding, so that the decimals of the mask apply to the percentage: 0.125 under
  // "0.0%" becomes 12.5.
  for (int i = 0; i < percents; ++i) value *= 100.0;

  std::string integer_digits, fraction_digits;
  RoundedDigits(value, frac_all, integer_digits, fraction_digits);
  // Judged on the rounded digits before trimming and padding change them; FormatNumber uses it to
  // leave out the minus sign.
  rounded_to_zero = integer_digits.empty() && fraction_digits.find_first_not_of('0') == std::string::npos;
  while (static_cast<int>(fraction_digits.size()) > frac_zeros && !fraction_digits.empty() &&
         fraction_digits.back() == '0') {
    fraction_digits.pop_back();
  }
  if (static_cast<int>(integer_digits.size()) < int_zeros) {
    integer_digits.insert(0, static_cast<size_t>(int_zeros) - integer_digits.size(), '0');
  }
  if (grouping && integer_digits.size() > 3) {
    std::string grouped;
    const size_t n = integer_digits.size();
    // A separator goes in wherever a multiple of three digits remains: in 1234567, before the 2
    // and before the 5.
    for (size_t i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % 3 == 0) grouped += locale.thousands_separator;
      grouped += integer_digits[i];
    }
    integer_digits = grouped;
  }
  std::string number = integer_digits;
  // The separator stays even when all decimals were trimmed: 2 under "0.#" ends in a bare
  // separator.
  if (has_point) number += locale.decimal_separator + fraction_digits;
  if (!in_number) number.clear();
  return prefix + number + suffix;
}

// Cuts a number mask at the semicolons that are neither quoted nor escaped. The result holds at
// least one section, so callers may read the first without a test. The views point into the text
// behind `mask`, which must outlive them.
std::vector<std::string_view> SplitSections(std::string_view mask) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '"') quoted = !quoted;
    if (mask[i] == '\\') {
      ++i;
      continue;
    }
    if (mask[i] == ';' && !quoted) {
      sections.push_back(mask.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(mask.substr(start));
  return sections;
}

std::string TwoDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

}  // namespace

std::string SingleText(float value, const Locale& locale) {
  return ReplaceDecimal(GeneralText(static_cast<double>(value), 7), locale.decimal_separator);
}

std::string DoubleText(double value, const Locale& locale) {
  return ReplaceDecimal(GeneralText(value, 15), locale.decimal_separator);
}

namespace {
// Whether a date mask shows the day of the month ("d" or "dd" outside quoted text).
bool ShowsDayOfMonth(std::string_view mask) {
  for (size_t i = 0; i < mask.size();) {
    if (mask[i] == '"') {
      const size_t end = mask.find('"', i + 1);
      i = end == std::string_view::npos ? mask.size() : end + 1;
      continue;
    }
    if (mask[i] == '\\') {
      i += 2;
      continue;
    }
    // The whole run is measured before it is judged, since "dddd" is a day name and must not be
    // read as two "dd".
    size_t n = 0;
    while (i + n < mask.size() && (mask[i + n] == 'd' || mask[i + n] == 'D')) ++n;
    if (n == 1 || n == 2) return true;
    i += n > 0 ? n : 1;
  }
  return false;
}

// Turns "0.5" into " .5" and "-0.5" into "-.5", while "0" becomes " 0" because no point follows
// its zero. The minus is taken off first so that the test for a leading zero sees the digits at
// the front.
std::string StrOf(std::string text) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  return (negative ? "-" : " ") + text;
}
}  // namespace

std::string Str(double value) { return StrOf(GeneralText(value, 15)); }

std::string StrSingle(float value) { return StrOf(GeneralText(static_cast<double>(value), 7)); }

std::string FormatNumber(double value, std::string_view mask, const Locale& locale) {
  const std::string named = AsciiLower(std::string(mask));
  if (mask.empty() || named == "general number" || named == "general") {
    return DoubleText(value, locale);
  }
  if (named == "fixed") return FormatNumber(value, "0.00", locale);
  if (named == "standard") return FormatNumber(value, "#,##0.00", locale);
  if (named == "percent") return FormatNumber(value, "0.00%", locale);
  // Named masks pass here too, after the call with their own mask. The digit work below needs a
  // finite value.
  if (std::isnan(value) || std::isinf(value)) return DoubleText(value, locale);

  const std::vector<std::string_view> sections = SplitSections(mask);
  bool zero = false;
  // The section for negatives gets the value without its sign and brings its own mark: -5 under
  // "0;(0)" gives "(5)". An empty second section falls through to the first one, which gets a
  // minus.
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    return ApplyNumberSection(-value, sections[1], locale, zero);
  }
  if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
    return ApplyNumberSection(0, sections[2], locale, zero);
  }
  std::string text = ApplyNumberSection(std::fabs(value), sections[0], locale, zero);
  // A negative value that rounds to zero in the mask is shown without a sign.
  if (value < 0 && !zero) text.insert(0, "-");
  return text;
}

namespace {

// The pattern a named date format stands for ("Short Date", "General Date" ...); nothing when the
// mask is no name.
std::optional<std::string> NamedDatePattern(double date, std::string_view mask, const Locale& locale) {
  const std::string named = AsciiLower(std::string(mask));
  if (named == "short date") return locale.ShortDatePattern();
  if (named == "long date") return locale.LongDatePattern();
  if (named == "short time") return locale.ShortTimePattern();
  if (named == "long time" || named == "medium time") return locale.LongTimePattern();
  if (named == "general date" || mask.empty()) {
    // TimePart and DatePart round to the same second, so a value a hair before midnight counts as
    // the next day without a time.
    const double time = TimePart(date);
    const double day = DatePart(date);
    if (time == 0) return locale.ShortDatePattern();
    if (day == 0) return locale.LongTimePattern();
    return locale.ShortDatePattern() + " " + locale.LongTimePattern();
  }
  return std::nullopt;
}

// What a date mask writes at `i`: appends the text of one token (a run of one letter, a quoted
// text, an escaped character or a separator) and returns the characters of the mask it took.
size_t AppendDateToken(std::string& out, double date, const DateParts& p, std::string_view mask, size_t i,
                       bool with_day, bool& after_hour, const Locale& locale) {
  auto run_of = [&](char c) {
    size_t n = 0;
    while (i + n < mask.size() && std::tolower(static_cast<unsigned char>(mask[i + n])) == c) ++n;
    return n;
  };
  const char raw = mask[i];
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
  if (raw == '"') {
    const size_t end = mask.find('"', i + 1);
    out += mask.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
    return end == std::string_view::npos ? mask.size() - i : end + 1 - i;
  }
  if (raw == '\\' && i + 1 < mask.size()) {
    out += mask[i + 1];
    return 2;
  }
  if (raw == '/') {
    out += locale.date_separator;
    return 1;
  }
  // Returns without clearing after_hour, so the "mm" of "hh:mm" still means minutes.
  if (raw == ':') {
    out += locale.time_separator;
    return 1;
  }
  size_t n = 0;
  switch (c) {
    case 'd':
      n = run_of('d');
      if (n == 1) out += std::to_string(p.day);
      else if (n == 2) out += TwoDigits(p.day);
      else if (n == 3) out += locale.DayAbbreviation(p.weekday);
      else if (n == 4) out += locale.DayName(p.weekday);
      else if (n == 5) out += FormatDate(date, locale.ShortDatePattern(), locale);
      else out += FormatDate(date, locale.LongDatePattern(), locale);
      after_hour = false;
      break;
    case 'm':
      n = run_of('m');
      // A run of three or more is a month name even after an hour. The flag is cleared below, so
      // in "hh:mm dd/mm" the first "mm" is minutes and the second the month.
      if (after_hour && n <= 2) {
        out += n == 1 ? std::to_string(p.minute) : TwoDigits(p.minute);
      } else if (n == 1) {
        out += std::to_string(p.month);
      } else if (n == 2) {
        out += TwoDigits(p.month);
      } else if (n == 3) {
        out += locale.MonthAbbreviation(p.month);
      } else {
        // with_day is judged on the whole mask, so the month takes the same form whether the day
        // stands before or after it.
        out += with_day ? locale.MonthNameWithDay(p.month) : locale.MonthName(p.month);
      }
      after_hour = false;
      break;
    case 'y':
      n = run_of('y');
      if (n >= 3) {
        out += std::to_string(p.year);
      } else if (n == 2) {
        out += TwoDigits(p.year % 100);
      } else {
        // A lone "y" is the day of the year: 1 February is 31 days after 1 January, and the 1
        // added makes it 32.
        const int day_of_year =
            static_cast<int>(DaysFromCivil(p.year, p.month, p.day) - DaysFromCivil(p.year, 1, 1)) + 1;
        out += std::to_string(day_of_year);
      }
      after_hour = false;
      break;
    case 'h':
      n = run_of('h');
      out += n == 1 ? std::to_string(p.hour) : TwoDigits(p.hour);
      after_hour = true;
      break;
    case 'n':
      n = run_of('n');
      out += n == 1 ? std::to_string(p.minute) : TwoDigits(p.minute);
      after_hour = false;
      break;
    case 's':
      n = run_of('s');
      out += n == 1 ? std::to_string(p.second) : TwoDigits(p.second);
      after_hour = false;
      break;
    case 'q':
      n = 1;
      out += std::to_string((p.month - 1) / 3 + 1);
      break;
    case 'w':
      n = run_of('w');
      out += std::to_string(p.weekday);
      break;
    default:
      n = 1;
      out += raw;
      // Separators between an hour and its minutes keep "m" meaning minutes.
      if (raw != ' ' && raw != '.' && raw != '-') after_hour = false;
      break;
  }
  return n;
}

}  // namespace

std::string FormatDate(double date, std::string_view mask, const Locale& locale) {
  // The locale's patterns have to be plain masks: each is formatted by another call, so an empty
  // pattern, or a name that leads back to itself, would never end.
  if (const std::optional<std::string> pattern = NamedDatePattern(date, mask, locale))
    return FormatDate(date, *pattern, locale);
  // Split once, so that the tokens all show the same rounded second; a NaN or far-off date throws
  // std::out_of_range.
  const DateParts p = SplitDate(date);
  const bool with_day = ShowsDayOfMonth(mask);
  std::string out;
  bool after_hour = false;  // "m" right after an hour token means minutes
  // Each token takes at least one character of the mask, so the loop ends. after_hour carries over
  // from one token to the next.
  for (size_t i = 0; i < mask.size();) i += AppendDateToken(out, date, p, mask, i, with_day, after_hour, locale);
  return out;
}

}  // namespace velantis
