/*
 * Builds the locale for output texts from the host's international settings and adds small version
 * and date helpers. The language choice supplies the base locale; number separators and date order
 * are then overwritten from the host, so Greek names do not bring their own separators along.
 */
#include "results/output_text.h"

#include "host/model/application.h"
#include "host/text/vb_date.h"
#include "results/run_state.h"

namespace velantis {

Locale OutputLocale(const Application& app, bool greek_names) {
  Locale locale = greek_names ? Locale::Greek() : Locale::Default();
  const HostInternational& intl = app.international;
  locale.decimal_separator = intl.decimal_separator;
  locale.thousands_separator = intl.thousands_separator;
  // The first character that is not a letter becomes the separator: "dd/mm/yyyy" gives "/". A
  // format without one keeps the base locale's separator.
  for (char c : intl.date_format) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      locale.date_separator = std::string(1, c);
      break;
    }
  }
  // The first letter decides: "m/d/yy" is month first, "yyyy-mm-dd" year first, and any other
  // start, or an empty format, day first.
  if (intl.date_format.rfind("m", 0) == 0 || intl.date_format.rfind("M", 0) == 0) {
    locale.date_order = DateOrder::MonthDayYear;
  } else if (intl.date_format.rfind("y", 0) == 0 || intl.date_format.rfind("Y", 0) == 0) {
    locale.date_order = DateOrder::YearMonthDay;
  } else {
    locale.date_order = DateOrder::DayMonthYear;
  }
  return locale;
}

std::string AddinVersionText(const Locale& locale) { return FormatNumber(kAddinVersion, "0.00", locale); }

int YearOfDate(double date) { return SplitDate(date).year; }

double DateTimeFromParts(int year, int month, int day, int hour, int minute, int second) {
  return DateSerial(year, month, day) + TimeSerial(hour, minute, second);
}

}  // namespace velantis
