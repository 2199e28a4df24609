/*
 * Exercises the workbook model in memory: sheet order, activation, naming, properties and copying,
 * then the application that holds several workbooks. Each test builds its own Workbook or
 * Application, so nothing carries over between tests. Sheets are mostly looked up again by name
 * just before use, and the order is compared as one string through Order. Refused operations are
 * expected to throw HostError.
 */
#include <gtest/gtest.h>

#include "host/model/host_error.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "support/scripted_ui.h"

namespace velantis {
namespace {

// Joins the names from left to right, so a sheet in the wrong place shows up directly in the
// failure text, as "A,C,B" against "A,B,C".
std::string Order(const Workbook& wb) {
  std::string s;
  for (const Sheet* sh : wb.Sheets()) s += (s.empty() ? "" : ",") + sh->name();
  return s;
}

TEST(ModelWorkbook, NewSheetWithoutPositionGoesBeforeTheActiveSheet) {
  Workbook wb;
  wb.AddWorksheet("A");
  Worksheet& b = wb.AddWorksheet("B", SheetPosition::After(*wb.FindSheet("A")));
  EXPECT_EQ(Order(wb), "A,B");
  // A newly added sheet becomes the active one; the next add, which gives no position, depends on
  // that.
  EXPECT_EQ(wb.ActiveSheet(), &b);
  wb.AddWorksheet("C");  // before the active B
  EXPECT_EQ(Order(wb), "A,C,B");
  wb.AddChartSheet("D", SheetPosition::Before(*wb.FindSheet("A")));
  EXPECT_EQ(Order(wb), "D,A,C,B");
  EXPECT_EQ(wb.FindSheet("D")->kind(), SheetKind::Chart);
  // Index counts from 1 and includes chart sheets: in D,A,C,B the sheet C is third.
  EXPECT_EQ(wb.FindSheet("C")->Index(), 3);
}

TEST(ModelWorkbook, DeletingTheActiveSheetActivatesItsRightNeighbour) {
  Workbook wb;
  wb.AddWorksheet("A");
  wb.AddWorksheet("B", SheetPosition::After(*wb.FindSheet("A")));
  wb.AddWorksheet("C", SheetPosition::After(*wb.FindSheet("B")));
  wb.FindSheet("C")->visibility = SheetVisibility::Hidden;
  wb.AddWorksheet("D", SheetPosition::After(*wb.FindSheet("C")));
  wb.Activate(*wb.FindSheet("B"));
  wb.DeleteSheet(*wb.FindSheet("B"));
  EXPECT_EQ(wb.ActiveSheet()->name(), "D");  // the hidden C is skipped
  wb.DeleteSheet(*wb.FindSheet("D"));        // the last: the left neighbour
  EXPECT_EQ(wb.ActiveSheet()->name(), "A");
  EXPECT_THROW(wb.DeleteSheet(*wb.FindSheet("A")), HostError);  // last visible sheet
  // The refused deletion left A in place. The hidden C does not count as a remaining visible
  // sheet.
  EXPECT_EQ(Order(wb), "A,C");
}

TEST(ModelWorkbook, NamesAreComparedWithoutRegardToCase) {
  Workbook wb;
  Worksheet& input = wb.AddWorksheet("Input");
  wb.AddWorksheet("Άνεμος");
  EXPECT_EQ(wb.FindWorksheet("INPUT"), &input);
  // Case folding has to cover Greek as well as ASCII letters, accented capitals included.
  EXPECT_NE(wb.FindSheet("ΆΝΕΜΟΣ"), nullptr);
  EXPECT_THROW(wb.AddWorksheet("input"), HostError);
  EXPECT_THROW(wb.GetWorksheet("Missing"), HostError);
  input.SetName("INPUT");  // same sheet, other case: allowed
  EXPECT_EQ(input.name(), "INPUT");
  // The new name matches the other sheet once case is ignored, unlike the rename above, which only
  // meets the sheet itself.
  EXPECT_THROW(wb.RenameSheet(input, "άνεμος"), HostError);
}

TEST(ModelWorkbook, RejectsBadSheetNames) {
  Workbook wb;
  EXPECT_FALSE(SheetNameProblem("").empty());
  for (const char* bad : {"a/b", "x[1]", "what?", "'quoted'", "this name is far longer than thirty-one"})
    EXPECT_THROW(wb.AddWorksheet(bad), HostError) << bad;
  // A refused name leaves no half-added sheet behind, so the default names below start at Sheet1.
  EXPECT_EQ(wb.SheetCount(), 0);
  EXPECT_EQ(wb.AddWorksheet().name(), "Sheet1");
  EXPECT_EQ(wb.AddWorksheet().name(), "Sheet2");
}

TEST(ModelWorkbook, MovesSheetsAndKeepsProperties) {
  Workbook wb;
  wb.AddWorksheet("A");
  wb.AddWorksheet("B", SheetPosition::After(*wb.FindSheet("A")));
  wb.AddWorksheet("C", SheetPosition::After(*wb.FindSheet("B")));
  wb.MoveSheet(*wb.FindSheet("A"), SheetPosition::After(*wb.FindSheet("C")));
  EXPECT_EQ(Order(wb), "B,C,A");
  wb.MoveSheet(*wb.FindSheet("A"), SheetPosition::Before(*wb.FindSheet("B")));
  EXPECT_EQ(Order(wb), "A,B,C");
  wb.SetProperty("Title", "Site X");
  wb.SetProperty("comments", "two");
  EXPECT_EQ(wb.Property("TITLE"), "Site X");
  EXPECT_EQ(wb.Property("Comments"), "two");
  EXPECT_EQ(wb.Property("Subject"), "");
}

TEST(ModelWorkbook, CopiesAWorksheetWithItsContent) {
  Workbook wb;
  Worksheet& a = wb.AddWorksheet("A");
  // Row 2, column 3 is C2, the cell the chart series below refers to.
  a.SetValue(2, 3, 4.5);
  a.GetRange("A1:B1").Merge();
  a.SetNote(2, 3, "note");
  a.AddChart(0, 0, 100, 100, "Chart 1").chart.AddSeries("s", "A!$C$2:$C$2");
  Worksheet& b = wb.CopyWorksheet(a, "B");
  EXPECT_EQ(b.Value(2, 3), CellValue(4.5));
  // Row 1, column 2 is B1, the second cell of the merged A1:B1, so the lookup must work from a
  // cell other than the top left one.
  EXPECT_TRUE(b.MergeAreaOf(1, 2));
  EXPECT_EQ(b.Note(2, 3), "note");
  ASSERT_NE(b.FindChart("chart 1"), nullptr);
  EXPECT_EQ(b.FindChart("Chart 1")->chart.SeriesCount(), 1);
}

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

TEST(ModelApplication, StatusBarIsShownAndHandedBack) {
  testing::ScriptedUi ui;
  Application app(ui);
  app.SetStatusBar("Clearing old data...");
  EXPECT_EQ(app.StatusBar(), "Clearing old data...");
  EXPECT_TRUE(ui.StatusShown("Clearing old data..."));
  app.ResetStatusBar();
  // After the reset there is no text at all, which differs from holding an empty one.
  EXPECT_FALSE(app.StatusBar());
}

TEST(ModelApplication, ActiveWorkbookAndSheetFollowOpeningAndClosing) {
  testing::ScriptedUi ui;
  Application app(ui);
  EXPECT_EQ(app.ActiveSheet(), nullptr);
  Workbook& a = app.AddWorkbook();
  Worksheet& input = a.AddWorksheet("Input");
  Workbook& b = app.AddWorkbook();
  EXPECT_EQ(app.ActiveWorkbook(), &b);
  app.ActivateWorkbook(a);
  EXPECT_EQ(app.ActiveWorksheet(), &input);
  // Closing the active workbook hands activity to the one still open.
  app.CloseWorkbook(a);
  EXPECT_EQ(app.ActiveWorkbook(), &b);
  EXPECT_EQ(app.Workbooks().size(), 1u);
  EXPECT_THROW(app.OpenWorkbook("/nonexistent/folder/book.xlsx"), HostError);
}

}  // namespace
}  // namespace velantis
