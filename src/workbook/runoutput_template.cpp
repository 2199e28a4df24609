#include "workbook/runoutput_template.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "host/model/chart.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/template.h"

namespace velantis {

namespace {


std::string Ref(const std::string& sheet, int row1, int col1, int row2, int col2) {
  return "=" + SheetReferenceText(sheet, RangeRef::Block(row1, col1, row2, col2));
}

void AddResults(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "Results");
  const std::pair<int, double> widths[] = {{1, 2}, {2, 46}, {3, 12}, {4, 9}, {5, 16}, {6, 16}, {7, 16}};
  for (const auto& [col, width] : widths) {
    if (ws.ColumnWidths().count(col) == 0) ws.SetColumnWidth(col, width);
  }
  ws.GetRange("B1").SetBold();
  ws.GetRange("B1").SetFontSize(14);
  ws.GetRange("B2").SetBold();
  ws.GetRange("B2").SetFontSize(12);
  ws.GetRange("B4").SetItalic();
  // Number formats of the value cells the summary writes.
  const std::pair<const char*, const char*> formats[] = {
      {"C6", "0.00"},   {"C7", "0.0"},   {"C8", "0.0"},     {"C9", "0.0"},     {"C10", "0.00"},
      {"C11", "0"},     {"E11", "#,##0"}, {"C12", "0.000"}, {"E12", "0.000"},  {"C15", "0.000"},
      {"C16", "0.00"},  {"C18", "#,##0"}, {"C19", "#,##0"},    {"C22", "#,##0"},
      {"C23", "0.0"},   {"C24", "0.00"},  {"C25", "0.0"},   {"C27", "#,##0"},  {"C28", "#,##0"},
      {"E27", "0.0%"},  {"E28", "0.0%"},
      // The share of the best and second-best sectors ("Best Sector in Energy contain" ...).
      {"D30", "0.0%"},  {"D31", "0.0%"},  {"D32", "0.0%"},  {"D33", "0.0%"},
  };
  for (const auto& [cell, format] : formats) ws.GetRange(cell).SetNumberFormat(format);
  // Under "Chart 4" (which stands under the pie "Chart 3" at B36; each is 260 points high with
  // 12 points between), within the width of the summary like the other charts of the sheet.
  const int chart4_row = RowAtOrBelow(ws, ws.RowTop(36) + 260 + 12);
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 5", RowAtOrBelow(ws, ws.RowTop(chart4_row) + 260 + 12), 2, 420, 260,
                                        ChartType::ColumnClustered,
                          "Mean Wind Speed variation")) {
    // The mean wind speed of each sector in the per-direction table of the Weibull sheet.
    Series& s = c->AddSeries("Mean Wind Speed (m/s)", Ref("Weibull", 20, 6, 19 + kTemplateSectors, 6),
                             Ref("Weibull", 20, 1, 19 + kTemplateSectors, 1));
    s.fill.colour = Colour::FromIndex(44);
    c->legend.visible = false;
  }
}

void AddWeibull(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "Weibull");
  const std::pair<int, double> widths[] = {{1, 11}, {2, 16}, {3, 13}, {4, 13}, {5, 16}, {6, 20}, {7, 16}};
  for (const auto& [col, width] : widths) {
    if (ws.ColumnWidths().count(col) == 0) ws.SetColumnWidth(col, width);
  }
  ws.GetRange("A19:G19").SetBold();
  ws.GetRange(20, 3, 83, 4).SetNumberFormat("0.00");
  // The engine gives the data distribution and the turbulence intensity in percent.
  ws.GetRange(20, 5, 83, 5).SetNumberFormat("0.00");
  ws.GetRange(20, 6, 83, 6).SetNumberFormat("0.00");
  ws.GetRange(20, 7, 83, 7).SetNumberFormat("0.0");
  // Above the per-direction table, whose header is row 19.
  const double above_table = std::min(260.0, ws.RowTop(19) - ws.RowTop(1) - 2);
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 1", 1, 1, 560, above_table, ChartType::ColumnClustered,
                          "Wind Speed Distribution")) {
    // Measured distribution of the speed bins as columns, the fitted Weibull as a line
    // (TempData S:U, written by the run from vesk.wbl).
    Series& data = c->AddSeries("", Ref("TempData", 2, 20, 26, 20), Ref("TempData", 2, 19, 26, 19));
    data.name_ref = SheetRangeRef{"TempData", RangeRef::Cell(1, 20)};
    data.fill.colour = Colour::FromIndex(41);
    Series& fit = c->AddSeries("", Ref("TempData", 2, 21, 26, 21), Ref("TempData", 2, 19, 26, 19));
    fit.name_ref = SheetRangeRef{"TempData", RangeRef::Cell(1, 21)};
    fit.chart_type = ChartType::Line;
    fit.line.colour = Colour::FromIndex(3);
    fit.line.weight = 2;
    fit.marker.style = MarkerStyle::None;
    c->legend.position = LegendPosition::Bottom;
  }
}

void AddUpolar(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "Upolar");
  ws.GetRange("B1").SetBold();
  ws.GetRange("B1").SetFontSize(12);
  // What the title names: the mean and the largest wind speed of each of the 64 direction sectors
  // of the whole period (TempData AK:AM, rows 2 to 65), as a rose under the title.
  if (Chart* c = NewTemplateChartAtCell(ws, "Chart 1", 3, 2, 420, 400, ChartType::Radar, "")) {
    c->title.link = SheetRangeRef{"Upolar", RangeRef::Cell(1, 2)};
    for (int k = 0; k < 2; ++k) {
      Series& s = c->AddSeries("", Ref("TempData", 2, 38 + k, 65, 38 + k), Ref("TempData", 2, 37, 65, 37));
      s.name_ref = SheetRangeRef{"TempData", RangeRef::Cell(1, 38 + k)};
    }
    c->legend.position = LegendPosition::Bottom;
  }
}

}  // namespace

void AddRunResultsTemplateParts(Workbook& wb) {
  AddResults(wb);
  AddWeibull(wb);
  AddUpolar(wb);
}

}  // namespace velantis
