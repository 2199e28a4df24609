/*
 * Checks the product workbook that NewProductWorkbook builds: its sheet order, named charts and
 * drop-downs, option blocks on the Input sheet, and print areas. Each test builds its own
 * workbook, so none depends on another's changes. The first three read the fresh template, the
 * third also passing one through an Application to the layout check. The print area test carries
 * edits through save, load, fit, save and load, since the mark that tells a user's area from the
 * program's must survive in the file. The last runs BuildProductWorkbook over a finished workbook
 * and expects the same counts and user data.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/xlsx/xlsx_page_breaks.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "results/input/input_run_preparation.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "workbook/template.h"

namespace velantis {
namespace {

TEST(ProductTemplate, HasTheProductSheetsInOrderWithTempDataHidden) {
  auto wb = NewProductWorkbook();
  const char* expected[] = {"Velantis", "Input",     "PowerCurve", "Results", "Weibull",  "Tables",   "3D",
                            "BarCharts", "TimeCharts", "12pie",     "12diurnal", "Upolar", "Belvanne", "Belvanne2",
                            "TempData"};
  // Stops here if sheets are lacking, because the loop reads positions 1 to 15. Further sheets may
  // follow TempData without failing the test.
  ASSERT_GE(wb->SheetCount(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(wb->SheetAt(i + 1).name(), expected[i]) << i;
  EXPECT_EQ(wb->FindSheet("TempData")->visibility, SheetVisibility::Hidden);
  EXPECT_EQ(wb->ActiveSheet()->name(), "Input");
  EXPECT_TRUE(IsProductWorkbook(*wb));
}

TEST(ProductTemplate, HoldsTheNamedChartsAndDropDownsTheCommandsRepoint) {
  auto wb = NewProductWorkbook();
  const std::pair<const char*, const char*> charts[] = {
      {"Input", "Chart 1"},       {"Results", "Chart 3"},       {"Results", "Chart 4"},
      {"Results", "Chart 5"},     {"Weibull", "Chart 1"},       {"3D", "Chart 1"},
      {"3D", "Chart 2"},          {"BarCharts", "Chart 4"},     {"TimeCharts", "DayChart"},
      {"TimeCharts", "HourChart"}, {"TimeCharts", "MonthChart"}, {"12pie", "Pie1"},
      {"12pie", "Pie12"}};
  for (const auto& [sheet, chart] : charts)
    EXPECT_NE(wb->GetWorksheet(sheet).FindChart(chart), nullptr) << sheet << "!" << chart;
  const Worksheet& input = wb->GetWorksheet("Input");
  for (const char* dd : {"Drop Down 3", "Drop Down 5", "Drop Down 8"}) {
    const Shape* s = input.FindShape(dd);
    // An assertion, not an expectation: the next line dereferences the pointer.
    ASSERT_NE(s, nullptr) << dd;
    EXPECT_EQ(s->kind, ShapeKind::DropDown);
  }
}

TEST(ProductTemplate, LaysOutTheOptionBlocksAndPassesTheLayoutCheck) {
  auto wb = NewProductWorkbook();
  const Worksheet& input = wb->GetWorksheet("Input");
  EXPECT_EQ(input.Value(1, 58), CellValue("Time Periods to Exclude"));  // BF1
  EXPECT_EQ(input.Value(2, 58), CellValue("FROM"));
  EXPECT_EQ(input.Value(2, 59), CellValue("TO"));
  EXPECT_EQ(input.Style(2, 58).font.size, 8);
  EXPECT_EQ(input.Style(301, 59).borders.bottom.style, LineStyle::Double);
  EXPECT_EQ(input.Value(1, 54), CellValue("Advanced Options"));  // BB1
  EXPECT_EQ(input.Value(1, 56), CellValue("ParamID"));           // BD1
  EXPECT_TRUE(input.ColumnHidden(56));
  EXPECT_EQ(input.Style(1, 1).fill.pattern, FillPattern::Solid);  // the blocks copy A1 and A3
  EXPECT_EQ(input.Style(3, 1).fill.pattern, FillPattern::Solid);

  testing::ScriptedUi ui;
  Application app(ui);
  // The check below receives no workbook, only the context, so the application must hold one
  // first.
  app.AdoptWorkbook(NewProductWorkbook(&app));
  RunState state;
  RunContext ctx{app, state};
  EXPECT_TRUE(CheckInputSheetVersion(ctx));
}

TEST(ProductTemplate, APrintAreaTheUserSetIsKeptAndOursFollowsTheSheet) {
  // The print areas given by the template, through a save and a load of the file.
  testing::TempFolder folder;
  const std::string file = (folder / "book.xlsx").string();
  SaveWorkbookXlsx(*NewProductWorkbook(), file);
  auto wb = LoadWorkbookXlsx(file);
  struct Case {
    const char* sheet;
    std::function<void(Worksheet&)> change;
    // Compared after the second load, so a kept area has also passed through the file.
    const char* kept;  // the print area that must stay; nullptr: the program's, fitted again
  };
  const std::vector<Case> cases = {
      {"Input", [](Worksheet& ws) { ws.page_setup.print_area = "$B$2:$D$9"; }, "$B$2:$D$9"},
      // The program's print area follows what the sheet shows now.
      {"PowerCurve", [](Worksheet& ws) { ws.SetValue(300, 30, "note"); }, nullptr},
      {"Belvanne", [](Worksheet& ws) { ws.page_setup.print_area.clear(); }, nullptr},
      // A workbook saved before the program kept its print area with it: the area is taken as ours.
      {"Belvanne2", [](Worksheet& ws) {
         ws.page_setup.print_area = "$A$1:$C$3";
         ws.page_setup.fitted_print_area.clear();
       }, nullptr},
  };
  for (const Case& c : cases) {
    Worksheet& ws = wb->GetWorksheet(c.sheet);
    ASSERT_FALSE(ws.page_setup.print_area.empty()) << c.sheet;
    // Equal fields mark an area as the program's own. Each case starts from that state, and its
    // change then breaks the match, empties a field or alters only the cells.
    EXPECT_EQ(ws.page_setup.fitted_print_area, ws.page_setup.print_area) << c.sheet;
    c.change(ws);
  }
  // On Input, the area is now $B$2:$D$9 while the fitted one is still the template's, so the fit
  // must leave it alone. On Belvanne2 the fitted one is empty, so $A$1:$C$3 must be replaced.
  FitUserInputSheetsPrintedPages(*wb);
  SaveWorkbookXlsx(*wb, file);
  wb = LoadWorkbookXlsx(file);
  for (const Case& c : cases) {
    // Looked up again by name, as the load replaced the workbook and the earlier sheet references
    // went with it.
    const PageSetup& p = wb->GetWorksheet(c.sheet).page_setup;
    if (c.kept != nullptr) {
      EXPECT_EQ(p.print_area, c.kept) << c.sheet;
      // The two must still differ, or a later fit would take the user's area for the program's and
      // overwrite it.
      EXPECT_NE(p.fitted_print_area, p.print_area) << c.sheet;
      continue;
    }
    EXPECT_FALSE(p.print_area.empty()) << c.sheet;
    EXPECT_EQ(p.fitted_print_area, p.print_area) << c.sheet;
  }
  const std::vector<RangeRef> curve = PrintAreaRanges(wb->GetWorksheet("PowerCurve").page_setup.print_area);
  // A print area can hold several ranges, so it is enough that one of them reaches the note in row
  // 300, column 30 (AD300).
  EXPECT_TRUE(std::any_of(curve.begin(), curve.end(), [](const RangeRef& r) { return r.Contains({300, 30}); }))
      << wb->GetWorksheet("PowerCurve").page_setup.print_area;
  EXPECT_NE(wb->GetWorksheet("Belvanne2").page_setup.print_area, "$A$1:$C$3");
  // Set again, the user's print area stays too.
  wb->GetWorksheet("Input").page_setup.print_area = "$A$1:$E$5";
  FitUserInputSheetsPrintedPages(*wb);
  EXPECT_EQ(wb->GetWorksheet("Input").page_setup.print_area, "$A$1:$E$5");
}

TEST(ProductTemplate, ApplyingThePartsAgainChangesNothing) {
  auto wb = NewProductWorkbook();
  wb->GetWorksheet("Input").SetValue(3, 1, "user data.txt");
  std::vector<std::size_t> before;
  // Packs two counts into one number per sheet: 12 stored cells and 3 charts give 12003. They stay
  // distinct below 1000 charts. Only counts are compared, so a changed value in an existing cell
  // would not show here; A3 is checked separately at the end.
  for (const Worksheet* ws : wb->Worksheets()) before.push_back(ws->StoredCellCount() * 1000 + ws->ChartCount());
  int sheets = wb->SheetCount();
  BuildProductWorkbook(*wb);
  EXPECT_EQ(wb->SheetCount(), sheets);
  std::vector<std::size_t> after;
  for (const Worksheet* ws : wb->Worksheets()) after.push_back(ws->StoredCellCount() * 1000 + ws->ChartCount());
  EXPECT_EQ(before, after);
  EXPECT_EQ(wb->GetWorksheet("Input").Value(3, 1), CellValue("user data.txt"));
}

}  // namespace
}  // namespace velantis
