// A product workbook whose form a user changed in LibreOffice Calc and saved there: rows or
// columns inserted in Input or Belvanne, cells inserted in the Advanced Options block or a row of
// it emptied, a sheet of the user's settings renamed or deleted. Every command that would read the
// form stops before it reads or writes anything (exit 1, the file byte for byte as it was) with a
// message naming the sheet, the label out of place, where it stands now (the cell shown to the
// user) and what to do, or the sheet that is missing; no blank sheet is put in its place. The same
// workbook only saved by LibreOffice runs as before, and so do those whose Advanced Options the user
// mended as the refusal says (an emptied row typed again, inserted cells cut and pasted back), with
// the user's option kept. LibreOffice starts once for all of them.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/model/address.h"
#include "support/temp_folder.h"
#include "test_paths.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

bool OfficeWithUnoInstalled() {
  return fs::exists("/usr/bin/soffice") && std::system("/usr/bin/python3 -c 'import uno' >/dev/null 2>&1") == 0;
}

TEST(MovedForms, ACommandRefusesAMovedFormOrAMissingSheetAndLeavesTheFileAsItWas) {
  if (!OfficeWithUnoInstalled()) GTEST_SKIP() << "LibreOffice with python3-uno is not installed";
  struct Row {
    const char* change;  // as tests/e2e/moved_forms.py makes it
    std::vector<std::vector<std::string>> commands;  // FILE stands for the changed workbook
    std::vector<std::string> said;                    // each in every command's message
  };
  const std::string sample = "sample.xlsx";
  const std::string moved_rows = "Rows were inserted or deleted on the sheet, so every setting would be read from the "
                                 "wrong cell. Delete the inserted rows (or put back the deleted ones, or undo the change)";
  const Row rows[] = {
      {"row-above-Input-19",
       {{"macro", "PowerCurveCopyRoutine", "--pick", "Input!AZ20", "Generic 2MW pitch", "FILE"},
        {"run", "FILE"},
        {"import", "FILE", "--from", sample}},
       {"The Input sheet does not stand where the program reads it: its label \"Half width of the turbulence speed "
        "band [m/s]\" stands in Input!T20, not in T19.",
        moved_rows, "so that the label stands in T19 again", "Cell: Input!T20"}},
      {"row-above-Input-22",
       {{"macro", "PowerCurveCopyRoutine", "--pick", "Input!AZ20", "Generic 2MW pitch", "FILE"},
        {"run", "FILE"},
        {"clear", "FILE"},
        {"import", "FILE", "--from", sample}},
       {"its label \"Wind shear coefficient (power law)\" stands in Input!T23, not in T22.", moved_rows,
        "Cell: Input!T23"}},
      {"column-before-Input-U",
       {{"macro", "PowerCurveCopyRoutine", "--pick", "Input!AZ20", "Generic 2MW pitch", "FILE"},
        {"run", "FILE"},
        {"import", "FILE", "--from", sample}},
       {"its label \"Correction coefficients (one per instrument, separated by ;)\" stands in Input!X1, not in W1. "
        "Columns were inserted or deleted on the sheet",
        "Delete the inserted columns", "Cell: Input!X1"}},
      {"row-above-Belvanne-7",
       {{"macro", "SelectDirRoutine", "--pick", "Belvanne!H7", "N", "FILE"},
        {"run", "FILE"},
        {"correlate", "FILE"},
        {"import", "FILE", "--from", sample}},
       {"The Belvanne sheet does not stand where the program reads it: its label \"Output file 2 (optional; gives "
        "the predicted target series):\" stands in Belvanne!A8, not in A7.",
        moved_rows, "Cell: Belvanne!A8"}},
      // The Advanced Options block (BB2:BC66), the curve list (AW21:AW148), PowerCurve's fixed rows
      // and the values of Belvanne's drop-downs (A100, A110, A119) below the last label.
      {"row-above-Input-40",
       {{"run", "FILE"}, {"options", "FILE"}},
       {"The Input sheet does not stand where the program reads it: the entry of power curve 20 in its list of power "
        "curves (AW21:AW148, beside the Advanced Options block BB2:BC66) stands in Input!AW41, not in AW40.",
        moved_rows, "so that the entry stands in AW40 again", "Cell: Input!AW41"}},
      {"row-deleted-Input-50",
       {{"run", "FILE"}, {"options", "FILE"}, {"clear", "FILE"}},
       {"the entry of power curve 31 in its list of power curves (AW21:AW148, beside the Advanced Options block "
        "BB2:BC66) stands in Input!AW50, not in AW51.",
        moved_rows, "Cell: Input!AW50"}},
      {"row-above-PowerCurve-3",
       {{"run", "FILE"}, {"macro", "PowerCurveCopyRoutine", "--pick", "Input!AZ20", "Generic 600kW stall", "FILE"}},
       {"The PowerCurve sheet does not stand where the program reads it: its label \"Control\" (power curve 1) stands "
        "in PowerCurve!A5, not in A4. Rows were inserted or deleted on the sheet, so every power curve would be read "
        "from the wrong cell. Delete the inserted rows",
        "Cell: PowerCurve!A5"}},
      // Cells inserted in the Advanced Options block alone, where an option was changed (BC5 = 12):
      // read so, the block would give way to the defaults, written over the user's values.
      {"cells-down-Input-BB40:BD40",
       {{"run", "FILE"}, {"options", "FILE"}, {"correlate", "FILE"}, {"import", "FILE", "--from", sample}},
       {"The Input sheet does not stand where the program reads it: its label \"For 5<U<10 multiply the above ratios "
        "by:\" (the option of ParamID 32 in the Advanced Options block) stands in Input!BB41, not in BB40. Cells of "
        "the Advanced Options block (Input!BB2:BD66, its ParamIDs in the hidden column BD) were inserted, deleted or "
        "moved",
        "Cut the cells Input!BB41:BD67 and paste them at Input!BB40 so that the label stands in BB40 again",
        "Cell: Input!BB41"}},
      // A row of the block deleted, then an empty row put back (what a saved workbook allows).
      {"row-emptied-Input-50",
       {{"run", "FILE"}, {"options", "FILE"}, {"correlate", "FILE"}},
       {"The Advanced Options block of the Input sheet lacks the option \"Minimum hours of data, when binning data "
        "[h]:\" (ParamID 63) in its row 50: Input!BB50 is empty where that option's label stands.",
        "Type (or paste) \"Minimum hours of data, when binning data [h]:\" in Input!BB50 and the option's value in "
        "Input!BC50 (its default is 1), save the workbook, and run the command again.",
        "Cell: Input!BB50"}},
      // The direction selector's numbers (A123:A126), its list (A127 down) and the bin tables it
      // copies (C200 down), as the correlation left them.
      {"row-above-Belvanne-124",
       {{"macro", "SelectDirRoutine", "--pick", "Belvanne!H7", "N", "FILE"}, {"correlate", "FILE"}, {"run", "FILE"}},
       {"The Belvanne sheet does not stand where the program reads it: the first entry of the direction selector's "
        "list (A127) stands in Belvanne!A128, not in A127.",
        moved_rows, "Cell: Belvanne!A128"}},
      {"row-above-Belvanne-22",
       {{"correlate", "FILE"}, {"macro", "SelectDirRoutine", "--pick", "Belvanne!H7", "N", "FILE"}},
       {"The Belvanne sheet does not stand where the program reads it: the value of its drop-down \"Averaging "
        "period:\" stands in Belvanne!A101, not in A100.",
        moved_rows, "Cell: Belvanne!A101"}},
      // A label typed over while its text stands elsewhere may be a move or a label typed there.
      {"label-Input-T22-T60",
       {{"run", "FILE"}},
       {"its label \"Wind shear coefficient (power law)\" stands in Input!T60, not in T22. Where rows were inserted or "
        "deleted on the sheet, delete the inserted rows (or put back the deleted ones, or undo the change) so that the "
        "label stands in T22 again. Where nothing was inserted or deleted, the label was typed over: type \"Wind shear "
        "coefficient (power law)\" in Input!T22 again",
        "Cell: Input!T22"}},
      {"renamed-Input-Eingabe",
       {{"correlate", "FILE"}, {"clear", "FILE"}, {"run", "FILE"}, {"options", "FILE"}},
       {"The workbook has no sheet named \"Input\" (was it renamed or deleted?)."}},
      {"deleted-Belvanne",
       {{"correlate", "FILE"}},
       {"First open the VELANTIS.XLS file (Start-Programs-Velantis). Then select: Calculate Correlations",
        "The workbook has no sheet named \"Belvanne\" (was it renamed or deleted?)."}},
      {"deleted-PowerCurve",
       {{"run", "FILE"},
        {"macro", "PowerCurveCopyRoutine", "FILE"},
        {"macro", "PowerCurveCopyRoutine", "--pick", "Input!AZ20", "Generic 2MW pitch", "FILE"}},
       {"The workbook has no sheet named \"PowerCurve\" (was it renamed or deleted?)."}},
  };
  Sandbox sandbox;
  // An option changed (so the Advanced Options block is written, with a value of the user's) and a
  // correlation run (so the direction selector has its numbers, its list and its tables).
  for (const std::vector<std::string>& command : {std::vector<std::string>{"new", sample, "--sample"},
                                                  std::vector<std::string>{"--batch", "options", sample, "--set", "3=12"},
                                                  std::vector<std::string>{"--batch", "correlate", sample}}) {
    const CommandResult made = sandbox.Velantis(command);
    ASSERT_EQ(made.exit_code, 0) << made.Describe();
  }
  std::vector<std::string> argv{"/usr/bin/python3", std::string(VELANTIS_SOURCE_DIR) + "/tests/e2e/moved_forms.py",
                                (sandbox / sample).string(), sandbox.files().string(), "saved",
                                "row-above-Input-200", "row-retyped-Input-50",
                                "cells-down-Input-BB40:BD40+cut-Input-BB41:BD67-BB40"};
  for (const Row& r : rows) argv.push_back(r.change);
  const CommandResult changed = RunProgram(argv, sandbox.Environment(), sandbox.files(), std::chrono::seconds(900));
  ASSERT_EQ(changed.exit_code, 0) << changed.Describe();

  for (const Row& r : rows) {
    const std::string file = std::string(r.change) + ".xlsx";
    const std::string bytes = testing::TempFolder::ReadFile(sandbox / file);
    for (std::vector<std::string> command : r.commands) {
      SCOPED_TRACE(std::string(r.change) + ": " + command.front());
      for (std::string& a : command)
        if (a == "FILE") a = file;
      command.insert(command.begin(), "--batch");
      const CommandResult done = sandbox.Velantis(command);
      EXPECT_EQ(done.exit_code, 1) << done.Describe();
      for (const std::string& said : r.said)
        EXPECT_NE(done.err.find(said), std::string::npos) << said << "\n" << done.Describe();
      EXPECT_EQ(testing::TempFolder::ReadFile(sandbox / file), bytes) << "the file was changed";
    }
  }

  // As the source of an import, a moved form gives no settings either; the target stays as it was.
  {
    const std::string bytes = testing::TempFolder::ReadFile(sandbox / "saved.xlsx");
    const CommandResult done = sandbox.Velantis({"--batch", "import", "saved.xlsx", "--from", "row-above-Input-22.xlsx"});
    EXPECT_EQ(done.exit_code, 1) << done.Describe();
    EXPECT_NE(done.err.find("The settings of \"row-above-Input-22.xlsx\" were not imported. The Input sheet does not "
                            "stand where the program reads it"),
              std::string::npos)
        << done.Describe();
    EXPECT_EQ(testing::TempFolder::ReadFile(sandbox / "saved.xlsx"), bytes);
  }

  // The unmoved workbook saved by LibreOffice, the same with a row inserted below every fixed place
  // the commands read (Input row 200), the one whose emptied row of the Advanced Options was typed
  // again, and the one whose inserted cells were cut and pasted back as the refusal says: a pick,
  // the Run and the correlation go as before.
  const char* const running[] = {"saved.xlsx", "row-above-Input-200.xlsx", "row-retyped-Input-50.xlsx",
                                 "cells-down-Input-BB40:BD40+cut-Input-BB41:BD67-BB40.xlsx"};
  for (const std::string file : running) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"--batch", "macro", "PowerCurveCopyRoutine", "--pick", "Input!AZ20",
                                   "Generic 600kW stall", file},
          std::vector<std::string>{"--batch", "run", file}, std::vector<std::string>{"--batch", "correlate", file}}) {
      SCOPED_TRACE(file + ": " + command[1]);
      const CommandResult done = sandbox.Velantis(command);
      EXPECT_EQ(done.exit_code, 0) << done.Describe();
      EXPECT_NE(done.out.find(file), std::string::npos) << done.Describe();
    }
  }
  // ... with the same results.
  // ... with the same results, and the user's option kept (Input!BC5).
  const SavedWorkbook unmoved(sandbox / "saved.xlsx");
  for (const char* file : running) {
    const SavedWorkbook other(sandbox / file);
    EXPECT_EQ(other.sheet("Input").Value(5, 55), CellValue(12.0)) << file;
    for (const char* name : {"Results", "Belvanne"}) {
      const Worksheet& a = unmoved.sheet(name);
      const Worksheet& b = other.sheet(name);
      int numbers = 0;
      a.ForEachCell([&](int row, int col, const Cell& cell) {
        if (!cell.value.IsNumber()) return;
        ++numbers;
        EXPECT_EQ(b.Value(row, col), cell.value) << file << ": " << name << "!" << CellAddress(row, col);
      });
      EXPECT_GT(numbers, 20) << name;
    }
  }
}

}  // namespace
}  // namespace velantis::e2e
