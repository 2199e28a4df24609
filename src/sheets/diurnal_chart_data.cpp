// Diurnal chart data: the all-data day of vesk.hou and the twelve month days of vesk.12m, as one
// 325-row block in TempData J1:L325, and the title of the chart "HourChart".

#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "results/library_text_fields.h"
#include "sheets/time_library_files.h"
#include "sheets/time_pattern_sheets.h"
#include "results/time_sheet_common.h"
#include "velantis2_exchange_files.h"

namespace velantis {

// Collects 13 groups of 25 rows, a heading row and 24 hours each, and writes them in one go at the
// end. Rows are placed by line count, so both files have to be in hour order, and the second in
// month order too.
void BuildDiurnalChartData(Application& app, const RunInputs& run) {
  const bool gr = run.GreekResults;
  app.SetStatusBar("Preparing Diurnal chart...");
  Workbook& wb = TimeActiveWorkbook(app);
  Worksheet& tempData = TempDataSheet(wb);
  std::vector<std::vector<CellValue>> table(325, std::vector<CellValue>(3));

  TimeResultFile hou(TimeWorkingFile(run, exchange_file::kDiurnal));
  ChartObject* hourChart = wb.GetWorksheet("TimeCharts").FindChart("HourChart");
  if (!hourChart) throw HostError("There is no chart named 'HourChart' on sheet 'TimeCharts'.");
  hourChart->chart.title.Set(gr ? "Μεταβολή της ταχύτητας ανά ώρα"
                                : "Mean Hourly wind speed variation");

  table[0][0] = gr ? "Ώρα" : "Hour";
  table[0][1] = gr ? "Ταχύτητα ανέμου (m/s)" : "Wind speed (m/s)";
  table[0][2] = gr ? "Παραγωγή Α/Γς (kWh)" : "WT Production (kWh)";
  // The hour is stored as read from the line; h just picks the row.
  for (int h = 1; h <= 24; ++h) {
    const std::string line = hou.NextLine();
    table[std::size_t(h)] = {FixedNumber(line, 1, 3), FixedNumber(line, 4, 11),
                             FixedNumber(line, 13, 26)};
  }
  hou.CloseAndMaybeErase(run.EraseIntermediateFlag);

  app.SetStatusBar("Preparing 12 Diurnal charts; one per month...");
  TimeResultFile months(TimeWorkingFile(run, exchange_file::kMonthlyDiurnal));
  for (int m = 1; m <= 12; ++m) {
    for (int h = 1; h <= 24; ++h) {
      const std::string line = months.NextLine();
      // Month m's heading comes from TempData column Z, rows 2 to 13, which must be filled
      // beforehand. For March, cell Z4 goes to index 75, sheet row 76.
      if (h == 1) table[std::size_t(25 * m)][0] = tempData.Value(m + 1, 26);
      // Fields sit at other positions than in the first file, and positions 1 to 3 are skipped.
      // The last line, m = 12 and h = 24, fills index 324, the end of the table.
      table[std::size_t(25 * m + h)] = {FixedNumber(line, 4, 6), FixedNumber(line, 7, 14),
                                        FixedNumber(line, 15, 28)};
    }
  }
  months.CloseAndMaybeErase(run.EraseIntermediateFlag);

  tempData.SetValues(1, 10, table);
}

}  // namespace velantis
