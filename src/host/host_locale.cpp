/*
 * Turns the application's international settings into a Locale and reads typed numbers by it. The
 * date order and separator are derived from the date format text, and number texts lose their
 * thousands separators before ParseNumber sees them.
 */
#include "host/host_locale.h"

#include <string>

#include "host/model/application.h"
#include "host/vb_number.h"

namespace velantis {

Locale LocaleOf(const Application& app) {
  Locale locale;
  locale.decimal_separator = app.international.decimal_separator;
  locale.thousands_separator = app.international.thousands_separator;
  const std::string& format = app.international.date_format;
  const size_t d = format.find_first_of("dD");
  const size_t m = format.find_first_of("mM");
  const size_t y = format.find_first_of("yY");
  // The year is tested first because in "yyyy-mm-dd" the month also stands before the day; a
  // day-first format leaves date_order at its default.
  if (y != std::string::npos && d != std::string::npos && y < d) {
    locale.date_order = DateOrder::YearMonthDay;
  } else if (m != std::string::npos && d != std::string::npos && m < d) {
    locale.date_order = DateOrder::MonthDayYear;
  }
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
  // A thousands separator equal to the decimal one is left in, since erasing it would turn "1,5"
  // into "15".
  if (!thousands.empty() && thousands != locale.decimal_separator && thousands != " ") {
    for (size_t at = plain.find(thousands); at != std::string::npos; at = plain.find(thousands, at)) {
      plain.erase(at, thousands.size());
    }
  }
  return ParseNumber(plain, locale.DecimalChar());
}

}  // namespace velantis
