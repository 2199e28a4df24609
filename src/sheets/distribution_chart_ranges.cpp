#include "sheets/distribution_chart_ranges.h"

#include <stdexcept>
#include <string>

#include "host/model/application.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "results/sheet_builder_support.h"

namespace velantis {
namespace {

Series& SeriesOf(Workbook& wb, const std::string& sheet, const std::string& chart, int index) {
  ChartObject* object = wb.GetWorksheet(sheet).FindChart(chart);
  if (!object) throw std::runtime_error("The sheet " + sheet + " has no chart named \"" + chart + "\".");
  Series* series = object->chart.SeriesAt(index);
  if (!series)
    throw std::runtime_error("The chart \"" + chart + "\" of " + sheet + " has no series " +
                             std::to_string(index) + ".");
  return *series;
}

// Categories from column `categoryColumn`, values from `valueColumn`, rows first..last of TempData.
void Point(Series& series, const std::string& temp, int first, int last, int categoryColumn,
           int valueColumn) {
  series.categories = SheetRangeSource(temp, first, categoryColumn, last, categoryColumn);
  series.values = SheetRangeSource(temp, first, valueColumn, last, valueColumn);
}

}  // namespace

void SetDistributionChartRanges(Application& app, const RunInputs& state) {
  Workbook* wbp = app.ActiveWorkbook();
  if (!wbp) throw std::runtime_error("No workbook is open.");
  Workbook& wb = *wbp;
  const int n = state.SectorCount;
  const std::string temp = wb.GetWorksheet("TempData").name();

  Point(SeriesOf(wb, "BarCharts", "Chart 1", 1), temp, 2, n + 1, 16, 18);
  Point(SeriesOf(wb, "BarCharts", "Chart 3", 1), temp, 2, n + 1, 16, 17);
  Point(SeriesOf(wb, "Weibull", "Chart 3", 1), temp, 2, n + 1, 24, 25);

  Worksheet& weibull = wb.GetWorksheet("Weibull");
  weibull.GetRange(19, 1, 83, 7).SetAllBorders(LineStyle::None);
  weibull.GetRange(19, 1, n + 19, 7).BorderAround(LineStyle::Continuous, BorderWeight::Medium, Colour::Auto());

  for (int k = 1; k <= 4; ++k) Point(SeriesOf(wb, "Results", "Chart 4", k), temp, 3, n + 2, 40, 40 + k);

  // The mean speed per sector of the Results sheet reads the per-direction table of the Weibull
  // sheet (sector names in A, mean speeds in F, one row per sector below the header row 19), so
  // it shows as many sectors as the run has. A workbook without that chart keeps going.
  if (ChartObject* speeds = wb.GetWorksheet("Results").FindChart("Chart 5")) {
    if (Series* s = speeds->chart.SeriesAt(1)) Point(*s, weibull.name(), 20, 19 + n, 1, 6);
  }
}

}  // namespace velantis
