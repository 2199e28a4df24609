#include "workbook/sheetstime_template.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/model/chart.h"
#include "host/text/vb_date.h"

#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/template.h"

namespace velantis {
namespace {


void AddTimeCharts(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "TimeCharts");
  // Diurnal variation over all data: TempData J2:L25.
  if (Chart* c = NewTemplateChart(ws, "HourChart", 10, 10, 480, 260, ChartType::LineMarkers,
                                  "Mean Hourly wind speed variation")) {
    c->AddSeries("Wind speed (m/s)", TempDataRef(2, 11, 25, 11), TempDataRef(2, 10, 25, 10));
    Series& p = c->AddSeries("WT Production (kWh)", TempDataRef(2, 12, 25, 12), TempDataRef(2, 10, 25, 10));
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
      Series& s = c->AddSeries(names[k], TempDataRef(2, 7 + k, 367, 7 + k), TempDataRef(2, 6, 367, 6));
      s.name_ref = SheetRangeRef{kTempData, RangeRef::Cell(1, 7 + k)};
    }
    c->GetAxis(AxisKind::Value).title.Set("Wind speed (m/s)");
    // Labelled as a Run labels a year of days, so that the axis reads the same before the first
    // Run and after a save by another program. Without dates in its rows a host draws the axis
    // as categories, a tick mark for every empty row (a grey band): no tick marks until a Run
    // gives it its days.
    SetDayAxisLabels(*c, 480, DateSerial(2001, 1, 1), DateSerial(2001, 12, 31));
    c->GetAxis(AxisKind::Category).major_tick_mark = TickMark::None;
  }
  // Monthly history over all years: short month names in M3:M14, averages in N and O.
  if (Chart* c = NewTemplateChart(ws, "MonthChart", 10, 550, 480, 260, ChartType::ColumnClustered,
                                  "Wind speed variation per month")) {
    c->AddSeries("Wind Speed (m/s)", TempDataRef(3, 14, 14, 14), TempDataRef(3, 13, 14, 13));
    Series& p = c->AddSeries("WT Production (kWh)", TempDataRef(3, 15, 14, 15), TempDataRef(3, 13, 14, 13));
    p.axis_group = AxisGroup::Secondary;
    p.chart_type = ChartType::LineMarkers;
  }
}

void AddTwelveDiurnal(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "12diurnal");
  if (ws.Value(1, 4).IsEmpty()) ws.SetValue(1, 4, "Diurnal distribution per month");
  for (int m = 1; m <= 12; ++m) {
    const double left = 10 + 330.0 * ((m - 1) % 2);
    const double top = 25 + 200.0 * ((m - 1) / 2);
    Chart* c = NewTemplateChart(ws, "Diurnal" + std::to_string(m), left, top, 320, 190,
                                ChartType::LineMarkers, "");
    if (!c) continue;
    // Month m of the diurnal block: its name in J(25m + 1), its hours in rows 25m + 2 to 25m + 25.
    c->title.link = SheetRangeRef{kTempData, RangeRef::Cell(25 * m + 1, 10)};
    c->AddSeries("Wind speed (m/s)", TempDataRef(25 * m + 2, 11, 25 * m + 25, 11),
                 TempDataRef(25 * m + 2, 10, 25 * m + 25, 10));
    Series& p = c->AddSeries("WT Production (kWh)", TempDataRef(25 * m + 2, 12, 25 * m + 25, 12),
                             TempDataRef(25 * m + 2, 10, 25 * m + 25, 10));
    p.axis_group = AxisGroup::Secondary;
    c->legend.visible = false;
  }
}

void AddTwelvePies(Workbook& wb) {
  Worksheet& ws = TemplateWorksheet(wb, "12pie");
  // The monthly best-direction table (rows 78 to 89): the shares of time and energy as percent.
  for (int col : {3, 5, 7, 9}) ws.GetRange(78, col, 89, col).SetNumberFormat("0.0%");
  for (int m = 1; m <= 12; ++m) {
    const double left = 10 + 200.0 * ((m - 1) % 4);
    const double top = 10 + 200.0 * ((m - 1) / 4);
    Chart* c =
        NewTemplateChart(ws, "Pie" + std::to_string(m), left, top, 195, 195, ChartType::Pie, "");
    if (!c) continue;
    // The equal-slice dial of the run's sectors (16 until the first run points it anew).
    Series& s = c->AddSeries("", TempDataRef(2, 5, 17, 5), TempDataRef(2, 4, 17, 4));
    s.fill.colour = Colour::FromIndex(37);
    c->legend.visible = false;
  }
}

}  // namespace

void AddTimePatternTemplateParts(Workbook& wb) {
  TemplateWorksheet(wb, kTempData);
  AddTimeCharts(wb);
  AddTwelveDiurnal(wb);
  AddTwelvePies(wb);
  for (const char* name : {"UhourG", "DIRhourG", "WTprodG"}) TemplateWorksheet(wb, name);
}

void SetDayAxisLabels(Chart& chart, double chart_width, double first_day, double last_day) {
  Axis& axis = chart.GetAxis(AxisKind::Category);
  const int days = std::max(1, int(last_day - first_day) + 1);
  const bool short_period = days <= 62;
  axis.category_type = CategoryType::Time;
  axis.base_unit = TimeUnit::Days;
  axis.tick_label_spacing = 0;
  axis.major_tick_mark = TickMark::Outside;
  axis.minor_tick_mark = TickMark::None;
  axis.minor_unit.reset();
  axis.number_format = short_period ? "dd/mm" : "mmm yy";
  const double label_width = (short_period ? 5 : 6) * 0.55 * axis.tick_font.size + 8;  // characters and a gap
  const double axis_length = chart_width * 0.62;  // the legend stands at the right
  const int labels = std::max(2, int(axis_length / label_width));
  if (short_period) {
    axis.major_unit_scale = TimeUnit::Days;
    axis.major_unit = double(std::max(1, (days + labels - 2) / (labels - 1)));
    return;
  }
  const DateParts first = SplitDate(first_day), last = SplitDate(last_day);
  const int months = (last.year - first.year) * 12 + (last.month - first.month);
  int step = 1;
  for (int s : {1, 2, 3, 4, 6, 12, 24, 60, 120, 240, 600, 1200}) {
    step = s;
    if (months / s + 1 <= labels) break;
  }
  axis.major_unit_scale = TimeUnit::Months;
  axis.major_unit = double(step);
}

}  // namespace velantis
