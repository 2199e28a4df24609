// Daily history: one TempData row per calendar date of the data period with the day's wind
// speed statistics, gust, direction sector and statistics and data completeness, and the texts
// of the chart "DayChart".

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/chart.h"
#include "host/model/host_error.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "host/text/vb_date.h"
#include "addin/direction_sectors.h"
#include "results/run_state.h"
#include "sheets/time_pattern_sheets.h"
#include "sheets/time_period.h"
#include "workbook/sheetstime_template.h"
#include "results/time_sheet_common.h"

namespace velantis {

void BuildDailyHistory(Application& app, const RunState& run) {
  const bool gr = run.GreekResults;
  app.SetStatusBar("Preparing Daily History chart...");
  Workbook& wb = TimeActiveWorkbook(app);
  Worksheet& tempData = TempDataSheet(wb);

  const std::string minutes = TimeStepMinutesText(run.TimeStepSeconds);
  const std::string f1 = gr ? "Ημερομηνία" : "Date";
  const std::string g1 = gr ? "Μέση τιμή ημέρας" : "Daily Mean";
  const std::string h1 = gr ? "Ελάχιστο" : "Daily Min (" + minutes + "min data)";
  const std::string i1 =
      gr ? "Μέγιστη ταχύτητα " + minutes + "λεπτου ημέρας" : "Daily Max (" + minutes + "min data)";
  const std::string aj1 = gr ? "Μέγιστη Ριπή ημέρας" : "Max Gust of day";
  tempData.SetValue(1, 6, f1);
  tempData.SetValue(1, 7, g1);
  tempData.SetValue(1, 8, h1);
  tempData.SetValue(1, 9, i1);
  tempData.SetValue(1, 36, aj1);
  tempData.SetValue(1, 105, gr ? "Τομέας Μέσης διεύθυνσης ημέρας" : "Daily Mean Sector");
  tempData.SetValue(1, 106, gr ? "Μέση διεύθυνση ημέρας" : "Daily Mean Direction");
  // The Greek header of DC is written with a Latin small o at the end of its first word.
  tempData.SetValue(1, 107, gr ? "Ελάχιστo διεύθυνσης ημέρας" : "Daily Min Direction");
  tempData.SetValue(1, 108, gr ? "Μέγιστο διεύθυνσης ημέρας" : "Daily Max Direction");
  tempData.SetValue(1, 109, gr ? "% Πληρότητα ημέρας" : "Daily % full");

  ChartObject* dayChart = wb.GetWorksheet("TimeCharts").FindChart("DayChart");
  if (!dayChart) throw HostError("There is no chart named 'DayChart' on sheet 'TimeCharts'.");
  dayChart->chart.GetAxis(AxisKind::Value)
      .title.Set(gr ? "Ταχύτητα ανέμου (m/s)" : "Wind speed (m/s)");
  dayChart->chart.title.Set(gr ? "Διακύμανση της ταχύτητας ανέμου ανά ημέρα"
                               : "Variation of the wind speed per day");

  for (int c : {6, 7, 8, 9}) tempData.SetValue(1, 94 + c, tempData.Value(1, c));
  tempData.SetValue(1, 104, tempData.Value(1, 36));

  const int speedSlot = run.SpeedPosition;
  const int speedInstrument = run.ReferenceInstrument[kWindSpeed];
  const int dirSlot = run.DirectionPosition;
  const int dirInstrument = run.ReferenceInstrument[kWindDirection];
  const bool gust = run.QuantityPresent[kGust];
  const double firstDay = std::floor(run.FirstDataTime);
  const double lastDay = std::floor(run.LastDataTime);
  const int days = int(lastDay - firstDay) + 1;

  // Rows are assembled in memory and written as three blocks: F:I, AJ and CV:DE.
  std::vector<std::vector<CellValue>> left(std::size_t(std::max(days, 0)),
                                           std::vector<CellValue>(4));
  std::vector<std::vector<CellValue>> gustColumn(left.size(), std::vector<CellValue>(1));
  std::vector<std::vector<CellValue>> right(left.size(), std::vector<CellValue>(10));
  for (int i = 0; i < days; ++i) {
    const DateParts p = SplitDate(run.FirstDataTime + i);
    const int y = p.year, m = p.month, d = p.day;
    const double date = tempData.workbook().SerialOfDate(firstDay + i);
    auto& l = left[std::size_t(i)];
    auto& rr = right[std::size_t(i)];
    l[0] = date;
    rr[0] = date;
    if (run.DailyCount(speedSlot, speedInstrument, d, m, y) <= 0) continue;
    l[1] = double(run.DailyStats(speedSlot, speedInstrument, 1, d, m, y));
    l[2] = double(run.DailyStats(speedSlot, speedInstrument, 3, d, m, y));
    l[3] = double(run.DailyStats(speedSlot, speedInstrument, 4, d, m, y));
    if (gust) {
      gustColumn[std::size_t(i)][0] =
          double(run.DailyStats(run.GustPosition, run.ReferenceInstrument[kGust], 4, d, m, y));
    }
    // The direction columns only for a day that has direction records: a day without them has
    // no mean direction, so no sector name and no 0 degrees are shown.
    const long dirCount = run.DailyCount(dirSlot, dirInstrument, d, m, y);
    if (dirCount > 0) {
      const float md = run.DailyStats(dirSlot, dirInstrument, 1, d, m, y);
      const int s = FindDirectionSector(md, run.SectorCount, run.SectorEdges);
      if (s > 0)
        rr[5] = gr ? run.SectorLabelsGr[std::size_t(s)] : run.SectorLabelsEn[std::size_t(s)];
      rr[6] = double(md);
      rr[7] = double(run.DailyStats(dirSlot, dirInstrument, 3, d, m, y));
      rr[8] = double(run.DailyStats(dirSlot, dirInstrument, 4, d, m, y));
    }
    rr[9] = DayCompletenessPercent(dirCount, run.TimeStepSeconds);
    rr[1] = l[1];
    rr[2] = l[2];
    rr[3] = l[3];
    rr[4] = gustColumn[std::size_t(i)][0];
  }
  if (days > 0) {
    // The chart plots every day of the period: its series keep their columns and take the
    // period's rows, so a longer period is shown whole and a shorter one has no empty days.
    for (Series& series : dayChart->chart.series)
      for (SeriesSource* source : {&series.categories, &series.values})
        if (source->ref && SameNameIgnoringCase(source->ref->sheet, tempData.name())) {
          source->ref->range.first.row = 2;
          source->ref->range.last.row = 1 + days;
        }
    tempData.SetValues(2, 6, left);
    if (gust) tempData.SetValues(2, 36, gustColumn);
    tempData.SetValues(2, 100, right);
  }

  // The chart plots every day of the period, however many years it spans: its series that read
  // single columns of the day rows of TempData are pointed at rows 2 to the last day's row.
  const int lastRow = std::max(days, 1) + 1;
  for (Series& series : dayChart->chart.series) {
    for (SeriesSource* source : {&series.values, &series.categories}) {
      if (!source->ref || source->ref->sheet != tempData.name()) continue;
      RangeRef& r = source->ref->range;
      if (r.first.row != 2 || r.Columns() != 1) continue;
      r = RangeRef::Block(2, r.first.col, lastRow, r.first.col);
    }
  }

  SetDayAxisLabels(dayChart->chart, dayChart->width, firstDay, lastDay);

  // The daily table CV:DE takes the fill of column F.
  const Fill fill = tempData.Style(1, 6).fill;
  tempData.GetRange(1, 100, std::max(days + 1, 1), 109).Format([&](CellStyle& s) {
    s.fill = fill;
  });
}

}  // namespace velantis
