// Daily chart sheets: one chart per month of the day values of the day-by-hour tables, the
// expected production as columns with the mean wind speed as a line (WTprodG), and the solar
// energy as columns (SRadG).

#include <string>

#include "host/model/application.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "sheets/monthly_chart_sheets.h"
#include "sheets/time_pattern_sheets.h"
#include "sheets/time_period.h"
#include "results/time_sheet_common.h"

namespace velantis {
namespace {

// Takes the rows from the same functions that describe the day-by-hour tables, so the charts
// follow when that layout changes.
std::pair<int, int> DailyBlockRows(int k) {
  return {DayHourBlockFirstDayRow(k), DayHourBlockLastDayRow(k)};
}

// The month name is looked up through the sheet TempData; without that sheet the label is just a
// blank and the year.
std::string DailyLabel(Application& app, int month, int year) {
  Worksheet* tempData = TimeActiveWorkbook(app).FindWorksheet("TempData");
  const std::string name = tempData ? LongMonthName(*tempData, month) : "";
  return name + " " + std::to_string(year);
}

// Applies the shared monthly format first and then its own settings, so that these win. A label
// spacing of 2 names every second day, which leaves room for up to 31 of them.
void DailyCategoryAxis(Chart& chart) {
  ApplyMonthlyCategoryAxis(chart, "Day");
  Axis& axis = chart.GetAxis(AxisKind::Category);
  axis.tick_label_spacing = 2;
  axis.major_gridlines = false;
  axis.minor_gridlines = false;
}

// The axis starts at 0 and is crossed there, so column heights stay proportional to the values.
void DailyValueAxis(Chart& chart, const std::string& caption) {
  ApplyMonthlyValueAxis(chart, caption, true);
  Axis& axis = chart.GetAxis(AxisKind::Value);
  axis.crosses = AxisCrosses::Custom;
  axis.crosses_at = 0;
  axis.minimum = 0;
}

}  // namespace

// Fills a MonthlyChartSheetSpec and leaves the building to BuildMonthlyChartSheet. The functions
// stored in the spec capture local variables by reference, so the spec may be used only while this
// function runs.
void BuildDailyProductionCharts(Application& app, const RunState& run) {
  Workbook& wb = TimeActiveWorkbook(app);
  if (!run.QuantityPresent[kWindSpeed]) {
    // Without wind speed an old sheet would keep an earlier run's charts and titles: it is
    // emptied and keeps its place among the sheets.
    if (Worksheet* old = wb.FindWorksheet("WTprodG")) {
      old->DeleteAllCharts();
      old->AllCells().ClearContents();
    }
    return;
  }
  DeleteWorksheetsNamedExactly(app, wb, "WTprodG");

  const bool gr = run.GreekResults;
  const int slot = run.SpeedPosition;
  const int instrument = run.ReferenceInstrument[kWindSpeed];

  MonthlyChartSheetSpec spec;
  spec.sheetName = "WTprodG";
  spec.captionColumn = 2;
  spec.caption = gr ? "Αναμενόμενη παραγωγή Α/Γ (" + run.PowerCurveName + ") ανά ημέρα"
                    : "Expected WT production (" + run.PowerCurveName + ") per day";
  // Has to agree with the number of entries in spec.series and with the series that formatChart
  // reaches for; SeriesAt is dereferenced there without a check.
  spec.seriesCount = 2;
  spec.formatChart = [&](Chart& chart) {
    chart.type = ChartType::ColumnClustered;
    ApplyMonthlyChartBaseFormat(chart, true);
    Series& e = *chart.SeriesAt(1);
    e.axis_group = AxisGroup::Primary;
    e.name = "E";
    e.chart_type = ChartType::ColumnClustered;
    e.fill = {true, Colour::FromIndex(31)};
    SetSeriesBorderNone(e);
    Series& u = *chart.SeriesAt(2);
    // Speed in m/s and energy in kWh need separate scales, so the line gets the secondary axis.
    u.axis_group = AxisGroup::Secondary;
    u.name = "U";
    u.chart_type = ChartType::LineMarkers;
    u.marker.background = Colour::FromIndex(2);
    u.marker.foreground = Colour::FromIndex(41);
    u.marker.style = MarkerStyle::Circle;
    u.line.visible = true;
    u.line.colour = Colour::FromIndex(41);
    u.line.weight = 0.75;
    u.line.dash = LineStyle::Continuous;
    DailyCategoryAxis(chart);
    // Runs before the secondary axis is set up, because that axis copies the title and tick fonts
    // of this one.
    DailyValueAxis(chart, "El.Energy [kWh]");
    Axis& secondary = chart.GetAxis(AxisKind::Value, AxisGroup::Secondary);
    secondary.title.Set("U [m/s]");
    secondary.title.font = chart.GetAxis(AxisKind::Value).title.font;
    secondary.crosses = AxisCrosses::Custom;
    secondary.crosses_at = 0;
    // Both value axes start at 0, so the columns and the speed line share one baseline.
    secondary.minimum = 0;
    secondary.major_unit = 4;
    secondary.number_format = "0";
    secondary.tick_font = chart.GetAxis(AxisKind::Value).tick_font;
    chart.overlap = 100;
    chart.gap_width = 50;
  };
  // The record count is that of the reference anemometer's wind speed, also for the production
  // columns.
  spec.monthCount = [&](int m, int y) { return long(run.MonthlyCount(slot, instrument, m, y)); };
  spec.blockRows = DailyBlockRows;
  // Both series read column 26, energy from WTprodT and speed from UhourT, so the two tables must
  // keep the same row layout for the days to match.
  spec.series = {{"WTprodT", 1, "WTprodT", 26}, {"", 0, "UhourT", 26}};
  // Builds the title from the month's statistics: the production total without decimals, the mean
  // speed and the completeness c with one decimal each. The first argument is not needed.
  spec.title = [&](int, int m, int y, double c) {
    const std::string p =
        TimeFixed(app, double(run.MonthlyStats(run.ProductionPosition, 1, 5, m, y)), 0);
    const std::string u = TimeFixed(app, double(run.MonthlyStats(slot, instrument, 1, m, y)), 1);
    const std::string cs = TimeFixed(app, c, 1);
    const std::string label = DailyLabel(app, m, y);
    if (gr) {
      return label + " Σύνολο: " + p + "kWh" + " Μέση ταχύτητα: " + u + "m/s" +
             " Πληρότητα δεδομένων: " + cs + "%";
    }
    return label + " Total: " + p + "kWh" + " Mean Wind Speed: " + u + "m/s" +
           " Data completeness: " + cs + "%";
  };
  // The same word follows the month label in the title above, so a change of wording in either
  // language has to be made in both places.
  spec.keyword = gr ? "Σύνολο" : "Total";
  spec.tailSize7 = true;
  BuildMonthlyChartSheet(app, run, spec);
}

// Works like the production charts with a single series and no secondary axis. The old sheet is
// deleted before the check for radiation data, so a run without such data ends with no SRadG
// sheet, whereas WTprodG is emptied and kept.
void BuildDailySolarCharts(Application& app, const RunState& run) {
  Workbook& wb = TimeActiveWorkbook(app);
  DeleteWorksheetsNamedExactly(app, wb, "SRadG");
  if (!run.QuantityPresent[kSolarRadiation]) return;

  const bool gr = run.GreekResults;
  const int slot = run.SolarPosition;
  const int instrument = run.ReferenceInstrument[kSolarRadiation];

  MonthlyChartSheetSpec spec;
  spec.sheetName = "SRadG";
  // Before the solar table; when that table is missing the sheet goes before the active sheet.
  spec.placeBefore = "SRadT";
  spec.captionColumn = 2;
  spec.caption = gr ? "Ηλιακή ακτινοβολία ανά μέρα" : "Solar Radiation per day";
  spec.seriesCount = 1;
  spec.formatChart = [&](Chart& chart) {
    chart.type = ChartType::ColumnClustered;
    ApplyMonthlyChartBaseFormat(chart, false);
    Series& s = *chart.SeriesAt(1);
    s.chart_type = ChartType::ColumnClustered;
    s.fill = {true, Colour::FromIndex(19)};
    s.line.visible = true;
    s.line.dash = LineStyle::Continuous;
    chart.overlap = 100;
    chart.gap_width = 50;
    // Follows the base format, so that the daily axis settings are the ones that remain.
    DailyCategoryAxis(chart);
    DailyValueAxis(chart, "S.Rad. [Wh/m2]");
  };
  spec.monthCount = [&](int m, int y) { return long(run.MonthlyCount(slot, instrument, m, y)); };
  spec.blockRows = DailyBlockRows;
  spec.series = {{"SRadT", 1, "SRadT", 26}};
  spec.title = [&](int, int m, int y, double c) {
    // Statistic 5 is a sum over records, so it is multiplied by the record length in hours to give
    // energy: a sum of 30000 W/m2 at steps of 600 s is 30000 * 600 / 3600 = 5000 Wh/m2.
    const double total =
        double(run.MonthlyStats(slot, instrument, 5, m, y)) * double(run.TimeStepSeconds) / 3600.0;
    const std::string s = TimeFixed(app, total, 0);
    const std::string cs = TimeFixed(app, c, 1);
    const std::string label = DailyLabel(app, m, y);
    if (gr) return label + " Σύνολο: " + s + "Wh/m2" + " Πληρότητα δεδομένων: " + cs + "%";
    return label + " Total: " + s + "Wh/m2" + " Data completeness: " + cs + "%";
  };
  // Matches the word in front of the radiation total in both titles above.
  spec.keyword = gr ? "Σύνολο" : "Total";
  spec.tailSize7 = true;
  BuildMonthlyChartSheet(app, run, spec);
}

}  // namespace velantis
