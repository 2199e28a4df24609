#pragma once

// The regional settings that texts for people follow: decimal and thousands separators, the
// order and separators of dates, and month and day names. Files for the engine never use it
// (they are always invariant, "." decimal).

#include <array>
#include <string>

namespace velantis {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };
enum class NameLanguage { English, Greek };

struct Locale {
  std::string decimal_separator = ".";
  std::string thousands_separator = ",";
  std::string date_separator = "/";
  std::string time_separator = ":";
  DateOrder date_order = DateOrder::DayMonthYear;
  NameLanguage names = NameLanguage::English;

  // The program's default: "." decimal, "," thousands, dd/mm/yyyy, 24-hour time, English names.
  static Locale Default() { return Locale{}; }
  // Greek regional settings: "," decimal, "." thousands, dd/mm/yyyy, Greek month names.
  static Locale Greek();

  // Month names, month 1..12.
  const std::string& MonthName(int month) const;
  // The month's name in a date that shows its day: the genitive in Greek, else MonthName.
  const std::string& MonthNameWithDay(int month) const;
  const std::string& MonthAbbreviation(int month) const;
  // Day names, weekday 1 = Sunday .. 7 = Saturday.
  const std::string& DayName(int weekday) const;
  const std::string& DayAbbreviation(int weekday) const;

  // Patterns of the named date formats, in the mask language of FormatDate ("dd/mm/yyyy"...).
  std::string ShortDatePattern() const;
  std::string LongDatePattern() const;
  std::string ShortTimePattern() const { return "hh:nn"; }
  std::string LongTimePattern() const { return "hh:nn:ss"; }

  // The first character of the decimal separator, for number parsing.
  char DecimalChar() const { return decimal_separator.empty() ? '.' : decimal_separator[0]; }
};

}  // namespace velantis
