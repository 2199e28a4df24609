#include "workbook/sheetsdist_template.h"

#include <string>

#include "host/model/palette.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/template.h"

namespace velantis {
namespace {


void AddThreeDCharts(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "3D");
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 1", 1, 1, 620, 330, ChartType::Column3D,
                          "Turbulence Intensity (%) vs Wind Speed & Wind Direction")) {
    // Pointed at the TI sheet by the first run with turbulence data.
    Series& s = c->AddSeries("Sector 1", "=Tables!$B$8:$B$28", "=Tables!$A$8:$A$28");
    s.fill.colour = Colour::FromRgb(Rgb(255, 128, 128));
    s.line.colour = Colour::FromRgb(Rgb(51, 51, 51));
    c->legend.visible = false;
  }
  // Below chart 1 (A1, 330 points high), one row apart.
  const int second_row = RowAtOrBelow(ws, ws.RowTop(1) + 330) + 1;
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 2", second_row, 1, 620, 330, ChartType::Column3D,
                          "Data distribution vs Wind Speed & Wind Direction")) {
    // Eight sectors in distinct colours; a run with more sectors repeats the last colour.
    const int palette[8] = {5, 3, 4, 6, 7, 8, 45, 46};
    for (int s = 1; s <= 8; ++s) {
      Series& series = c->AddSeries("Sector " + std::to_string(s),
                                    "=" + SheetReferenceText("Tables", RangeRef::Block(3, s + 1, 28, s + 1)),
                                    "=Tables!$A$3:$A$28");
      series.fill.colour = Colour::FromIndex(palette[s - 1]);
      series.line.colour = Colour::FromRgb(Rgb(51, 51, 51));
    }
  }
}

void AddBarCharts(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "BarCharts");
  const int n = kTemplateSectors;
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 1", 1, 1, 450, 260, ChartType::ColumnClustered,
                          "Energy Distribution vs Wind Direction")) {
    c->AddSeries("Energy", TempDataRef(2, 18, n + 1, 18), TempDataRef(2, 16, n + 1, 16)).fill.colour =
        Colour::FromIndex(31);
    c->legend.visible = false;
  }
  // Two columns of charts 450 points wide, two rows 260 points high.
  const int right_col = ColumnAtOrRightOf(ws, ws.ColumnLeft(1) + 450);
  const int lower_row = RowAtOrBelow(ws, ws.RowTop(1) + 260) + 1;
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 2", 1, right_col, 450, 260, ChartType::ColumnClustered,
                          "Energy Distribution vs Wind Speed")) {
    // The turbine energy distribution per speed bin of the Weibull bin table.
    c->AddSeries("Energy", TempDataRef(2, 22, 26, 22), TempDataRef(2, 19, 26, 19)).fill.colour =
        Colour::FromIndex(31);
    c->legend.visible = false;
  }
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 3", lower_row, 1, 450, 260, ChartType::ColumnClustered,
                          "Time Distribution vs Wind Direction")) {
    c->AddSeries("Time", TempDataRef(2, 17, n + 1, 17), TempDataRef(2, 16, n + 1, 16)).fill.colour =
        Colour::FromIndex(41);
    c->legend.visible = false;
  }
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 4", lower_row, right_col, 450, 260, ChartType::ColumnClustered,
                          "Time Distribution vs Wind Speed")) {
    // The measured data distribution per speed bin.
    c->AddSeries("Time", TempDataRef(2, 20, 26, 20), TempDataRef(2, 19, 26, 19)).fill.colour =
        Colour::FromIndex(41);
    c->legend.visible = false;
  }
}

void AddResultsCharts(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "Results");
  const int n = kTemplateSectors;
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 3", 36, 2, 300, 260, ChartType::Pie, "Main Directions")) {
    Series& s = c->AddSeries("Sectors", TempDataRef(2, 5, n + 1, 5), TempDataRef(2, 4, n + 1, 4));
    s.fill.colour = Colour::FromIndex(37);
    s.labels.visible = true;
    s.labels.show_value = false;
    s.labels.show_category = true;
    c->first_slice_angle = 349;
    c->legend.visible = false;
  }
  // Under the pie rather than beside it: the charts keep within the width of the summary above
  // them, so that the sheet prints at a readable scale.
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 4", RowAtOrBelow(ws, ws.RowTop(36) + 260 + 12), 2, 420, 260,
                                        ChartType::ColumnStacked, "Data distribution")) {
    const int colours[4] = {35, 36, 45, 3};
    for (int k = 1; k <= 4; ++k) {
      Series& s = c->AddSeries("", TempDataRef(3, 40 + k, n + 2, 40 + k), TempDataRef(3, 40, n + 2, 40));
      s.name_ref = SheetRangeRef{kTempData, RangeRef::Cell(2, 40 + k)};
      s.fill.colour = Colour::FromIndex(colours[k - 1]);
    }
  }
}

void AddWeibullChart(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "Weibull");
  const int n = kTemplateSectors;
  // Beside the per-direction table A19:G(19 + n), which reaches row 83 with 64 sectors.
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 3", 19, 9, 420, 240, ChartType::ColumnClustered,
                          "Turbulence Intensity vs Wind Direction")) {
    Series& s = c->AddSeries("", TempDataRef(2, 25, n + 1, 25), TempDataRef(2, 24, n + 1, 24));
    s.name_ref = SheetRangeRef{kTempData, RangeRef::Cell(1, 25)};
    s.fill.colour = Colour::FromIndex(33);
    c->GetAxis(AxisKind::Value).number_format = "0%";
    c->legend.visible = false;
  }
}

// The wind roses: time and energy of the main period, then one time rose per month, each on
// its 64-sector block of TempData A:C.
void AddWindRoses(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "Velantis");
  if (Chart* c = NewTemplateChartAtCell(ws, "Rose Time", 2, 4, 330, 300, ChartType::Radar, "% time")) {
    c->AddSeries("", TempDataRef(2, 2, 65, 2), TempDataRef(2, 1, 65, 1)).name_ref =
        SheetRangeRef{kTempData, RangeRef::Cell(1, 2)};
    c->legend.visible = false;
  }
  if (Chart* c = NewTemplateChartAtCell(ws, "Rose Energy", 27, 4, 330, 300, ChartType::Radar, "% energy")) {
    c->AddSeries("", TempDataRef(2, 3, 65, 3), TempDataRef(2, 1, 65, 1)).name_ref =
        SheetRangeRef{kTempData, RangeRef::Cell(1, 3)};
    c->legend.visible = false;
  }
  // The monthly roses, four to a row: each row of roses (210 points high) starts where the one
  // above ends.
  int rose_rows[3] = {58, 0, 0};
  for (int k = 1; k < 3; ++k) rose_rows[k] = RowAtOrBelow(ws, ws.RowTop(rose_rows[k - 1]) + 210);
  for (int m = 1; m <= 12; ++m) {
    const int top = 65 * m + 2;
    const int row = rose_rows[(m - 1) / 4];
    const int col = 2 + 5 * ((m - 1) % 4);
    if (Chart* c = NewTemplateChartAtCell(ws, "Rose Month " + std::to_string(m), row, col, 220, 210,
                            ChartType::Radar, "")) {
      c->title.link = SheetRangeRef{kTempData, RangeRef::Cell(65 * m + 1, 1)};
      c->AddSeries("", TempDataRef(top, 2, top + 63, 2), TempDataRef(top, 1, top + 63, 1));
      c->legend.visible = false;
    }
  }
}

}  // namespace

void AddDistributionTemplateParts(Workbook& wb) {
  TemplateWorksheet(wb, kTempData);
  TemplateWorksheet(wb, "Tables");
  AddThreeDCharts(wb);
  AddBarCharts(wb);
  AddResultsCharts(wb);
  AddWeibullChart(wb);
  AddWindRoses(wb);
}

}  // namespace velantis
