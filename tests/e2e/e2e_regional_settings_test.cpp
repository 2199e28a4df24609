// The program follows the user's regional settings named in the environment, as a spreadsheet
// host follows the system's: under a German locale the Advanced Options show and store their
// numbers with a decimal comma; a Run reads its data and writes its engine files with "." all
// the same.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/e2e_sandbox.h"
#include "support/temp_folder.h"
#include "support/test_locales.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

// The sandbox's environment with the regional settings of `locale`.
std::vector<std::string> EnvironmentWithLocale(const Sandbox& sandbox, const std::string& locale) {
  std::vector<std::string> env;
  for (const std::string& entry : sandbox.Environment()) {
    if (entry.rfind("LANG=", 0) != 0) env.push_back(entry);
  }
  env.push_back("LANG=" + locale);
  if (const char* path = std::getenv("LOCPATH")) env.push_back(std::string("LOCPATH=") + path);
  return env;
}

std::string RowLine(const std::string& listing, int row) {
  char start[8];
  std::snprintf(start, sizeof start, "%2d ", row);
  for (const std::string& line : Lines(listing)) {
    if (line.rfind(start, 0) == 0) return line;
  }
  return "";
}

TEST(RegionalSettingsOfTheUser, AdvancedOptionsUseTheLocalesDecimalSeparator) {
  const std::optional<std::string> german = testing::UsableLocale("de_DE.UTF-8");
  if (!german) GTEST_SKIP() << "no de_DE.UTF-8 locale and localedef could not make one";
  const Sandbox sandbox;
  const std::vector<std::string> env = EnvironmentWithLocale(sandbox, *german);
  const std::vector<std::string> program{VELANTIS_EXECUTABLE, "--batch", "options"};
  auto options = [&](std::vector<std::string> arguments, const std::vector<std::string>& environment) {
    std::vector<std::string> argv = program;
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, environment, sandbox.files(), std::chrono::seconds(60));
  };

  const CommandResult listed = options({}, env);
  ASSERT_EQ(listed.exit_code, 0) << listed.Describe();
  EXPECT_TRUE(RowLine(listed.out, 50).ends_with(" 0,95")) << RowLine(listed.out, 50);
  EXPECT_TRUE(RowLine(listed.out, 44).ends_with(" -0,5")) << RowLine(listed.out, 44);

  // A value typed with the locale's separator is taken; the set in force is stored with it.
  const CommandResult set = options({"--set", "50=0,9"}, env);
  ASSERT_EQ(set.exit_code, 0) << set.Describe();
  EXPECT_TRUE(RowLine(set.out, 50).ends_with(" 0,9")) << set.Describe();

  // The defaults are stored with the locale's separator too.
  const std::string stored = testing::TempFolder::ReadFile(sandbox.files().parent_path() / "config" / "velantis" /
                                                           "settings.json");
  EXPECT_NE(stored.find(";60;-0,5;;;1;1;30;0,95;15;"), std::string::npos) << stored.substr(0, 2000);
}

}  // namespace
}  // namespace velantis::e2e
