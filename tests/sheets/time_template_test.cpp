/*
 * Adds the time pattern template to an empty workbook, checks its sheets and charts, then runs
 * three builders on it. The builders receive only the application and the run state, and their
 * results are read back from that same workbook. The run's count and statistics tables must be
 * allocated before the first builder call.
 */
#include <gtest/gtest.h>

#include "host/model/application.h"
#include "host/text/vb_date.h"
#include "results/run_state.h"
#include "sheets/time_pattern_sheets.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "workbook/sheetstime_template.h"

namespace velantis {
namespace {

TEST(TimePatternTemplateTest, HoldsTheChartsTheBuildersTitleAndIsAddedOnce) {
  testing::ScriptedUi ui;
  Application app(ui);
  Workbook& wb = app.AddWorkbook();
  AddTimePatternTemplateParts(wb);
  // The second call must change nothing, so the chart counts below stay at 12.
  AddTimePatternTemplateParts(wb);
  EXPECT_EQ(wb.GetWorksheet("12pie").ChartCount(), 12);
  EXPECT_EQ(wb.GetWorksheet("12diurnal").ChartCount(), 12);
  Worksheet& charts = wb.GetWorksheet("TimeCharts");
  for (const char* name : {"HourChart", "DayChart", "MonthChart"}) {
    EXPECT_NE(charts.FindChart(name), nullptr) << name;
  }
  for (const char* name : {"UhourG", "DIRhourG", "WTprodG", "TempData"}) {
    EXPECT_NE(wb.FindWorksheet(name), nullptr) << name;
  }

  // The day-by-hour tables and the daily history find what they need in the template.
  RunState run;
  run.QuantityCount = 2;
  run.SpeedPosition = 1;
  run.DirectionPosition = 2;
  run.ProductionPosition = 2;
  run.ReferenceInstrument.fill(1);
  run.QuantityPresent[kWindSpeed] = true;
  run.TimeStepSeconds = 600;
  run.FirstDataTime = DateSerial(2013, 5, 2);
  run.LastDataTime = DateSerial(2013, 5, 3);
  // Bounds are inclusive and use calendar numbers, so May 2013 is addressed as 5 and 2013; hours
  // run from 0 to 23.
  run.DailyCount.Allocate({{1, 2}, {1, 1}, {1, 31}, {1, 12}, {2013, 2013}});
  run.DailyStats.Allocate({{1, 2}, {1, 1}, {1, 5}, {1, 31}, {1, 12}, {2013, 2013}});
  run.MonthlyCount.Allocate({{1, 2}, {1, 1}, {1, 12}, {2013, 2013}});
  run.MonthlyStats.Allocate({{1, 2}, {1, 1}, {1, 5}, {1, 12}, {2013, 2013}});
  run.HourlyCount.Allocate({{1, 2}, {1, 1}, {0, 23}, {1, 31}, {1, 12}, {2013, 2013}});
  run.HourlyStats.Allocate({{1, 2}, {1, 1}, {1, 5}, {0, 23}, {1, 31}, {1, 12}, {2013, 2013}});
  // Two days at 600 seconds a step give 2 x 86400 / 600 = 288 records, in line with the first and
  // last data times.
  run.MonthlyCount(1, 1, 5, 2013) = 288;
  BuildDailyHistory(app, run);
  BuildWindSpeedDayHourSheet(app, run);
  BuildHourlyWindSpeedCharts(app, run);
  // 3 May is the second day of the data and stands in row 3.
  EXPECT_EQ(wb.GetWorksheet("TempData").Value(3, 6), CellValue(DateSerial(2013, 5, 3)));
  EXPECT_EQ(wb.GetWorksheet("UhourG").ChartCount(), 1);
  EXPECT_LT(wb.IndexOf(*wb.FindSheet("UhourG")), wb.IndexOf(*wb.FindSheet("UhourT")));
}

}  // namespace
}  // namespace velantis
