#pragma once

// The host's international settings as a spreadsheet host takes them from the system's regional
// settings: the decimal separator, the thousands separator and the short date format of the
// user's locale, read from the environment (LC_ALL, else LC_NUMERIC or LC_TIME, else LANG)
// without changing the process locale. Settings of the program's own override each of them:
// "DecimalSeparator", "ThousandsSeparator" and "DateFormat" ("dd/mm/yyyy", "mm/dd/yyyy",
// "yyyy-mm-dd"...). With no locale named, the "C" or "POSIX" locale, or one the machine does not
// have, the program's defaults hold: ".", "," and "dd/mm/yyyy".

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/model/application.h"

namespace velantis {

class SettingsStore;

// Reads an environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
std::optional<std::string> ProcessEnvironment(const std::string& name);

// The international settings of the locale that `environment` names, overridden by `settings`
// (when given). A setting of a type that gives no text (a list, an object, true or false) is not
// taken; with `problems` given, a message naming it is added there.
HostInternational RegionalSettings(const EnvironmentLookup& environment, SettingsStore* settings,
                                   std::vector<std::string>* problems = nullptr);

// The locale's short date format ("%d.%m.%Y") in the host's mask language ("dd.mm.yyyy");
// nothing when it does not name a day, a month and a year.
std::optional<std::string> DateMaskOf(const std::string& locale_date_format);

}  // namespace velantis
