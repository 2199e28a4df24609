// What the commands set on the program's charts, put back after another program's save dropped
// it: title links, pulled slices, and Belvanne's charts known at any sector count.

#include <gtest/gtest.h>

#include <string>

#include "host/model/chart.h"
#include "host/model/palette.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/command_chart_marks.h"
#include "workbook/command_row_heights.h"
#include "workbook/template.h"
#include "workbook/template_restore.h"

namespace velantis {
namespace {

// A correlation of `sectors` sectors as the program leaves Belvanne: the count in A125, the
// table's heading in C53, the selector's entries down to A(129 + sectors), the charts below the
// table pointed at its rows, each title linked to its cell.
void CorrelateBelvanne(Workbook& wb, int sectors) {
  Worksheet& b = wb.GetWorksheet("Belvanne");
  b.SetValue(125, 1, sectors);
  b.SetValue(53, 3, "Correlation results per direction (" + std::to_string(sectors) + " sectors)");
  for (int k = 0; k <= sectors + 2; ++k) b.SetValue(127 + k, 1, "entry " + std::to_string(k));
  b.SetValue(129 + sectors, 1, "Only: SSW");
  PlaceBelvanneCharts(b, b.FindChart("Chart 1"), b.FindChart("Chart 2"), sectors);
  for (int k : {1, 2}) {
    Chart& c = b.FindChart("Chart " + std::to_string(k))->chart;
    const SheetRangeRef cell = BelvanneChartTitleCell(k, sectors);
    c.title.link = cell;
    c.title.text = b.Value(cell.range.first.row, cell.range.first.col).AsText();
  }
  for (Series& s : b.FindChart("Chart 1")->chart.series) {
    s.categories.ref->range.last.row = 54 + sectors;
    s.values.ref->range.last.row = 54 + sectors;
  }
}

// A run of `sectors` sectors as it leaves a monthly pie: the dial's ranges, the month's name on
// TempData with the title linked to it, the best sectors coloured and pulled out.
void RunPie(Workbook& wb, int month, int sectors) {
  Worksheet& temp = wb.GetWorksheet(kTempData);
  const SheetRangeRef cell = MonthlyPieTitleCell(month, sectors);
  temp.SetValue(cell.range.first.row, cell.range.first.col, "Month " + std::to_string(month));
  Chart& pie = wb.GetWorksheet("12pie").FindChart("Pie" + std::to_string(month))->chart;
  Series& s = pie.series.front();
  s.categories.ref = SheetRangeRef{kTempData, RangeRef::Block(2, 4, sectors + 1, 4)};
  s.values.ref = SheetRangeRef{kTempData, RangeRef::Block(2, 5, sectors + 1, 5)};
  pie.title.visible = true;
  pie.title.link = cell;
  pie.title.text = "Month " + std::to_string(month);
  s.points[3] = PointFormat{Colour::FromIndex(kEnergySliceColourIndex), kPulledSliceExplosion};
  s.points[5] = PointFormat{Colour::FromIndex(kTimeSliceColourIndex), kPulledSliceExplosion};
  s.points[7] = PointFormat{Colour::FromIndex(37), 0};
}

// What LibreOffice's save leaves of it: charts renamed in drawing order, every linked title its
// fixed text, colours as RGB and no slice pulled out.
void SaveAsLibreOfficeDoes(Workbook& wb) {
  for (Sheet* sheet : wb.Sheets()) {
    if (sheet->kind() != SheetKind::Worksheet) continue;
    auto& ws = *static_cast<Worksheet*>(sheet);
    for (int k = 1; k <= ws.ChartCount(); ++k) {
      Chart& c = ws.ChartAt(k)->chart;
      ws.ChartAt(k)->name = "Chart " + std::to_string(ws.ChartCount() + 1 - k);
      c.title.link.reset();
      for (Series& s : c.series) {
        for (auto& [number, point] : s.points) {
          point.explosion = 0;
          if (point.fill) point.fill = Colour::FromRgb(point.fill->Resolve());
        }
      }
    }
  }
}

int AnchorRow(const Worksheet& ws, const ChartObject& c) { return ws.CellAtPoint(c.left + 0.5, c.top + 0.5).row; }

TEST(CommandChartMarks, BelvannesChartsAreKnownAndLinkedAgainAtEverySectorCount) {
  for (const int sectors : {4, 16, 32, 64}) {
    SCOPED_TRACE(std::to_string(sectors) + " sectors");
    auto wb = NewProductWorkbook();
    CorrelateBelvanne(*wb, sectors);
    SaveAsLibreOfficeDoes(*wb);
    RestoreFromTemplate(*wb);
    const Worksheet& b = wb->GetWorksheet("Belvanne");
    EXPECT_EQ(b.ChartCount(), 2);
    for (int k : {1, 2}) {
      const ChartObject* c = b.FindChart("Chart " + std::to_string(k));
      ASSERT_NE(c, nullptr) << k;
      EXPECT_EQ(AnchorRow(b, *c), BelvanneChartsRow(sectors)) << k;
      EXPECT_EQ(c->chart.title.link, BelvanneChartTitleCell(k, sectors)) << k;
      const CellRef cell = BelvanneChartTitleCell(k, sectors).range.first;
      EXPECT_EQ(c->chart.title.text, b.Value(cell.row, cell.col).AsText()) << k;
    }
  }
}

// openpyxl drops every chart: the template's come back, below the table of the sectors that the
// last correlation had, and follow their cells.
TEST(CommandChartMarks, DroppedBelvanneChartsComeBackBelowTheTable) {
  auto wb = NewProductWorkbook();
  CorrelateBelvanne(*wb, 64);
  wb->GetWorksheet("Belvanne").DeleteAllCharts();
  RestoreFromTemplate(*wb);
  const Worksheet& b = wb->GetWorksheet("Belvanne");
  ASSERT_EQ(b.ChartCount(), 2);
  for (int k : {1, 2}) {
    const ChartObject* c = b.FindChart("Chart " + std::to_string(k));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(AnchorRow(b, *c), BelvanneChartsRow(64)) << k;
    EXPECT_EQ(c->chart.title.link, BelvanneChartTitleCell(k, 64)) << k;
  }
  EXPECT_GT(b.FindChart("Chart 2")->left, b.FindChart("Chart 1")->left + b.FindChart("Chart 1")->width);
}

// Before any correlation the charts keep the template's titles and place.
TEST(CommandChartMarks, NothingIsLinkedBeforeTheCommandFillsTheCell) {
  auto wb = NewProductWorkbook();
  SaveAsLibreOfficeDoes(*wb);
  RestoreFromTemplate(*wb);
  const Worksheet& b = wb->GetWorksheet("Belvanne");
  EXPECT_FALSE(b.FindChart("Chart 1")->chart.title.link.has_value());
  EXPECT_EQ(b.FindChart("Chart 1")->chart.title.text, "Correlation results per direction");
  EXPECT_EQ(AnchorRow(b, *b.FindChart("Chart 1")), BelvanneChartsRow(0));
  for (int m = 1; m <= 12; ++m)
    EXPECT_FALSE(wb->GetWorksheet("12pie").FindChart("Pie" + std::to_string(m))->chart.title.link.has_value()) << m;
}

TEST(CommandChartMarks, MonthlyPiesGetTheirTitleLinksAndPulledSlicesBack) {
  for (const int sectors : {8, 16, 64}) {
    SCOPED_TRACE(std::to_string(sectors) + " sectors");
    auto wb = NewProductWorkbook();
    for (int m = 1; m <= 12; ++m) RunPie(*wb, m, sectors);
    SaveAsLibreOfficeDoes(*wb);
    RestoreFromTemplate(*wb);
    const Worksheet& pies = wb->GetWorksheet("12pie");
    EXPECT_EQ(pies.ChartCount(), 12);
    for (int m = 1; m <= 12; ++m) {
      const ChartObject* pie = pies.FindChart("Pie" + std::to_string(m));
      ASSERT_NE(pie, nullptr) << m;
      EXPECT_EQ(pie->chart.title.link, MonthlyPieTitleCell(m, sectors)) << m;
      EXPECT_EQ(pie->chart.title.text, "Month " + std::to_string(m)) << m;
      const Series& s = pie->chart.series.front();
      EXPECT_EQ(s.points.at(3).explosion, kPulledSliceExplosion) << m;
      EXPECT_EQ(s.points.at(5).explosion, kPulledSliceExplosion) << m;
      EXPECT_EQ(s.points.at(7).explosion, 0) << m;
    }
  }
}

// A user who pulled out slices of their own keeps them as they are.
TEST(CommandChartMarks, SlicesTheUserPulledOutStay) {
  auto wb = NewProductWorkbook();
  RunPie(*wb, 1, 16);
  SaveAsLibreOfficeDoes(*wb);
  Series& s = wb->GetWorksheet("12pie").FindChart("Chart 12")->chart.series.front();
  s.points[9] = PointFormat{std::nullopt, 25};
  RestoreFromTemplate(*wb);
  EXPECT_EQ(s.points.at(3).explosion, 0);
  EXPECT_EQ(s.points.at(9).explosion, 25);
}

// The power-curve chart's axis titles follow the headings of the curve it shows (the third:
// PowerCurve E and F).
TEST(CommandChartMarks, PowerCurveAxisTitlesFollowTheHeadingsOfTheCurveShown) {
  auto wb = NewProductWorkbook();
  Worksheet& curves = wb->GetWorksheet("PowerCurve");
  curves.SetValue(5, 5, "Wind speed [m/s]");
  curves.SetValue(5, 6, "Power [kW]");
  Chart& chart = wb->GetWorksheet("Input").FindChart("Chart 1")->chart;
  ASSERT_FALSE(chart.series.empty());
  chart.series.front().categories.ref = SheetRangeRef{"PowerCurve", RangeRef::Block(6, 5, 105, 5)};
  chart.series.front().values.ref = SheetRangeRef{"PowerCurve", RangeRef::Block(6, 6, 105, 6)};
  chart.GetAxis(AxisKind::Category).title.Set("Wind speed [m/s]");
  chart.GetAxis(AxisKind::Value).title.Set("Power [kW]");
  RestoreFromTemplate(*wb);
  EXPECT_EQ(chart.GetAxis(AxisKind::Category).title.link, PowerCurveAxisTitleCell(5));
  EXPECT_EQ(chart.GetAxis(AxisKind::Value).title.link, PowerCurveAxisTitleCell(6));
  EXPECT_EQ(chart.GetAxis(AxisKind::Value).title.text, "Power [kW]");
}

// LibreOffice keeps row heights in whole pixels, rounded down: the heights the commands give
// the result sheets' rows come back; a height of the user's on an input sheet, and heights that
// are whole pixels, stay.
TEST(CommandRowHeights, HeightsRoundedToPixelsComeBackOnTheResultSheets) {
  auto wb = NewProductWorkbook();
  Worksheet& hourly = wb->AddWorksheet("UhourT");
  hourly.standard_height = 7.5;
  hourly.SetRowHeight(1, 16.5);
  Worksheet& tables = wb->GetWorksheet("Tables");
  tables.SetRowHeight(1, 19.5);
  tables.SetRowHeight(5, 10.5);
  tables.SetRowHeight(6, 12.75);
  tables.SetRowHeight(7, 33);
  Worksheet& shear = wb->AddWorksheet("Shear");
  shear.SetRowHeight(10, 35.25);
  Worksheet& input = wb->GetWorksheet("Input");
  input.SetRowHeight(40, 19.5);
  RestoreFromTemplate(*wb);
  EXPECT_EQ(hourly.standard_height, kHourlyTableRowHeight);
  EXPECT_EQ(hourly.RowHeight(1), kHourlyHeadingRowHeight);
  EXPECT_EQ(tables.RowHeight(1), kTableTitleRowHeight);
  EXPECT_EQ(tables.RowHeight(5), 10.5);
  EXPECT_EQ(tables.RowHeight(7), 33);
  EXPECT_EQ(shear.RowHeight(10), 35.25);  // no height of the program's in whole pixels
  EXPECT_EQ(input.RowHeight(40), 19.5);
}

}  // namespace
}  // namespace velantis
