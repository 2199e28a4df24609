#pragma once

// The locale that texts for people follow, taken from the host's international settings.

#include <optional>
#include <string_view>

#include "host/locale/locale.h"

namespace velantis {

class Application;

Locale LocaleOf(const Application& app);

// A number typed in the locale's form: blanks around it, the locale's decimal separator and
// thousands separators allowed; nothing when the text is not such a number.
std::optional<double> ParseLocaleNumber(std::string_view text, const Locale& locale);

// A date typed as the regional settings read it: day, month and year in the locale's order,
// separated by the locale's date separator, "/", "-" or "."; a two-digit year as DateSerial
// reads it; optionally followed by a time h:nn or h:nn:ss. Also yyyy-mm-dd. Nothing when the
// text is not such a date (a plain number is not a date).
std::optional<double> ParseLocaleDate(std::string_view text, const Locale& locale);

}  // namespace velantis
