#include <gtest/gtest.h>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "results/input_run_preparation.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "workbook/template.h"

namespace velantis {
namespace {

TEST(ProductTemplate, HasTheProductSheetsInOrderWithTempDataHidden) {
  auto wb = NewProductWorkbook();
  const char* expected[] = {"Velantis", "Input",     "PowerCurve", "Results", "Weibull",  "Tables",   "3D",
                            "BarCharts", "TimeCharts", "12pie",     "12diurnal", "Upolar", "Belvanne", "Belvanne2",
                            "TempData"};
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
  app.AdoptWorkbook(NewProductWorkbook(&app));
  RunState state;
  RunContext ctx{app, state};
  EXPECT_TRUE(CheckInputSheetVersion(ctx));
}

TEST(ProductTemplate, ApplyingThePartsAgainChangesNothing) {
  auto wb = NewProductWorkbook();
  wb->GetWorksheet("Input").SetValue(3, 1, "user data.txt");
  std::vector<std::size_t> before;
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
