// The settings import between two workbooks of this program, as a user chains it:
// `velantis new a.xlsx --sample`, `velantis new b.xlsx`, `velantis import b.xlsx --from a.xlsx`,
// `velantis run b.xlsx --batch`: the run of the imported settings gives the sample run's Results.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"

namespace velantis::e2e {
namespace {

TEST(ImportRoundTrip, ImportedSettingsGiveTheSampleRunsResults) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "a.xlsx", "--sample"}).exit_code, 0);
  ASSERT_EQ(sandbox.Velantis({"new", "b.xlsx"}).exit_code, 0);
  const CommandResult imported = sandbox.Velantis({"import", "b.xlsx", "--from", "a.xlsx"});
  ASSERT_EQ(imported.exit_code, 0) << imported.Describe();
  const std::string said = imported.out + imported.err;
  EXPECT_NE(said.find("Import Successful!"), std::string::npos) << said;
  // The closing message says what was taken over; nothing of the Input sheet is missing.
  EXPECT_NE(said.find("18 of 18 analysis constants"), std::string::npos) << said;
  EXPECT_NE(said.find("26 of 26 calibration columns"), std::string::npos) << said;
  EXPECT_EQ(said.find("Input!"), std::string::npos) << said;

  {
    const SavedWorkbook a(sandbox / "a.xlsx"), b(sandbox / "b.xlsx");
    const Worksheet& from = a.sheet("Input");
    const Worksheet& to = b.sheet("Input");
    for (int row = 3; row <= 38; ++row)
      EXPECT_EQ(to.Value(row, 21), from.Value(row, 21)) << "U" << row;
    for (int col = 1; col <= 48; ++col)
      EXPECT_EQ(to.Value(3, col), from.Value(3, col)) << "row 3, column " << col;
    EXPECT_EQ(to.Value(6, 49), from.Value(6, 49)) << "AW6";
  }

  ASSERT_EQ(sandbox.Velantis({"run", "a.xlsx", "--batch"}).exit_code, 0);
  const CommandResult run = sandbox.Velantis({"run", "b.xlsx", "--batch"});
  ASSERT_EQ(run.exit_code, 0) << run.Describe();

  const SavedWorkbook a(sandbox / "a.xlsx"), b(sandbox / "b.xlsx");
  const Worksheet& ra = a.sheet("Results");
  const Worksheet& rb = b.sheet("Results");
  int compared = 0;
  for (int row = 1; row <= 33; ++row) {
    for (int col = 2; col <= 7; ++col) {
      if (row == 5 && col == 6) continue;  // the version stamp carries the running time
      EXPECT_EQ(rb.Value(row, col), ra.Value(row, col)) << "Results row " << row << ", column " << col;
      if (!ra.Value(row, col).IsEmpty()) ++compared;
    }
  }
  EXPECT_GT(compared, 40);
}

}  // namespace
}  // namespace velantis::e2e
