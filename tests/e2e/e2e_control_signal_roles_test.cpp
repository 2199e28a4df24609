// A control signal that changes its role between two Runs of one workbook: charted as a signal of
// its own first (its hourly sheet), then declared the wind direction SDV in Advanced Options. The
// second Run leaves no sheet of the first behind and completes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/model/application.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

// The sample data file with a 17th column, control signal A, of values a direction SDV can take.
void AddControlSignalColumn(const fs::path& data_file) {
  std::istringstream in(testing::TempFolder::ReadFile(data_file));
  std::string out, line;
  for (int n = 0; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += line + (n == 0 ? "      CA" : "    " + std::to_string(5 + n % 13) + ".00") + "\n";
  }
  std::ofstream(data_file, std::ios::binary | std::ios::trunc) << out;
}

TEST(ControlSignalRoles, ASignalDeclaredDirectionSdvLeavesNoHourlySheetOfAnEarlierRun) {
  const Sandbox sandbox;
  const fs::path book = sandbox / "book.xlsx";
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  AddControlSignalColumn(sandbox / "velantis_sample_mast.txt");
  {
    testing::ScriptedUi ui;
    Application app(ui);
    Workbook& wb = app.OpenWorkbook(book.string());
    wb.GetWorksheet("Input").SetValue(3, 13, "17;17");  // M3: control signal A, one per vane
    wb.Save();
  }
  // Row 54 of Advanced Options: "Assume that Control Signal A holds wind Dir. SDV values".
  ASSERT_EQ(sandbox.Velantis({"options", "book.xlsx", "--set", "54=0", "--batch"}).exit_code, 0);
  const CommandResult first = sandbox.Velantis({"run", "book.xlsx", "--batch"});
  ASSERT_EQ(first.exit_code, 0) << first.Describe();
  EXPECT_NE(SavedWorkbook(book).workbook().FindWorksheet("CtrlAhourG"), nullptr);

  ASSERT_EQ(sandbox.Velantis({"options", "book.xlsx", "--set", "54=1", "--batch"}).exit_code, 0);
  const CommandResult second = sandbox.Velantis({"run", "book.xlsx", "--batch"});
  ASSERT_EQ(second.exit_code, 0) << second.Describe();
  EXPECT_NE(second.err.find("Ready !"), std::string::npos) << second.Describe();
  const SavedWorkbook saved(book);
  EXPECT_EQ(saved.workbook().FindWorksheet("CtrlAhourG"), nullptr);
  // The signal is now charted as the vanes' SDV on the data-check sheet.
  const Worksheet* check = saved.workbook().FindWorksheet("TScheck");
  ASSERT_NE(check, nullptr);
  EXPECT_NE(check->FindShape("dirsdv_vs_dir1.png"), nullptr);
}

}  // namespace
}  // namespace velantis::e2e
