// Hourly value blocks on TempData: for every month with data one label row and 31 x 24 hour
// rows, the day number in the first column and the hourly means in the next column(s).

#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "sheets/time_pattern_sheets.h"
#include "sheets/time_period.h"
#include "results/time_sheet_common.h"

namespace velantis {
namespace {

// Both writers fill this by position, so the field order must not change without them. The headers
// need one entry for the day column plus one per value column.
struct HourlyWriter {
  int monthSlot;  // month test and (except for directions) values
  int monthInstrument;
  int dayColumn;
  int valueColumns;                  // 1, or 3 for the direction classes
  std::vector<std::string> headers;  // day column first
  std::string status;
};

// Row 1 takes the headers, then each month takes 745 rows: a label and 744 hours. The first label
// is on row 2 with hours on rows 3 to 746, the second label on row 747. The chart sheets rely on
// this layout.
void WriteBlocks(Application& app, const RunState& run, const HourlyWriter& w, bool directions) {
  Workbook& wb = TimeActiveWorkbook(app);
  Worksheet& tempData = TempDataSheet(wb);
  for (std::size_t i = 0; i < w.headers.size(); ++i) {
    tempData.SetValue(1, w.dayColumn + int(i), w.headers[i]);
  }

  const int speedSlot = run.SpeedPosition;
  const int speedInstrument = run.ReferenceInstrument[kWindSpeed];
  const int width = 1 + w.valueColumns;
  const int sheetRows = run.SheetRowCount > 0 ? run.SheetRowCount : kMaxRows;
  // One block of 31 x 24 rows, its cells emptied and filled again for every month.
  std::vector<std::vector<CellValue>> block(744, std::vector<CellValue>(std::size_t(width)));
  int row = 2;
  for (const CalendarMonth& cm : MonthsOfPeriod(run.FirstDataTime, run.LastDataTime)) {
    const int m = cm.month;
    const int y = cm.year;
    // A skipped month uses no rows, so blocks are numbered by months with data, just as the chart
    // builder numbers its charts.
    if (run.MonthlyCount(w.monthSlot, w.monthInstrument, m, y) == 0) continue;

    const std::string label = LongMonthName(tempData, m) + ", " + std::to_string(y);
    app.SetStatusBar(w.status + label);
    tempData.SetValue(row, w.dayColumn, label);
    ++row;

    for (int d = 1; d <= 31; ++d) {
      for (int h = 0; h <= 23; ++h) {
        // Day and hour give the row index: day 2, hour 5 is 24 * 1 + 5 = 29, and day 31, hour 23
        // is 743, the last row.
        std::vector<CellValue>& cells = block[std::size_t(24 * (d - 1) + h)];
        // The buffer is shared by all months, so without this an hour lacking records would show
        // the previous month's value.
        for (CellValue& cell : cells) cell = CellValue();
        // The day number stands only at hour 0, and it runs to 31 even in shorter months, which
        // keeps every block the same length.
        if (h == 0) cells[0] = d;
        if (!directions) {
          // An hour without records stays an empty cell instead of receiving a number that would
          // be charted as a mean.
          if (run.HourlyCount(w.monthSlot, w.monthInstrument, h, d, m, y) >= 1) {
            cells[1] = double(run.HourlyStats(w.monthSlot, w.monthInstrument, 1, h, d, m, y));
          }
          continue;
        }
        // A direction can be classed only by the speed of the same hour, so both quantities need a
        // record.
        if (run.HourlyCount(speedSlot, speedInstrument, h, d, m, y) >= 1 &&
            run.HourlyCount(w.monthSlot, w.monthInstrument, h, d, m, y) >= 1) {
          const float speed = run.HourlyStats(speedSlot, speedInstrument, 1, h, d, m, y);
          // The class is also the cell index, as cell 0 is the day. A speed of 4.9 goes to cell 1,
          // 5.0 to cell 2 and 10.0 to cell 3; the other two cells stay empty, so each hour appears
          // in one series at most.
          const int cls = speed < 5.0f ? 1 : (speed < 10.0f ? 2 : 3);
          cells[std::size_t(cls)] =
              double(run.HourlyStats(w.monthSlot, w.monthInstrument, 1, h, d, m, y));
        }
      }
    }

    // The block must end on the sheet: otherwise it is dropped and no later month follows.
    if (row + 744 > sheetRows) break;
    tempData.SetValues(row, w.dayColumn, block);
    // The row now points at the next month's label, directly below this block.
    row += 744;
  }
}

}  // namespace

void WriteHourlyWindSpeeds(Application& app, const RunState& run) {
  if (!run.QuantityPresent[kWindSpeed]) return;
  const bool gr = run.GreekResults;
  HourlyWriter w{
      run.SpeedPosition,
      run.ReferenceInstrument[kWindSpeed],
      30,
      1,
      {gr ? "Ημέρα του μήνα" : "day of month", gr ? "μ.ο. ταχύτητας/ώρα" : "mean wind speed/hour"},
      "Writing ALL mean wind speeds per hour..."};
  WriteBlocks(app, run, w, false);
}

void WriteHourlyWindDirections(Application& app, const RunState& run) {
  // Speed is required as well, because it selects the column of each direction.
  if (!run.QuantityPresent[kWindSpeed] || !run.QuantityPresent[kWindDirection]) return;
  const bool gr = run.GreekResults;
  HourlyWriter w{run.DirectionPosition,
                 run.ReferenceInstrument[kWindDirection],
                 45,
                 3,
                 {gr ? "Ημέρα του μήνα" : "day of month",
                  gr ? "μ.ο. διεύθ./ώρα (<5m/s)" : "mean wind Dir./hour (<5m/s)",
                  gr ? "μ.ο. διεύθ./ώρα (5-10m/s)" : "mean wind Dir./hour (5-10m/s)",
                  gr ? "μ.ο. διεύθ./ώρα (>10m/s)" : "mean wind Dir./hour (>10m/s)"},
                 "Writing ALL mean wind directions per hour..."};
  WriteBlocks(app, run, w, true);
}

// Writes the days to the given column and the means to the one right of it, so calls for different
// quantities need columns at least two apart.
void WriteHourlySignalMeans(Application& app, const RunState& run, int position, int quantity,
                            int column) {
  if (quantity < 1 || quantity > kQuantityCount || !run.QuantityPresent[std::size_t(quantity)]) {
    return;
  }
  const bool gr = run.GreekResults;
  const std::string& name = run.QuantityNames[std::size_t(quantity)];
  HourlyWriter w{position,
                 run.ReferenceInstrument[std::size_t(quantity)],
                 column,
                 1,
                 {gr ? "Ημέρα του μήνα" : "day of month",
                  gr ? "μ.ο. " + name + "/ώρα" : "mean " + name + "/hour"},
                 "Writing ALL mean Signals per hour..."};
  WriteBlocks(app, run, w, false);
}

}  // namespace velantis
