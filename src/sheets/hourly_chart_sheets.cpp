// Hourly chart sheets: one chart per month of the hourly means of one quantity (UhourG, the
// sheets of the further quantities) or of the wind direction in three speed classes (DIRhourG),
// each charting its month's block of TempData rows.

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

// The value is 0xFF0000, which in the 0x00BBGGRR order of the caption colour is full blue with no
// green or red.
constexpr long kBlueRgb = 16711680;

// The shared category format comes first because the lines after it add to the same axis. A block
// has 24 rows per day, so a spacing of 48 labels every second day. WriteBlocks puts the day number
// only on the hour 0 row, so the labels must fall on those rows: counted from day 1, hour 0, they
// read 1, 3, 5 and so on.
void HourlyCategoryAxis(Chart& chart, const std::string& caption) {
  ApplyMonthlyCategoryAxis(chart, caption);
  Axis& axis = chart.GetAxis(AxisKind::Category);
  axis.tick_label_spacing = 48;
  axis.major_gridlines = true;
  axis.minor_gridlines = true;
}

std::pair<int, int> HourlyBlockRows(int k) {
  return {HourlyBlockFirstRow(k), HourlyBlockLastRow(k)};
}

// Reads the "month, year" text that WriteBlocks stores above block k. Here k counts months with
// data, not calendar months: if January is empty, February is block 1. Without a TempData sheet
// the label is empty and the title keeps only its other text.
std::string BlockLabel(Application& app, int column, int k) {
  Worksheet* tempData = TimeActiveWorkbook(app).FindWorksheet("TempData");
  if (!tempData) return "";
  return tempData->Value(HourlyBlockLabelRow(k), column).AsText();
}

}  // namespace

void BuildHourlyWindSpeedCharts(Application& app, const RunState& run) {
  Workbook& wb = TimeActiveWorkbook(app);
  // The old sheet has to go first so that its name is free when BuildMonthlyChartSheet adds the
  // new one.
  DeleteWorksheetsNamedExactly(app, wb, "UhourG");

  const bool gr = run.GreekResults;
  // A step of up to one hour can supply every hour of the day, so the means are joined by a line.
  // A longer step, 10800 s for example, leaves hours without a record, and markers show the
  // separate points.
  const bool lines = run.TimeStepSeconds <= 3600;
  const int slot = run.SpeedPosition;
  const int instrument = run.ReferenceInstrument[kWindSpeed];

  MonthlyChartSheetSpec spec;
  spec.sheetName = "UhourG";
  spec.captionColumn = 3;
  spec.caption = gr ? "Μέση ωριαία ταχύτητα ανέμου ανά ώρα και ανά ημέρα"
                    : "Mean Wind Speed per hour and per day";
  spec.captionRgb = kBlueRgb;
  spec.seriesCount = 1;
  // This lambda and the ones below capture locals by reference, so the spec may only be used while
  // this function runs. BuildMonthlyChartSheet calls them before it returns.
  spec.formatChart = [&](Chart& chart) {
    chart.type = lines ? ChartType::Line : ChartType::LineMarkers;
    ApplyMonthlyChartBaseFormat(chart, false);
    HourlyCategoryAxis(chart, "Day");
    ApplyMonthlyValueAxis(chart, "Wind Speed [m/s]", true);
    Axis& value = chart.GetAxis(AxisKind::Value);
    // The fixed scale gives every month the same range, with 24 / 3 = 8 intervals. An hourly mean
    // above 24 m/s lies outside it.
    value.minimum = 0;
    value.maximum = 24;
    value.major_unit = 3;
    Series& s = *chart.SeriesAt(1);
    if (lines) {
      s.line.visible = true;
      s.line.dash = LineStyle::Continuous;
      s.line.weight = 0.75;
      s.marker.style = MarkerStyle::None;
    } else {
      s.name = "";
      SetSeriesMarker(s, MarkerStyle::Circle, 3, 11, 11);
      SetSeriesBorderNone(s);
    }
  };
  // Slot and instrument must be those WriteHourlyWindSpeeds uses for its month test. Both sides
  // skip months with a zero count, and only then does chart k point at the block of its own month.
  spec.monthCount = [&](int m, int y) { return long(run.MonthlyCount(slot, instrument, m, y)); };
  spec.blockRows = HourlyBlockRows;
  // Column 30 holds the day numbers and column 31 the hourly means, as laid out by
  // WriteHourlyWindSpeeds. A change of column there must be repeated here and in the title's label
  // lookup.
  spec.series = {{"TempData", 30, "TempData", 31}};
  spec.title = [&](int k, int m, int y, double c) {
    const std::string label = BlockLabel(app, 30, k);
    const std::string mean = TimeFixed(app, double(run.MonthlyStats(slot, instrument, 1, m, y)), 1);
    const std::string cs = TimeFixed(app, c, 1);
    if (gr)
      return label + " Μέση ταχύτητα: " + mean + "m/s" + " " + "Πληρότητα δεδομένων:" + cs + "%";
    return label + "    Mean Wind Speed: " + mean + "m/s " + "Data completeness:" + cs + "%";
  };
  // The word has to occur in the title built above, in the same language, since the light part of
  // the title starts there. The month label before it stays bold.
  spec.keyword = gr ? "Μέση" : "Mean";
  BuildMonthlyChartSheet(app, run, spec);
}

void BuildHourlyDirectionCharts(Application& app, const RunState& run) {
  Workbook& wb = TimeActiveWorkbook(app);
  if (!run.QuantityPresent[kWindDirection]) {
    // Without a direction channel an old sheet would show an earlier run's months: its charts
    // and caption go, the (empty) sheet keeps its place among the sheets.
    if (Worksheet* old = wb.FindWorksheet("DIRhourG")) {
      old->DeleteAllCharts();
      old->AllCells().ClearContents();
    }
    return;
  }
  DeleteWorksheetsNamedExactly(app, wb, "DIRhourG");

  const bool gr = run.GreekResults;
  const int slot = run.DirectionPosition;
  const int instrument = run.ReferenceInstrument[kWindDirection];

  MonthlyChartSheetSpec spec;
  spec.sheetName = "DIRhourG";
  spec.captionColumn = 2;
  spec.caption = gr ? "Μέση διεύθυνση ανέμου ανά ώρα και ανά ημέρα"
                    : "Mean wind direction per hour and per day";
  spec.captionRgb = kBlueRgb;
  // formatChart dereferences SeriesAt(1) to SeriesAt(3) without a null test, so this count must
  // not fall below three. It also has to match the three entries of spec.series.
  spec.seriesCount = 3;
  spec.formatChart = [&](Chart& chart) {
    chart.type = ChartType::LineMarkers;
    ApplyMonthlyChartBaseFormat(chart, true);
    HourlyCategoryAxis(chart, "Day");
    ApplyMonthlyValueAxis(chart, "Dir. [deg]", true);
    Axis& value = chart.GetAxis(AxisKind::Value);
    value.minimum = 0;
    value.maximum = 360;
    value.major_unit = 45;
    Axis& category = chart.GetAxis(AxisKind::Category);
    // Replaces the crossing at 1 that the shared category format sets, so it must stay after
    // HourlyCategoryAxis.
    category.crosses = AxisCrosses::Custom;
    category.crosses_at = 0;
    // The series follow the class columns of WriteBlocks: 46, 47 and 48. A speed of exactly 5 m/s
    // is stored in the second class and exactly 10 m/s in the third, although the legend names
    // show strict limits.
    Series& s1 = *chart.SeriesAt(1);
    s1.name = "U<5m/s";
    SetSeriesMarker(s1, MarkerStyle::X, 3, kColourIndexNone, 9);
    SetSeriesBorderNone(s1);
    Series& s2 = *chart.SeriesAt(2);
    s2.name = "5<U<10m/s";
    SetSeriesMarker(s2, MarkerStyle::Circle, 3, 2, 9);
    // 16777215 is 0xFFFFFF, white. It overrides the palette fill that SetSeriesMarker has just
    // set, so the order of the two matters.
    s2.marker.background = Colour::FromRgb(16777215);
    SetSeriesBorderNone(s2);
    Series& s3 = *chart.SeriesAt(3);
    s3.name = "U>10m/s";
    SetSeriesMarker(s3, MarkerStyle::Circle, 4, 9, 9);
    SetSeriesBorderNone(s3);
  };
  spec.monthCount = [&](int m, int y) { return long(run.MonthlyCount(slot, instrument, m, y)); };
  spec.blockRows = HourlyBlockRows;
  spec.series = {{"TempData", 45, "TempData", 46},
                 {"TempData", 45, "TempData", 47},
                 {"TempData", 45, "TempData", 48}};
  spec.title = [&](int k, int, int, double) { return BlockLabel(app, 45, k); };
  BuildMonthlyChartSheet(app, run, spec);
}

// The old sheet is deleted before the presence test, so an absent quantity ends with no sheet at
// all. The column is the day column and column + 1 holds the means; it must be the one given to
// WriteHourlySignalMeans.
void BuildHourlySignalCharts(Application& app, const RunState& run, int position, int quantity,
                             const std::string& sheetName, int column) {
  Workbook& wb = TimeActiveWorkbook(app);
  DeleteWorksheetsNamedExactly(app, wb, sheetName);
  // The range test stands before the lookup because quantity indexes the run's arrays.
  if (quantity < 1 || quantity > kQuantityCount || !run.QuantityPresent[std::size_t(quantity)]) {
    return;
  }

  const bool gr = run.GreekResults;
  const std::string& name = run.QuantityNames[std::size_t(quantity)];
  const std::string& unit = run.QuantityUnits[std::size_t(quantity)];
  const int instrument = run.ReferenceInstrument[std::size_t(quantity)];
  // Only the temperature position is drawn as a line, and only up to a step of 3600 s; other
  // signals get markers.
  const bool line = position == run.TemperaturePosition && run.TimeStepSeconds <= 3600;

  MonthlyChartSheetSpec spec;
  spec.sheetName = sheetName;
  spec.captionColumn = 3;
  spec.caption = gr ? "Μέση τιμή " + name + " ανά ώρα και ανά ημέρα"
                    : "Mean " + name + " per hour and per day";
  spec.captionRgb = kBlueRgb;
  spec.seriesCount = 1;
  spec.formatChart = [&](Chart& chart) {
    chart.type = ChartType::LineMarkers;
    ApplyMonthlyChartBaseFormat(chart, false);
    HourlyCategoryAxis(chart, gr ? "Ημέρα" : "Day");
    // No limits are set on this axis and its number format is left alone, since the range depends
    // on the quantity.
    ApplyMonthlyValueAxis(chart, name + " [" + unit + "]", false);
    Series& s = *chart.SeriesAt(1);
    s.name = "";
    if (line) {
      s.line.visible = true;
      s.line.dash = LineStyle::Continuous;
      s.line.weight = 0.75;
      s.marker.style = MarkerStyle::None;
    } else {
      SetSeriesMarker(s, MarkerStyle::Circle, 3, 11, 11);
      SetSeriesBorderNone(s);
    }
  };
  spec.monthCount = [&](int m, int y) {
    return long(run.MonthlyCount(position, instrument, m, y));
  };
  spec.blockRows = HourlyBlockRows;
  spec.series = {{"TempData", column, "TempData", column + 1}};
  spec.title = [&](int k, int m, int y, double c) {
    const std::string label = BlockLabel(app, column, k);
    const std::string mean =
        TimeFixed(app, double(run.MonthlyStats(position, instrument, 1, m, y)), 1);
    const std::string cs = TimeFixed(app, c, 1);
    if (gr) return label + " Μέση τιμή: " + mean + unit + " " + "Πληρότητα δεδομένων:" + cs + "%";
    return label + "    Mean Value: " + mean + unit + " " + "Data completeness:" + cs + "%";
  };
  spec.keyword = gr ? "Μέση" : "Mean";
  BuildMonthlyChartSheet(app, run, spec);
}

}  // namespace velantis
