// The velantis program as a user starts it: exit codes, messages, settings written.

#include <gtest/gtest.h>

#include <string>

#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

using Result = testing::CliResult;

// Each test has a configuration folder of its own, so settings written by one command are seen by
// the next command of the same test but not by other tests.
class CliTest : public ::testing::Test {
 protected:
  testing::TempFolder config;

  Result Velantis(const std::string& arguments) { return testing::RunVelantis(config.path(), arguments); }
};

TEST_F(CliTest, HelpListsTheCommands) {
  const Result r = Velantis("--help");
  EXPECT_EQ(r.exit_code, 0);
  for (const char* command : {"new", "run", "correlate", "super-correlate", "clear", "import",
                              "options", "language", "convert", "macro", "--batch", "--yes"}) {
    EXPECT_NE(r.output.find(command), std::string::npos) << command;
  }
  EXPECT_EQ(Velantis("run --help").exit_code, 0);
}

// Exit code 2 means the command line itself was wrong; a command that was understood but failed
// gives 1, as in the tests below.
TEST_F(CliTest, UsageErrorsGiveTwo) {
  EXPECT_EQ(Velantis("").exit_code, 2);
  EXPECT_EQ(Velantis("run").exit_code, 2);
  EXPECT_EQ(Velantis("language klingon").exit_code, 2);
  EXPECT_EQ(Velantis("macro NoSuchRoutine book.xlsx").exit_code, 2);
}

TEST_F(CliTest, RunOnAMissingFileSaysSo) {
  const Result r = Velantis("run '" + (config / "missing.xlsx").string() + "'");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("missing.xlsx\" does not exist"), std::string::npos) << r.output;
}

TEST_F(CliTest, LanguageGreekIsStoredAndAnnounced) {
  const Result r = Velantis("language greek");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.output.find("[Velantis] Από το επόμενο τρέξιμο"), std::string::npos) << r.output;
  // The setting is stored as -1 for Greek, not as 1 or true.
  EXPECT_NE(testing::TempFolder::ReadFile(config / "settings.json").find("\"GreekLanguage\": -1"),
            std::string::npos);
  // The announcement comes in the language just chosen, not in the one in force before.
  const Result back = Velantis("language english");
  EXPECT_NE(back.output.find("In the next run, Velantis will display the results in English."),
            std::string::npos);
}

TEST_F(CliTest, ConverterAnswersAsItsHiddenMenuItem) {
  const Result r = Velantis("convert");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("DVdatafiles"), std::string::npos) << r.output;
}

// A settings file that cannot be parsed must not be replaced with defaults, or the user's other
// settings would be lost; hence the comparison of its whole content.
TEST_F(CliTest, DamagedSettingsFileStopsTheCommandAndStaysAsItWas) {
  config.WriteFile("settings.json", "{ broken");
  const Result r = Velantis("language greek");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("is damaged"), std::string::npos) << r.output;
  EXPECT_EQ(testing::TempFolder::ReadFile(config / "settings.json"), "{ broken");
}

TEST_F(CliTest, OptionsShowAndChangeTheRowsThroughTheEditor) {
  const Result shown = Velantis("options");
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_NE(shown.output.find("64   Number of days (both for evaluation and application periods):"),
            std::string::npos)
      << shown.output;
  EXPECT_NE(shown.output.find(" 0    GENERAL CHECKS"), std::string::npos);

  // Both changes go into one row list, joined by semicolons. Row 64 is its last entry, hence the
  // closing quote after 30, and the text " 2.50" is stored as the number 2.5.
  const Result set = Velantis("options --set 64=30 --set '2= 2.50'");
  EXPECT_EQ(set.exit_code, 0) << set.output;
  const std::string file = testing::TempFolder::ReadFile(config / "settings.json");
  EXPECT_NE(file.find(";;;4;12;1;0;360;30\""), std::string::npos) << file;
  EXPECT_NE(file.find("\";1;2.5;90;"), std::string::npos) << file;

  const Result refused = Velantis("options --set 39=0");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.output.find(" cannot be <= 0"), std::string::npos);
  // A refused value leaves the file exactly as the accepted command wrote it.
  EXPECT_EQ(testing::TempFolder::ReadFile(config / "settings.json"), file);

  // Row 65 lies past the last row, so this is a usage error with code 2, while a known row with a
  // bad value gives 1.
  EXPECT_EQ(Velantis("options --set 65=1").exit_code, 2);
  // The defaults bring row 64 back from 30 to 56.
  EXPECT_EQ(Velantis("options --defaults").exit_code, 0);
  EXPECT_NE(testing::TempFolder::ReadFile(config / "settings.json").find(";;;4;12;1;0;360;56\""),
            std::string::npos);
}

}  // namespace
}  // namespace velantis
