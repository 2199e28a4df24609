// A user's sheets named as other tools name them (openpyxl writes a name of any length with only a
// warning; other tools write "[" and "]", a tab or a carriage return), each with a print area,
// beside a sheet really named "Sheet1", and a sheet of formulas naming each. Through `clear` and
// `run`, every valid name comes back as the file held it (a tab and a carriage return included)
// and every formula and print area names the sheet it named, holding the same value; a name no
// workbook may hold stops the command before it starts, naming that sheet as the file holds it (a
// character that would reorder the terminal's line shown visibly) with advice that loses no
// sheet, exit 1, the file byte for byte as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/e2e_sandbox.h"
#include "support/temp_folder.h"
#include "test_paths.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kSheetNamesScript = std::string(VELANTIS_SOURCE_DIR) + "/tests/e2e/sheet_names.py";

CommandResult SheetNamesScript(const Sandbox& sandbox, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"/usr/bin/python3", kSheetNamesScript};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, sandbox.Environment(), sandbox.files(), std::chrono::seconds(300));
}

nlohmann::json ReadNames(const Sandbox& sandbox, const std::string& file) {
  const CommandResult read = SheetNamesScript(sandbox, {"read", (sandbox / file).string()});
  EXPECT_EQ(read.exit_code, 0) << read.Describe();
  return read.exit_code == 0 ? nlohmann::json::parse(read.out) : nlohmann::json::object();
}

// The names of the user's sheets (the product's come first), in the order the file lists them.
std::vector<std::string> UsersSheets(const nlohmann::json& book, std::size_t products) {
  std::vector<std::string> names = book["sheets"].get<std::vector<std::string>>();
  return names.size() > products ? std::vector<std::string>(names.end() - long(products), names.end())
                                 : names;
}

TEST(SheetNames, AUsersSheetKeepsItsNameAndEveryFormulaTheCellsItNamed) {
  if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openpyxl";
  struct Row {
    const char* what;
    std::vector<std::string> sheets;  // NAME=VALUE
    std::string refused;              // what the refusal says after "cannot be opened: ", "" when kept
    std::string advice;               // and what it says to do
  };
  const std::string with_its_writer =
      "A spreadsheet program may leave such a sheet out when it opens the workbook, cells and all, so do not save the "
      "workbook from one: rename the sheet with the program or script that wrote the workbook, to a name of at most 31 "
      "characters, without [ ] \\ : / ? * and without an apostrophe at its start or end, and run the command again.";
  const Row rows[] = {
      {"valid names, one of them Sheet1",
       {"Sheet1=222", "Hourly mean wind speed at 80 m=333", "Tom's data=444", "Μέση ωριαία ταχύτητα ανέμου 80m=555",
        "Sheet1 (2)=666", "R&D <mast> \"A\"=777", "a!b=888"},
       "", ""},
      {"names holding a tab, a carriage return and a line feed",
       {"Sheet1=222", "a\tb=333", "c\rd=444", "e\nf=555"},
       "", ""},
      {"a name with [ beside Sheet1",
       {"a[b]=111", "Sheet1=222"},
       "the name of its sheet \"a[b]\" holds the character [, which a sheet's name may not hold.", with_its_writer},
      {"a name of 39 characters beside Sheet1",
       {"Sheet1=222", "Hourly mean wind speed at 80 m in m s-1=333"},
       "its sheet \"Hourly mean wind speed at 80 m in m s-1\" has a name of 39 characters, more than the 31 a "
       "sheet's name may have.",
       "Open the workbook in a spreadsheet program, rename the sheet to a name of at most 31 characters, without [ ] \\ "
       ": / ? * and without an apostrophe at its start or end, save it, and run the command again."},
      {"a name that would reverse the terminal's line",
       {"Sheet1=222", "mast\u202Elive\u200B\\80m=333"},
       "the name of its sheet \"mast\\u202Elive\\u200B\\80m\" holds the character \\, which a sheet's name may not hold.",
       with_its_writer},
      {"a name that only ends with an apostrophe",
       {"Sheet1=222", "Tom's data'=333"},
       "the name of its sheet \"Tom's data'\" ends with an apostrophe, which a sheet's name may not.", with_its_writer},
  };
  Sandbox sandbox;
  const CommandResult made = sandbox.Velantis({"new", "product.xlsx", "--sample"});
  ASSERT_EQ(made.exit_code, 0) << made.Describe();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string book = "names-" + std::to_string(&r - rows) + ".xlsx";
    std::vector<std::string> arguments{"make", (sandbox / "product.xlsx").string(), (sandbox / book).string()};
    arguments.insert(arguments.end(), r.sheets.begin(), r.sheets.end());
    const CommandResult written = SheetNamesScript(sandbox, arguments);
    ASSERT_EQ(written.exit_code, 0) << written.Describe();
    const nlohmann::json before = ReadNames(sandbox, book);
    const std::vector<std::string> users = UsersSheets(before, r.sheets.size() + 1);
    ASSERT_EQ(users.back(), "Calc");
    ASSERT_EQ(before["Calc formulas"].size(), r.sheets.size());
    ASSERT_EQ(before["print areas"].size(), r.sheets.size()) << before["print areas"].dump();
    const std::string bytes = testing::TempFolder::ReadFile(sandbox / book);
    for (const char* command : {"clear", "run"}) {
      SCOPED_TRACE(command);
      const std::string file = std::string(command) + "-" + book;
      fs::copy_file(sandbox / book, sandbox / file, fs::copy_options::overwrite_existing);
      const CommandResult done = sandbox.Velantis({"--batch", command, file});
      if (!r.refused.empty()) {
        EXPECT_EQ(done.exit_code, 1) << done.Describe();
        const std::string said = "The workbook file \"" + file + "\" cannot be opened: " + r.refused;
        EXPECT_NE(done.err.find(said), std::string::npos) << said << "\n" << done.Describe();
        EXPECT_NE(done.err.find(said + " " + r.advice), std::string::npos) << r.advice << "\n" << done.Describe();
        for (const char* hidden : {"\u202E", "\u200B"})
          EXPECT_EQ((done.out + done.err).find(hidden), std::string::npos) << "a character reached the terminal raw";
        EXPECT_EQ(testing::TempFolder::ReadFile(sandbox / file), bytes) << "the file was changed";
        continue;
      }
      ASSERT_EQ(done.exit_code, 0) << done.Describe();
      // The user's chart plots a sheet named with an apostrophe: the writer library has nothing to say of it.
      EXPECT_EQ(done.err.find("[WARNING]"), std::string::npos) << done.Describe();
      const nlohmann::json after = ReadNames(sandbox, file);
      // The user's sheets, after every sheet of the product's, as the file named them; each still
      // holds its value, and each formula still names the same sheet.
      EXPECT_EQ(UsersSheets(after, users.size()), users);
      EXPECT_EQ(after["B1"], before["B1"]);
      EXPECT_EQ(after["Calc formulas"], before["Calc formulas"]);
      // Each sheet's print area (A1:B1) still names it, a carriage return in its name included.
      EXPECT_EQ(after["print areas"], before["print areas"]);
    }
  }
}

}  // namespace
}  // namespace velantis::e2e
