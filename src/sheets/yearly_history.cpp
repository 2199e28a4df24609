// Month-by-month and year-by-year history tables on TempData: the period's first day, mean wind
// speed, data completeness (a fraction), largest one-step speed, largest gust and, per month, the
// expected turbine production.

#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/vb_date.h"
#include "results/run_state.h"
#include "sheets/time_pattern_sheets.h"
#include "sheets/time_period.h"
#include "results/time_sheet_common.h"

namespace velantis {

// Fills two blocks of TempData from statistics the run has already gathered: columns 57 to 61 plus
// 110 by month, and 62 to 66 by year. Headings go in row 1 in the results' language, and data
// starts in row 2, one row per period in time order. The two functions share no state beyond the
// run and the sheet, so neither needs the other to go first. The monthly one collects its rows and
// writes them as blocks, while the yearly one writes cell by cell.
void BuildMonthlyHistoryPerYear(Application& app, const RunState& run) {
  const bool gr = run.GreekResults;
  app.SetStatusBar("Preparing Monthly History per *each* year...");
  Worksheet& t = TempDataSheet(TimeActiveWorkbook(app));
  const std::string minutes = TimeStepMinutesText(run.TimeStepSeconds);
  t.SetValue(1, 57, gr ? "Ημερομηνία" : "Date");
  t.SetValue(1, 58, gr ? "Μέση τιμή μήνα" : "Monthly Mean");
  t.SetValue(1, 59, gr ? "Πληρότητα %" : "% full");
  t.SetValue(1, 60,
             gr ? "Μέγιστη ταχύτητα " + minutes + "λεπτου μήνα" : "Max " + minutes + "min value");
  t.SetValue(1, 61, gr ? "Μέγιστη Ριπή μήνα" : "Max Gust of month");
  t.SetValue(1, 110,
             gr ? "Αναμενόμενη παραγωγή Α/Γ (" + run.PowerCurveName + ") ανά μήνα"
                : "Expected WT production (" + run.PowerCurveName + ") per month");

  const int slot = run.SpeedPosition;
  const int instrument = run.ReferenceInstrument[kWindSpeed];
  const bool gust = run.QuantityPresent[kGust];
  const std::vector<CalendarMonth> months = MonthsOfPeriod(run.FirstDataTime, run.LastDataTime);
  // Row i of both buffers belongs to months[i]: five values for columns 57 to 61, and one for
  // column 110, which is not adjacent and so needs its own block.
  std::vector<std::vector<CellValue>> be(months.size(), std::vector<CellValue>(5));
  std::vector<std::vector<CellValue>> df(months.size(), std::vector<CellValue>(1));
  for (std::size_t i = 0; i < months.size(); ++i) {
    const int m = months[i].month, y = months[i].year;
    auto& row = be[i];
    row[0] = t.workbook().SerialOfDate(DateSerial(y, m, 1));
    row[1] = double(run.MonthlyStats(slot, instrument, 1, m, y));
    // The month and year go along with the count because a full month varies in length: at a
    // ten-minute step, 30 days hold 4320 steps and 31 days hold 4464.
    row[2] = MonthCompletenessFraction(run.MonthlyCount(slot, instrument, m, y), y, m,
                                       run.TimeStepSeconds);
    row[3] = double(run.MonthlyStats(slot, instrument, 4, m, y));
    // Without gust data the fifth value keeps its default CellValue, so the block stays five
    // columns wide.
    if (gust)
      row[4] = double(run.MonthlyStats(run.GustPosition, run.ReferenceInstrument[kGust], 4, m, y));
    // Production has its own position, and its instrument index is fixed at 1 instead of coming
    // from ReferenceInstrument.
    df[i][0] = double(run.MonthlyStats(run.ProductionPosition, 1, 5, m, y));
  }
  // With no months in the period, only the headings are written.
  if (!months.empty()) {
    t.SetValues(2, 57, be);
    t.SetValues(2, 110, df);
  }
}

void BuildYearlyHistory(Application& app, const RunState& run) {
  const bool gr = run.GreekResults;
  app.SetStatusBar("Preparing Mean Wind Speed & SDV per year *each* year...");
  Worksheet& t = TempDataSheet(TimeActiveWorkbook(app));
  const std::string minutes = TimeStepMinutesText(run.TimeStepSeconds);
  t.SetValue(1, 62, gr ? "Ημερομηνία" : "Date");
  t.SetValue(1, 63, gr ? "Μέση τιμή έτους" : "Yearly Mean");
  t.SetValue(1, 64, gr ? "Πληρότητα %" : "% full");
  t.SetValue(1, 65,
             gr ? "Μέγιστη ταχύτητα " + minutes + "λεπτου έτους" : "Max " + minutes + "min value");
  t.SetValue(1, 66, gr ? "Μέγιστη Ριπή έτους" : "Max Gust of year");

  const int slot = run.SpeedPosition;
  const int instrument = run.ReferenceInstrument[kWindSpeed];
  const bool gust = run.QuantityPresent[kGust];
  // Only the calendar years of the first and last data times count: data from November 2019 to
  // February 2021 gives rows 2, 3 and 4, each dated 1 January.
  const int first = Year(run.FirstDataTime);
  const int last = Year(run.LastDataTime);
  int row = 2;
  for (int y = first; y <= last; ++y, ++row) {
    t.SetValue(row, 62, t.workbook().SerialOfDate(DateSerial(y, 1, 1)));
    t.SetValue(row, 63, double(run.YearlyStats(slot, instrument, 1, y)));
    t.SetValue(
        row, 64,
        YearCompletenessFraction(run.YearlyCount(slot, instrument, y), y, run.TimeStepSeconds));
    t.SetValue(row, 65, double(run.YearlyStats(slot, instrument, 4, y)));
    // Unlike the monthly block, column 66 is not written at all below its heading when the run has
    // no gusts.
    if (gust)
      t.SetValue(row, 66,
                 double(run.YearlyStats(run.GustPosition, run.ReferenceInstrument[kGust], 4, y)));
  }
}

}  // namespace velantis
