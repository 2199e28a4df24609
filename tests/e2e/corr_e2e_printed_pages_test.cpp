// The printed pages of Belvanne as `velantis correlate` leaves them in the saved file: the same
// command on the same data gives the same pages whatever the sheet held before, and a print area
// the user set keeps the user's page breaks.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_layout_check.h"
#include "e2e/e2e_sandbox.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "support/scripted_ui.h"
#include "workbook/drop_down_cells.h"

namespace velantis::e2e {
namespace {

using std::chrono::seconds;

// Opens the workbook, lets `edit` change its Belvanne sheet and saves it.
template <typename Edit>
void EditBelvanneSheet(const std::filesystem::path& book, Edit edit) {
  testing::ScriptedUi ui;
  Application app(ui);
  Workbook& wb = app.OpenWorkbook(book.string());
  edit(wb.GetWorksheet("Belvanne"));
  // A choice typed into a drop-down's cell is taken as the program takes it when it opens the file.
  PutDropDownsOnTheirCells(wb);
  wb.Save();
}

int SectorsCorrelated(const std::filesystem::path& book) {
  testing::ScriptedUi ui;
  Application app(ui);
  return int(app.OpenWorkbook(book.string()).GetWorksheet("Belvanne").Value(125, 1).Number());
}

struct SectorsCase {
  const char* name;
  int sectors;  // the choice of Belvanne!A20, as a user picks it
};

class CorrelatePrintedPages : public ::testing::TestWithParam<SectorsCase> {};

// The first correlation fits the sheet its inputs left; the second fits the one the first left
// (its captions, widths and row heights, its print area and breaks): both print alike.
TEST_P(CorrelatePrintedPages, ASecondCorrelationPrintsWhatTheFirstPrinted) {
  const SectorsCase& c = GetParam();
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const std::filesystem::path book = sandbox / "book.xlsx";
  EditBelvanneSheet(book, [&](Worksheet& ws) { ws.SetValue(20, 1, c.sectors); });

  const CommandResult first = sandbox.Velantis({"--batch", "correlate", "book.xlsx"}, seconds(600));
  ASSERT_EQ(first.exit_code, 0) << first.Describe();
  ASSERT_EQ(SectorsCorrelated(book), c.sectors);
  const SavedXlsx once(book);
  const CommandResult second = sandbox.Velantis({"--batch", "correlate", "book.xlsx"}, seconds(600));
  ASSERT_EQ(second.exit_code, 0) << second.Describe();
  const SavedXlsx twice(book);

  EXPECT_FALSE(PrintAreaOf(once, "Belvanne").empty());
  EXPECT_EQ(PrintAreaOf(twice, "Belvanne"), PrintAreaOf(once, "Belvanne"));
  EXPECT_EQ(RowBreaksOf(twice, "Belvanne"), RowBreaksOf(once, "Belvanne"));
  const std::vector<std::string> layout = PrintLayoutDifferences(once, twice, 0);
  EXPECT_TRUE(layout.empty()) << JoinLines(layout);
}

INSTANTIATE_TEST_SUITE_P(Sample, CorrelatePrintedPages,
                         ::testing::Values(SectorsCase{"SixteenSectors", 16}, SectorsCase{"SixtyFourSectors", 64}),
                         [](const ::testing::TestParamInfo<SectorsCase>& info) { return info.param.name; });

// A print area set by hand prints as the user left it: without page breaks it gets none, with
// breaks of the user's own it keeps those.
TEST(CorrelateUsersPrintArea, KeepsTheUsersPageBreaks) {
  struct BreaksCase {
    const char* what;
    std::vector<int> breaks;
  };
  for (const BreaksCase& k : {BreaksCase{"no breaks", {}}, BreaksCase{"a break at row 30", {30}}}) {
    SCOPED_TRACE(k.what);
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    const std::filesystem::path book = sandbox / "book.xlsx";
    EditBelvanneSheet(book, [&](Worksheet& ws) {
      ws.page_setup.print_area = "$A$1:$Q$60";
      ws.page_setup.row_breaks = k.breaks;
    });
    EXPECT_EQ(RowBreaksOf(SavedXlsx(book), "Belvanne"), k.breaks) << "as saved with the user's print area";

    const CommandResult r = sandbox.Velantis({"--batch", "correlate", "book.xlsx"}, seconds(600));
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    const SavedXlsx saved(book);
    EXPECT_EQ(PrintAreaOf(saved, "Belvanne"), "A1:Q60");
    EXPECT_EQ(RowBreaksOf(saved, "Belvanne"), k.breaks);
  }
}

}  // namespace
}  // namespace velantis::e2e
