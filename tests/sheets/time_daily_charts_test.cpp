/*
 * Checks the chart sheets that plot one value per day, with a chart for each month that has
 * records. The fixture holds ready-made monthly statistics; a table builder runs first and its
 * chart builder second, since the chart series are references into column Z of the table sheets.
 * Titles, series references and sheet order are then read back from the workbook, and a second
 * build with a quantity switched off covers what happens to earlier results.
 */
#include <gtest/gtest.h>

#include "host/text/vb_date.h"
#include "sheets/time_pattern_sheets.h"
#include "support/time_pattern_fixture.h"

namespace velantis {
namespace {

using testing::TimePatternFixture;
using testing::time_pattern_slots::S;
using testing::time_pattern_slots::P;
using testing::time_pattern_slots::R;

// 10 Sep to 31 Oct 2013 at one record an hour; September has 648 wind records.
class DailyChartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The added 0.99 puts the end at about 23:45 on 31 October, inside the last hour of that day.
    f.SetPeriod(DateSerial(2013, 9, 10), DateSerial(2013, 10, 31) + 0.99);
    f.SetMonthCount(S, 2013, 9, 648);
    f.SetMonthCount(S, 2013, 10, 744);
    f.SetMonth(S, 2013, 9, 1, 7.25f);
    f.SetMonth(P, 2013, 9, 5, 15200.4f);
  }
  void BuildProduction() {
    BuildTurbineProductionDayHourSheet(f.app, f.run);
    BuildDailyProductionCharts(f.app, f.run);
  }
  TimePatternFixture f;
};

TEST_F(DailyChartsTest, ProductionChartsPerMonthWithTitlesAndTwoAxes) {
  BuildWindSpeedDayHourSheet(f.app, f.run);
  BuildProduction();
  EXPECT_NE(f.SheetOrder().find("WTprodG,WTprodT"), std::string::npos);
  Worksheet& ws = f.Sheet("WTprodG");
  EXPECT_EQ(ws.Value(1, 2), CellValue("Expected WT production (V90) per day"));
  ASSERT_EQ(ws.ChartCount(), 2);
  const Chart& c = ws.ChartAt(1)->chart;
  // 648 of September's 30 x 24 = 720 hours give 90.0%. The stored 7.25 is exact in binary, so 7.3
  // is a tie rounded up, and 15200.4 loses its decimals.
  EXPECT_EQ(c.title.text,
            "September 2013 Total: 15200kWh Mean Wind Speed: 7.3m/s Data completeness: 90.0%");
  ASSERT_EQ(c.title.runs.size(), 1u);
  EXPECT_EQ(c.title.runs[0].start, std::string("September 2013 ").size());
  EXPECT_DOUBLE_EQ(c.title.runs[0].font.size, 7);
  ASSERT_EQ(c.SeriesCount(), 2);
  EXPECT_EQ(c.series[0].name, "E");
  // A table block has a label row, a header row and 31 day rows, so the range runs to row 34 even
  // for September's 30 days. October's block starts 33 rows further down, with its days in rows 37
  // to 67.
  EXPECT_EQ(c.series[0].categories.Text(), "WTprodT!$A$4:$A$34");
  EXPECT_EQ(c.series[0].values.Text(), "WTprodT!$Z$4:$Z$34");
  EXPECT_EQ(c.series[1].name, "U");
  EXPECT_EQ(c.series[1].axis_group, AxisGroup::Secondary);
  EXPECT_EQ(c.series[1].values.Text(), "UhourT!$Z$4:$Z$34");
  EXPECT_TRUE(c.series[1].categories.IsEmpty());
  EXPECT_EQ(c.GetAxis(AxisKind::Value, AxisGroup::Secondary).major_unit, 4);
  EXPECT_EQ(ws.ChartAt(2)->chart.series[0].values.Text(), "WTprodT!$Z$37:$Z$67");
}

TEST_F(DailyChartsTest, GreekTitlesKeepUnitsAndAxisCaptions) {
  f.SetLanguage(true);
  BuildProduction();
  const Chart& c = f.Sheet("WTprodG").ChartAt(1)->chart;
  EXPECT_EQ(c.title.text,
            "Σεπτέμβριος 2013 Σύνολο: 15200kWh Μέση ταχύτητα: 7.3m/s Πληρότητα δεδομένων: 90.0%");
  EXPECT_EQ(c.GetAxis(AxisKind::Category).title.text, "Day");
  EXPECT_EQ(c.GetAxis(AxisKind::Value).title.text, "El.Energy [kWh]");
}

TEST_F(DailyChartsTest, WithoutWindSpeedAnOldProductionSheetIsEmptied) {
  BuildProduction();
  // The sheet itself stays and loses its charts and heading, whereas the solar chart sheet is
  // deleted when its quantity is absent.
  f.run.QuantityPresent[kWindSpeed] = false;
  BuildProduction();
  Worksheet& ws = f.Sheet("WTprodG");
  EXPECT_EQ(ws.ChartCount(), 0);
  EXPECT_TRUE(ws.Value(1, 2).IsEmpty());
}

TEST_F(DailyChartsTest, SolarChartsStandBeforeTheirTableAndGoWithoutSolar) {
  f.run.QuantityPresent[kSolarRadiation] = true;
  f.run.TimeStepSeconds = 600;
  // At 600 s a step October has 31 x 144 = 4464 records, hence 100.0%. The stored sum of 600
  // becomes 600 x 600 / 3600 = 100 Wh/m2. September has no solar records, so October takes the
  // first block and the only chart.
  f.SetMonthCount(R, 2013, 10, 4464);
  f.SetMonth(R, 2013, 10, 5, 600.0f);
  BuildSolarRadiationDayHourSheet(f.app, f.run);
  BuildDailySolarCharts(f.app, f.run);
  EXPECT_NE(f.SheetOrder().find("SRadG,SRadT,PowerCurve"), std::string::npos);
  Worksheet& ws = f.Sheet("SRadG");
  ASSERT_EQ(ws.ChartCount(), 1);
  EXPECT_EQ(ws.ChartAt(1)->chart.title.text,
            "October 2013 Total: 100Wh/m2 Data completeness: 100.0%");
  EXPECT_EQ(ws.ChartAt(1)->chart.series[0].values.Text(), "SRadT!$Z$4:$Z$34");

  f.run.QuantityPresent[kSolarRadiation] = false;
  BuildSolarRadiationDayHourSheet(f.app, f.run);
  BuildDailySolarCharts(f.app, f.run);
  EXPECT_EQ(f.wb().FindSheet("SRadG"), nullptr);
  EXPECT_EQ(f.wb().FindSheet("SRadT"), nullptr);
}

}  // namespace
}  // namespace velantis
