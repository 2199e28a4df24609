// The host's international settings follow the user's locale named in the environment, as a
// spreadsheet host follows the system's regional settings; the program's settings override.

#include "host/locale/regional_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <string>

#include "host/files/settings_store.h"
#include "support/temp_folder.h"
#include "support/test_locales.h"

namespace velantis::testing {
namespace {

// The returned lookup owns a copy of the map, so it stays usable after the argument is gone. A
// name not in the map gives nullopt, while one mapped to "" gives an empty text, so a test can
// tell unset from empty.
EnvironmentLookup Environment(std::map<std::string, std::string> variables) {
  return [variables](const std::string& name) -> std::optional<std::string> {
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

// Numbers and dates are resolved apart: LC_NUMERIC alone changes the separators and leaves
// dd/mm/yyyy, LC_TIME alone changes the date and leaves "." and ",". LC_ALL=C wins over a German
// LC_NUMERIC and a Greek LANG, so that row gives the defaults.
TEST(RegionalSettings, FollowTheLocaleTheEnvironmentNames) {
  const std::optional<std::string> german = UsableLocale("de_DE.UTF-8");
  const std::optional<std::string> greek = UsableLocale("el_GR.UTF-8");
  // Must come before the table, whose rows dereference both names.
  if (!german || !greek) GTEST_SKIP() << "no de_DE / el_GR locales and localedef could not make them";
  struct Case {
    std::map<std::string, std::string> environment;
    const char* decimal;
    const char* thousands;
    const char* date_format;
  };
  const Case cases[] = {
      {{}, ".", ",", "dd/mm/yyyy"},
      {{{"LANG", "C.UTF-8"}}, ".", ",", "dd/mm/yyyy"},
      {{{"LANG", "POSIX"}}, ".", ",", "dd/mm/yyyy"},
      {{{"LANG", "xx_YY.UTF-8"}}, ".", ",", "dd/mm/yyyy"},  // a locale the machine lacks
      {{{"LANG", *german}}, ",", ".", "dd.mm.yyyy"},
      {{{"LANG", *greek}}, ",", ".", "dd/mm/yyyy"},
      {{{"LC_NUMERIC", *german}, {"LANG", "C"}}, ",", ".", "dd/mm/yyyy"},
      {{{"LC_TIME", *german}}, ".", ",", "dd.mm.yyyy"},
      {{{"LC_ALL", "C"}, {"LC_NUMERIC", *german}, {"LANG", *greek}}, ".", ",", "dd/mm/yyyy"},
      {{{"LC_ALL", ""}, {"LANG", *german}}, ",", ".", "dd.mm.yyyy"},  // an empty variable counts as unset
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [name, value] : c.environment) trace += name + "=" + value + " ";
    SCOPED_TRACE(trace);
    // With no settings store passed, the environment alone decides the result.
    const HostInternational international = RegionalSettings(Environment(c.environment), nullptr);
    EXPECT_EQ(international.decimal_separator, c.decimal);
    EXPECT_EQ(international.thousands_separator, c.thousands);
    EXPECT_EQ(international.date_format, c.date_format);
  }
  // Read without touching the process locale.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

// LANG=C alone would give ".", "," and dd/mm/yyyy. Only the two written values change, so both
// separators end up as ",": overriding one does not move the other.
TEST(RegionalSettings, TheProgramsSettingsOverrideTheLocale) {
  TempFolder folder;
  SettingsStore settings(folder / "settings.json");
  settings.Write("DecimalSeparator", std::string(","));
  settings.Write("DateFormat", std::string("yyyy-mm-dd"));
  const HostInternational international = RegionalSettings(Environment({{"LANG", "C"}}), &settings);
  EXPECT_EQ(international.decimal_separator, ",");
  EXPECT_EQ(international.thousands_separator, ",");  // not overridden: the locale's (here the default)
  EXPECT_EQ(international.date_format, "yyyy-mm-dd");
}

// Numeric day, month and year codes become dd, mm and yyyy or yy, and the text between them is
// kept, multibyte characters included. %F and %D are strftime's short forms of %Y-%m-%d and
// %m/%d/%y. The format with weekday and month names, the one without a year and the empty one give
// nullopt.
TEST(RegionalSettings, ShortDateFormatsOfLocales) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"%d.%m.%Y", "dd.mm.yyyy"}, {"%d/%m/%Y", "dd/mm/yyyy"}, {"%m/%d/%y", "mm/dd/yy"},
      {"%Y-%m-%d", "yyyy-mm-dd"}, {"%F", "yyyy-mm-dd"},       {"%D", "mm/dd/yy"},
      {"%e.%m.%Y", "dd.mm.yyyy"}, {"%Y年%m月%d日", "yyyy年mm月dd日"},
      {"%a %d %b %Y", std::nullopt}, {"%d.%m.", std::nullopt},  {"", std::nullopt},
  };
  for (const auto& [format, mask] : cases) EXPECT_EQ(DateMaskOf(format), mask) << format;
}

}  // namespace
}  // namespace velantis::testing
