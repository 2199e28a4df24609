#pragma once

// The locale that texts for people follow, taken from the host's international settings.

#include <optional>
#include <string_view>

#include "host/locale.h"

namespace velantis {

class Application;

Locale LocaleOf(const Application& app);

// A number typed in the locale's form: blanks around it, the locale's decimal separator and
// thousands separators allowed; nothing when the text is not such a number.
std::optional<double> ParseLocaleNumber(std::string_view text, const Locale& locale);

}  // namespace velantis
