// Advanced Options changed from the command line reach the next Run through the workbook's own
// block, wrong entries are refused naming their row, and a Run that stops on a bad input cell
// names that cell under its message.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_layout_check.h"
#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/model/address.h"
#include "host/model/application.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

// Row r of the Advanced Options grid is row r + 2 of the blocks: Input!BC (values) and, after a
// Run, TempData!BP (what the results were computed with).
constexpr int kInputValueColumn = 55;     // BC
constexpr int kTempDataValueColumn = 68;  // BP

double BlockValue(const fs::path& book, const std::string& sheet, int column, int grid_row) {
  SavedWorkbook saved(book);
  const CellValue v = saved.sheet(sheet).Value(grid_row + 2, column);
  return v.IsNumber() ? v.Number() : -1e300;
}

TEST(AdvancedOptionsFromTheCommandLine, ASetValueStaysInTheBlockAndTheNextRunUsesIt) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const double before = BlockValue(sandbox / "book.xlsx", "Input", kInputValueColumn, 64);
  ASSERT_NE(before, 30);

  const CommandResult set = sandbox.Velantis({"options", "book.xlsx", "--set", "64=30", "--batch"});
  ASSERT_EQ(set.exit_code, 0) << set.Describe();
  EXPECT_EQ(BlockValue(sandbox / "book.xlsx", "Input", kInputValueColumn, 64), 30);

  const CommandResult run = sandbox.Velantis({"run", "book.xlsx", "--batch"});
  ASSERT_EQ(run.exit_code, 0) << run.Describe();
  // The block keeps 30, and the results were computed with it.
  EXPECT_EQ(BlockValue(sandbox / "book.xlsx", "Input", kInputValueColumn, 64), 30);
  EXPECT_EQ(BlockValue(sandbox / "book.xlsx", "TempData", kTempDataValueColumn, 64), 30);
}

TEST(AdvancedOptionsFromTheCommandLine, ADecimalCommaOrATextIsRefusedNamingTheRow) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const std::string bytes = testing::TempFolder::ReadFile(sandbox / "book.xlsx");
  struct Case {
    const char* setting;
    const char* reason;
  };
  for (const Case& c : {Case{"50=0,95", "wrong decimal separator"}, Case{"50=abc", "is not a number"}}) {
    const CommandResult r = sandbox.Velantis({"options", "book.xlsx", "--set", c.setting, "--batch"});
    EXPECT_EQ(r.exit_code, 1) << c.setting << "\n" << r.Describe();
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.Describe();
    EXPECT_NE(r.err.find("row 50 ("), std::string::npos) << r.Describe();
    // Nothing stored: the workbook as it was.
    EXPECT_EQ(testing::TempFolder::ReadFile(sandbox / "book.xlsx"), bytes) << c.setting;
  }
  const CommandResult listed = sandbox.Velantis({"options"});
  EXPECT_EQ(listed.out.find("0,95"), std::string::npos);
}

TEST(StopMessages, NameTheCellTheyStopOn) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  {
    testing::ScriptedUi ui;
    Application app(ui);
    Workbook& wb = app.OpenWorkbook((sandbox / "book.xlsx").string());
    wb.GetWorksheet("Input").SetValue(9, 21, 0);  // U9: the time step must be above 0
    wb.Save();
  }
  const CommandResult r = sandbox.Velantis({"run", "book.xlsx", "--batch"});
  EXPECT_NE(r.exit_code, 0) << r.Describe();
  const std::vector<std::string> lines = Lines(r.err);
  const std::string message = "[Velantis] The Time Step (in minutes) must be a number greater than 0 !!";
  auto at = std::find(lines.begin(), lines.end(), message);
  ASSERT_NE(at, lines.end()) << r.Describe();
  ASSERT_NE(at + 1, lines.end()) << r.Describe();
  EXPECT_EQ(*(at + 1), "Cell: Input!U9") << r.Describe();
}

bool StopsHaveOpenpyxl() { return std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0; }

// Writes `value` into a cell of a copy of `from` with openpyxl, as a script that fills cells does
// (a text in quotes stays a text, else a number).
CommandResult WriteCellWithOpenpyxl(const Sandbox& sandbox, const fs::path& from, const fs::path& to,
                                    const std::string& sheet, const std::string& cell, const std::string& value) {
  return RunProgram({"/usr/bin/python3", "-c",
                     "import openpyxl, sys\n"
                     "wb = openpyxl.load_workbook(sys.argv[1])\n"
                     "v = sys.argv[5]\n"
                     "wb[sys.argv[3]][sys.argv[4]] = v[1:-1] if v.startswith('\"') else float(v)\n"
                     "wb.save(sys.argv[2])\n",
                     from.string(), to.string(), sheet, cell, value},
                    sandbox.Environment(), sandbox.files(), std::chrono::seconds(300));
}

// A value in a drop-down's cell that is none of its entries stops the command on that cell, with
// the entries it takes, and leaves the file as it was; an entry of the list is the choice.
TEST(StopMessages, AnOffListDropDownValueStopsOnItsCell) {
  if (!StopsHaveOpenpyxl()) GTEST_SKIP() << "python3 with openpyxl is not installed";
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  ASSERT_EQ(sandbox.Velantis({"correlate", "book.xlsx", "--batch"}, std::chrono::seconds(600)).exit_code, 0);
  struct Case {
    const char* sheet;
    const char* cell;
    const char* value;
    const char* command;
    const char* message;  // empty: the value is an entry and the command completes
  };
  const Case cases[] = {
      {"Belvanne", "A20", "36", "run",
       "[Velantis] The cell Belvanne!A20 holds \"36\", which is not one of the entries of its drop-down list.\r\n"
       "It takes \"4\", \"8\", \"12\", \"16\", \"32\", \"64\"."},
      {"Input", "AZ20", "\"No such curve\"", "correlate",
       "[Velantis] The cell Input!AZ20 holds \"No such curve\", which is not one of the entries of its drop-down "
       "list.\r\nIt takes \"Generic 2MW pitch\", \"Generic 600kW stall\"."},
      {"Belvanne", "H7", "\"Only: NNE\"", "macro", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sheet) + "!" + c.cell + " = " + c.value);
    const std::string name = std::string(c.sheet) + "-" + c.cell + ".xlsx";
    const CommandResult written = WriteCellWithOpenpyxl(sandbox, sandbox / "book.xlsx", sandbox / name, c.sheet,
                                                        c.cell, c.value);
    ASSERT_EQ(written.exit_code, 0) << written.Describe();
    const std::string bytes = testing::TempFolder::ReadFile(sandbox / name);
    std::vector<std::string> arguments{c.command, name, "--batch"};
    if (std::string(c.command) == "macro") arguments = {"macro", "SelectDirRoutine", name, "--batch"};
    const CommandResult r = sandbox.Velantis(arguments, std::chrono::seconds(600));
    if (*c.message == '\0') {
      ASSERT_EQ(r.exit_code, 0) << r.Describe();
      // The entry written is the choice: its position in the linked cell, the list on its cell.
      SavedWorkbook saved(sandbox / name);
      EXPECT_EQ(saved.sheet("Belvanne").Value(126, 1).AsNumber(), 3.0);
      const SavedXlsx parts(sandbox / name);
      EXPECT_EQ(parts.Sheet("Belvanne")->shown.at({6, 7}), "Only: NNE");
      continue;
    }
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.Describe();
    EXPECT_NE(r.err.find(std::string("Cell: ") + c.sheet + "!" + c.cell), std::string::npos) << r.Describe();
    EXPECT_EQ(testing::TempFolder::ReadFile(sandbox / name), bytes) << "the file was changed";
  }
}

// A paste onto a drop-down's cell, as Calc makes it: the cell takes the pasted value and loses its
// list (written here with openpyxl, the list taken off the cell).
CommandResult PasteOverListWithOpenpyxl(const Sandbox& sandbox, const fs::path& from, const fs::path& to,
                                        const std::string& sheet, const std::string& cell, const std::string& value) {
  return RunProgram({"/usr/bin/python3", "-c",
                     "import openpyxl, sys\n"
                     "from openpyxl.worksheet.cell_range import MultiCellRange\n"
                     "wb = openpyxl.load_workbook(sys.argv[1])\n"
                     "ws = wb[sys.argv[3]]\n"
                     "kept = []\n"
                     "for dv in ws.data_validations.dataValidation:\n"
                     "    dv.sqref = MultiCellRange([r for r in dv.sqref.ranges if sys.argv[4] not in r])\n"
                     "    if dv.sqref.ranges: kept.append(dv)\n"
                     "ws.data_validations.dataValidation = kept\n"
                     "ws[sys.argv[4]] = sys.argv[5]\n"
                     "wb.save(sys.argv[2])\n",
                     from.string(), to.string(), sheet, cell, value},
                    sandbox.Environment(), sandbox.files(), std::chrono::seconds(300));
}

bool ListOn(const fs::path& book, const std::string& sheet, const std::string& cell) {
  const testing::SavedXlsx saved(book);
  for (const auto& v : saved.Validations(sheet))
    if (v.type == "list" && v.sqref == cell) return true;
  return false;
}

// Input!AZ20 after a paste: an off-list text stops the routine of its pick and the Run on AZ20
// with the file as it was; an entry is the choice, and the command puts the list back on AZ20
// (not on the linked cell AW20, which keeps the entry's position).
TEST(StopMessages, APasteThatTookADropDownsListIsCheckedAndTheListComesBack) {
  if (!StopsHaveOpenpyxl()) GTEST_SKIP() << "python3 with openpyxl is not installed";
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  ASSERT_TRUE(ListOn(sandbox / "book.xlsx", "Input", "AZ20"));

  const CommandResult pasted =
      PasteOverListWithOpenpyxl(sandbox, sandbox / "book.xlsx", sandbox / "off.xlsx", "Input", "AZ20", "Foo turbine");
  ASSERT_EQ(pasted.exit_code, 0) << pasted.Describe();
  ASSERT_FALSE(ListOn(sandbox / "off.xlsx", "Input", "AZ20"));
  const std::string bytes = testing::TempFolder::ReadFile(sandbox / "off.xlsx");
  const std::vector<std::vector<std::string>> commands{{"macro", "PowerCurveCopyRoutine", "off.xlsx", "--batch"},
                                                       {"run", "off.xlsx", "--batch"}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command.front());
    const CommandResult r = sandbox.Velantis(command, std::chrono::seconds(600));
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_NE(r.err.find("[Velantis] The cell Input!AZ20 holds \"Foo turbine\", which is not one of the entries of "
                         "its drop-down list.\r\nIt takes \"Generic 2MW pitch\", \"Generic 600kW stall\"."),
              std::string::npos)
        << r.Describe();
    EXPECT_NE(r.err.find("Cell: Input!AZ20"), std::string::npos) << r.Describe();
    EXPECT_TRUE(testing::TempFolder::ReadFile(sandbox / "off.xlsx") == bytes) << "the file was changed";
  }

  const CommandResult listed = PasteOverListWithOpenpyxl(sandbox, sandbox / "book.xlsx", sandbox / "entry.xlsx",
                                                         "Input", "AZ20", "Generic 600kW stall");
  ASSERT_EQ(listed.exit_code, 0) << listed.Describe();
  for (const char* command : {"macro", "clear"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> arguments{command, "entry.xlsx", "--batch"};
    if (std::string(command) == "macro") arguments = {"macro", "PowerCurveCopyRoutine", "entry.xlsx", "--batch"};
    const CommandResult r = sandbox.Velantis(arguments, std::chrono::seconds(600));
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_TRUE(ListOn(sandbox / "entry.xlsx", "Input", "AZ20"));
    EXPECT_FALSE(ListOn(sandbox / "entry.xlsx", "Input", "AW20"));
    const testing::SavedXlsx saved(sandbox / "entry.xlsx");
    EXPECT_EQ(saved.CellText("Input", "AZ20"), "Generic 600kW stall");
    EXPECT_EQ(saved.CellText("Input", "AW20"), "2");
  }
}

// A pick in Calc on a drop-down's cell that a paste had left with an off-list text and no list:
// the picked entry replaces the pasted text, the routine runs on it as on a pick in an untouched
// cell, and the saved file has the list back on the cell.
TEST(StopMessages, APickMendsAPastedDropDownCell) {
  if (!StopsHaveOpenpyxl()) GTEST_SKIP() << "python3 with openpyxl is not installed";
  struct Case {
    const char* routine;
    const char* sheet;
    const char* cell;
    const char* linked;
    const char* entry;
    const char* position;  // the linked cell after the pick
    // The cells the routine fills from the choice.
    const char* result_sheet;
    int first_row, last_row, first_col, last_col;
  };
  const Case cases[] = {
      {"PowerCurveCopyRoutine", "Input", "AZ20", "AW20", "Generic 600kW stall", "2", "TempData", 1, 105, 34, 35},
      {"SelectDirRoutine", "Belvanne", "H7", "A126", "Only: NNE", "3", "Belvanne", 10, 29, 3, 17},
  };
  const auto results = [](const fs::path& book, const Case& c) {
    const testing::SavedXlsx saved(book);
    std::vector<std::string> cells;
    for (int row = c.first_row; row <= c.last_row; ++row)
      for (int col = c.first_col; col <= c.last_col; ++col)
        cells.push_back(saved.CellText(c.result_sheet, CellAddress(row, col)).value_or(""));
    return cells;
  };
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  ASSERT_EQ(sandbox.Velantis({"--batch", "correlate", "book.xlsx"}).exit_code, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " " + c.sheet + "!" + c.cell);
    const std::string where = std::string(c.sheet) + "!" + c.cell;
    // The same pick on the untouched workbook: what the routine makes of the entry.
    fs::copy_file(sandbox / "book.xlsx", sandbox / "clean.xlsx", fs::copy_options::overwrite_existing);
    const CommandResult clean =
        sandbox.Velantis({"--batch", "macro", c.routine, "--pick", where, c.entry, "clean.xlsx"});
    ASSERT_EQ(clean.exit_code, 0) << clean.Describe();
    ASSERT_NE(results(sandbox / "clean.xlsx", c), results(sandbox / "book.xlsx", c)) << "the pick changes nothing";

    const CommandResult pasted = PasteOverListWithOpenpyxl(sandbox, sandbox / "book.xlsx", sandbox / "pasted.xlsx",
                                                           c.sheet, c.cell, "Selected entry");
    ASSERT_EQ(pasted.exit_code, 0) << pasted.Describe();
    ASSERT_FALSE(ListOn(sandbox / "pasted.xlsx", c.sheet, c.cell));
    const CommandResult r =
        sandbox.Velantis({"--batch", "macro", c.routine, "--pick", where, c.entry, "pasted.xlsx"}, std::chrono::seconds(600));
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.err.find("Selected entry"), std::string::npos) << r.Describe();
    EXPECT_TRUE(ListOn(sandbox / "pasted.xlsx", c.sheet, c.cell));
    const testing::SavedXlsx saved(sandbox / "pasted.xlsx");
    EXPECT_EQ(saved.CellText(c.sheet, c.cell), c.entry);
    EXPECT_EQ(saved.CellText(c.sheet, c.linked), c.position);
    EXPECT_EQ(results(sandbox / "pasted.xlsx", c), results(sandbox / "clean.xlsx", c));
  }
}

}  // namespace
}  // namespace velantis::e2e
