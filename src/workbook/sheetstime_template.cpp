#include "workbook/sheetstime_template.h"

#include <string>
#include <vector>

#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/template.h"

namespace velantis {
namespace {

constexpr const char* kTempData = "TempData";

Worksheet& SheetOrNew(Workbook& wb, const std::string& name) { return TemplateWorksheet(wb, name); }

std::string TempRef(int row1, int col1, int row2, int col2) {
  return "=" + SheetReferenceText(kTempData, RangeRef::Block(row1, col1, row2, col2));
}

void AddTimeCharts(Workbook& wb) {
  Worksheet& ws = SheetOrNew(wb, "TimeCharts");
  // Diurnal variation over all data: TempData J2:L25.
  if (Chart* c = NewTemplateChart(ws, "HourChart", 10, 10, 480, 260, ChartType::LineMarkers,
                                  "Mean Hourly wind speed variation")) {
    c->AddSeries("Wind speed (m/s)", TempRef(2, 11, 25, 11), TempRef(2, 10, 25, 10));
    Series& p = c->AddSeries("WT Production (kWh)", TempRef(2, 12, 25, 12), TempRef(2, 10, 25, 10));
    p.axis_group = AxisGroup::Secondary;
    c->GetAxis(AxisKind::Category).title.Set("Hour");
    c->GetAxis(AxisKind::Value).title.Set("Wind speed (m/s)");
  }
  // Daily history: dates in F, mean, minimum and maximum in G to I; a year of rows until the
  // daily history of a Run points the series at the days of its period.
  if (Chart* c = NewTemplateChart(ws, "DayChart", 10, 280, 480, 260, ChartType::Line,
                                  "Variation of the wind speed per day")) {
    const char* names[3] = {"Daily Mean", "Daily Min", "Daily Max"};
    for (int k = 0; k < 3; ++k) {
      Series& s = c->AddSeries(names[k], TempRef(2, 7 + k, 367, 7 + k), TempRef(2, 6, 367, 6));
      s.name_ref = SheetRangeRef{kTempData, RangeRef::Cell(1, 7 + k)};
    }
    c->GetAxis(AxisKind::Category).number_format = "mmm yy";
    c->GetAxis(AxisKind::Value).title.Set("Wind speed (m/s)");
  }
  // Monthly history over all years: short month names in M3:M14, averages in N and O.
  if (Chart* c = NewTemplateChart(ws, "MonthChart", 10, 550, 480, 260, ChartType::ColumnClustered,
                                  "Wind speed variation per month")) {
    c->AddSeries("Wind Speed (m/s)", TempRef(3, 14, 14, 14), TempRef(3, 13, 14, 13));
    Series& p = c->AddSeries("WT Production (kWh)", TempRef(3, 15, 14, 15), TempRef(3, 13, 14, 13));
    p.axis_group = AxisGroup::Secondary;
    p.chart_type = ChartType::LineMarkers;
  }
}

void AddTwelveDiurnal(Workbook& wb) {
  Worksheet& ws = SheetOrNew(wb, "12diurnal");
  if (ws.Value(1, 4).IsEmpty()) ws.SetValue(1, 4, "Diurnal distribution per month");
  for (int m = 1; m <= 12; ++m) {
    const double left = 10 + 330.0 * ((m - 1) % 2);
    const double top = 25 + 200.0 * ((m - 1) / 2);
    Chart* c = NewTemplateChart(ws, "Diurnal" + std::to_string(m), left, top, 320, 190,
                                ChartType::LineMarkers, "");
    if (!c) continue;
    // Month m of the diurnal block: its name in J(25m + 1), its hours in rows 25m + 2 to 25m + 25.
    c->title.link = SheetRangeRef{kTempData, RangeRef::Cell(25 * m + 1, 10)};
    c->AddSeries("Wind speed (m/s)", TempRef(25 * m + 2, 11, 25 * m + 25, 11),
                 TempRef(25 * m + 2, 10, 25 * m + 25, 10));
    Series& p = c->AddSeries("WT Production (kWh)", TempRef(25 * m + 2, 12, 25 * m + 25, 12),
                             TempRef(25 * m + 2, 10, 25 * m + 25, 10));
    p.axis_group = AxisGroup::Secondary;
    c->legend.visible = false;
  }
}

void AddTwelvePies(Workbook& wb) {
  Worksheet& ws = SheetOrNew(wb, "12pie");
  // The monthly best-direction table (rows 78 to 89): the shares of time and energy as percent.
  for (int col : {3, 5, 7, 9}) ws.GetRange(78, col, 89, col).SetNumberFormat("0.0%");
  for (int m = 1; m <= 12; ++m) {
    const double left = 10 + 200.0 * ((m - 1) % 4);
    const double top = 10 + 200.0 * ((m - 1) / 4);
    Chart* c =
        NewTemplateChart(ws, "Pie" + std::to_string(m), left, top, 195, 195, ChartType::Pie, "");
    if (!c) continue;
    // The equal-slice dial of the run's sectors (16 until the first run points it anew).
    Series& s = c->AddSeries("", TempRef(2, 5, 17, 5), TempRef(2, 4, 17, 4));
    s.fill.colour = Colour::FromIndex(37);
    c->legend.visible = false;
  }
}

}  // namespace

void AddTimePatternTemplateParts(Workbook& wb) {
  SheetOrNew(wb, kTempData);
  AddTimeCharts(wb);
  AddTwelveDiurnal(wb);
  AddTwelvePies(wb);
  for (const char* name : {"UhourG", "DIRhourG", "WTprodG"}) SheetOrNew(wb, name);
}

}  // namespace velantis
