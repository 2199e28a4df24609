/*
 * Builds the host's international settings in layers: the defaults of HostInternational, then what
 * the environment's locale says, then the program's own settings. Environment variables give a
 * locale name, the C library gives that locale's separators and date format, and the date format
 * is translated into a mask. A step that finds nothing leaves the earlier layer's value standing.
 * Locales are opened as separate objects and freed again, so the process locale is not changed.
 */
#include "host/locale/regional_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "host/files/settings_store.h"

namespace velantis {
namespace {

// The locale name that governs `category` ("LC_NUMERIC"), as the C library chooses it.
std::string LocaleNameFor(const EnvironmentLookup& environment, const std::string& category) {
  // The first variable with a non-empty value wins, so an LC_ALL that is set but empty falls
  // through to the category and then to LANG.
  for (const std::string& name : {std::string("LC_ALL"), category, std::string("LANG")}) {
    if (std::optional<std::string> value = environment(name); value && !value->empty()) return *value;
  }
  return "C";
}

// The rfind calls with position 0 are prefix tests, so "C.UTF-8" counts as neutral as well. For
// such names LocaleItem gives nothing and the defaults stay.
bool IsNeutral(const std::string& name) {
  return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0 || name.rfind("POSIX.", 0) == 0;
}

// The text of `item` in the named locale's `mask` category; nothing when the machine lacks it.
std::optional<std::string> LocaleItem(const std::string& name, int mask, nl_item item) {
  if (IsNeutral(name)) return std::nullopt;
  const locale_t locale = newlocale(mask, name.c_str(), static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
  // The text is copied before freelocale, because the pointer from nl_langinfo_l belongs to the
  // locale object and must not be used after it is freed.
  std::string text = nl_langinfo_l(item, locale);
  freelocale(locale);
  return text;
}

// Gives a setting's text, or nothing when the regional value should stand: no store, no readable
// value, or an empty text. An empty setting therefore cannot blank out a separator or the date
// format.
std::optional<std::string> SettingText(SettingsStore* settings, const std::string& name,
                                       std::vector<std::string>* problems) {
  if (settings == nullptr) return std::nullopt;
  const RegValue value = settings->Read(name);
  if (std::holds_alternative<std::monostate>(value)) {
    // A value the file holds in a type that reads as nothing is named rather than passed over.
    if (problems != nullptr && settings->StoredText(name))
      problems->push_back(settings->InvalidValueText(name, "expected a text; the regional settings' value is used"));
    return std::nullopt;
  }
  if (IsEmpty(value)) return std::nullopt;
  std::string text = RegValueText(value);
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

// A variable set to an empty text comes back as an empty string, not as nothing; LocaleNameFor
// does the skipping.
std::optional<std::string> ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Copies literal characters and replaces each % code with its mask, noting which date parts were
// seen. "%d.%m.%Y" becomes "dd" "." "mm" "." "yyyy", while "%d/%m" gives nothing because it has no
// year.
std::optional<std::string> DateMaskOf(const std::string& format) {
  std::string mask;
  bool day = false, month = false, year = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      mask += format[i];
      continue;
    }
    // Steps over the E and O modifiers and the "-" and "0" padding flags, which the mask does not
    // carry: "%-d" gives "dd" just as "%d" does.
    size_t k = i + 1;
    while (k < format.size() && (format[k] == 'E' || format[k] == 'O' || format[k] == '-' || format[k] == '0')) ++k;
    if (k >= format.size()) break;
    switch (format[k]) {
      case 'd': case 'e': mask += "dd"; day = true; break;
      case 'm': mask += "mm"; month = true; break;
      case 'Y': mask += "yyyy"; year = true; break;
      case 'y': mask += "yy"; year = true; break;
      // D and F are whole dates in one code, so each sets all three flags at once.
      case 'D': mask += "mm/dd/yy"; day = month = year = true; break;
      case 'F': mask += "yyyy-mm-dd"; day = month = year = true; break;
      default: return std::nullopt;  // names, weekdays, eras: not a short numeric date
    }
    i = k;
  }
  if (!day || !month || !year) return std::nullopt;
  return mask;
}

HostInternational RegionalSettings(const EnvironmentLookup& environment, SettingsStore* settings,
                                   std::vector<std::string>* problems) {
  HostInternational result;
  // Numbers and dates look up their locale names separately, so LC_NUMERIC and LC_TIME may name
  // different locales when LC_ALL is empty or unset.
  const std::string numeric = LocaleNameFor(environment, "LC_NUMERIC");
  if (std::optional<std::string> point = LocaleItem(numeric, LC_NUMERIC_MASK, RADIXCHAR); point && !point->empty()) {
    result.decimal_separator = *point;
    const std::optional<std::string> grouping = LocaleItem(numeric, LC_NUMERIC_MASK, THOUSEP);
    result.thousands_separator = grouping.value_or("");
    // Without a grouping character of its own, the other of "." and "," groups, as hosts do.
    if (result.thousands_separator.empty() || result.thousands_separator == result.decimal_separator)
      result.thousands_separator = result.decimal_separator == "," ? "." : ",";
    // The list separator follows the decimal separator.
    result.list_separator = result.decimal_separator == "," ? ";" : ",";
  }
  const std::string time = LocaleNameFor(environment, "LC_TIME");
  if (std::optional<std::string> format = LocaleItem(time, LC_TIME_MASK, D_FMT)) {
    // A format that cannot be turned into a mask leaves the default date format in place.
    if (std::optional<std::string> mask = DateMaskOf(*format)) result.date_format = *mask;
  }
  // The program's settings are read last so that they win over the locale's values, and each one
  // replaces only its own field.
  if (std::optional<std::string> v = SettingText(settings, "DecimalSeparator", problems)) result.decimal_separator = *v;
  if (std::optional<std::string> v = SettingText(settings, "ThousandsSeparator", problems)) result.thousands_separator = *v;
  if (std::optional<std::string> v = SettingText(settings, "DateFormat", problems)) result.date_format = *v;
  return result;
}

}  // namespace velantis
