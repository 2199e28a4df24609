/*
 * Checks the tables that list a quantity by day (rows) and hour (columns), one block per month,
 * under a heading and a summary line. The fixture is filled with hour, day and month statistics
 * separately, and each table shows the stored figure of the matching level instead of adding up
 * the finer one. The first group of tests follows block placement, cell values and sheet removal
 * over a winter with an empty February. The parameterised group runs a single month through the
 * four table builders in English and Greek and compares the heading and summary texts.
 */
#include <gtest/gtest.h>

#include "host/text/vb_date.h"
#include "sheets/time_pattern_sheets.h"
#include "support/time_pattern_fixture.h"

namespace velantis {
namespace {

using testing::TimePatternFixture;
using testing::time_pattern_slots::S;
using testing::time_pattern_slots::D;
using testing::time_pattern_slots::P;
using testing::time_pattern_slots::R;

// 15 Dec 2012 to 10 Mar 2013 at one record per hour: wind data in December (from the 15th),
// January and March (to the 10th), none in February.
class DayHourTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.SetPeriod(DateSerial(2012, 12, 15), DateSerial(2013, 3, 10) + 23.0 / 24);
    FillDays(2012, 12, 15, 31);
    FillDays(2013, 1, 1, 31);
    FillDays(2013, 3, 1, 10);
    f.SetMonth(S, 2012, 12, 1, 6.24f);
    f.SetMonth(S, 2013, 1, 1, 7.0f);
    f.SetMonth(S, 2013, 3, 1, 5.0f);
  }
  // Stores one record for each hour of days d0 to d1, both included. Direction skips hour 3, so it
  // has 23 records a day against 24 for speed, and the completeness of the two can be told apart.
  // The day value 6.5 is independent of the hours, whose mean would be 5.5 + 11.5 = 17; a table
  // that averaged its hour cells would fail.
  void FillDays(int y, int m, int d0, int d1) {
    for (int d = d0; d <= d1; ++d) {
      for (int h = 0; h < 24; ++h) {
        f.SetHour(S, y, m, d, h, 5.5f + h, 0, 1);
        if (h != 3) f.SetHour(D, y, m, d, h, 270.0f, 0, 1);
      }
      f.SetDay(S, y, m, d, 1, 6.5f);
    }
  }
  CellValue V(const std::string& sheet, int row, int col) { return f.Sheet(sheet).Value(row, col); }

  TimePatternFixture f;
};

TEST_F(DayHourTablesTest, WindSpeedBlocksFollowTheMonthsWithData) {
  BuildWindSpeedDayHourSheet(f.app, f.run);
  EXPECT_EQ(V("UhourT", 1, 6), CellValue("Mean Wind Speed per day and hour"));
  // Blocks in rows 2, 35 and 68: February has no block and leaves no gap.
  EXPECT_EQ(V("UhourT", 2, 1), CellValue("December 2012"));
  // A block takes 33 rows: label, header and 31 days. In a block starting at row b, day d lies in
  // row b + 1 + d and hour h in column h + 2. So 15 December at hour 2 is row 18, column 4, and
  // holds 5.5 + 2 = 7.5.
  EXPECT_EQ(V("UhourT", 35, 1), CellValue("January 2013"));
  EXPECT_EQ(V("UhourT", 68, 1), CellValue("March 2013"));
  EXPECT_TRUE(V("UhourT", 101, 1).IsEmpty());
  // The whole month is the reference: 17 of 31 days in December.
  EXPECT_EQ(V("UhourT", 2, 6), CellValue("Mean Wind Speed: 6.2m/s   Data completeness: 54.8%"));
  // 10 x 24 = 240 of March's 744 hours, although the period itself ends on the 10th.
  EXPECT_EQ(V("UhourT", 68, 6), CellValue("Mean Wind Speed: 5.0m/s   Data completeness: 32.3%"));
  EXPECT_EQ(V("UhourT", 3, 1), CellValue("Hour"));
  EXPECT_EQ(V("UhourT", 3, 2), CellValue(0));
  EXPECT_EQ(V("UhourT", 3, 25), CellValue(23));
  EXPECT_EQ(V("UhourT", 3, 26), CellValue("Mean"));
  // Day 1 of December: day number, no values; day 15 hour 2: its mean; day value in Z.
  EXPECT_EQ(V("UhourT", 4, 1), CellValue(1));
  EXPECT_TRUE(V("UhourT", 4, 2).IsEmpty());
  EXPECT_TRUE(V("UhourT", 4, 26).IsEmpty());
  EXPECT_EQ(V("UhourT", 18, 1), CellValue(15));
  EXPECT_EQ(V("UhourT", 18, 4), CellValue(7.5));
  EXPECT_EQ(V("UhourT", 18, 26), CellValue(6.5));
  // The block is framed, banded and formatted.
  const Worksheet& ws = f.Sheet("UhourT");
  EXPECT_EQ(ws.Style(18, 4).number_format, "0.0");
  EXPECT_EQ(ws.Style(7, 4).fill.colour, Colour::FromIndex(40));
  EXPECT_EQ(ws.Style(2, 1).borders.left.style, LineStyle::Double);
  // Row 34 is day 31, the last row of the first block, so the frame closes there.
  EXPECT_EQ(ws.Style(34, 26).borders.bottom.style, LineStyle::Double);
  EXPECT_NE(f.SheetOrder().find("UhourG,UhourT"), std::string::npos);
  EXPECT_EQ(f.app.ActiveSheet(), f.wb().FindSheet("UhourT"));
}

TEST_F(DayHourTablesTest, ProductionSheetInGreekCountsProductionRecords) {
  f.SetLanguage(true);
  f.run.PowerCurveName = "E-70";
  // December gets a month sum but no production record, which is why its summary shows a total
  // next to 0.0%.
  f.SetMonth(P, 2012, 12, 5, 1234.4f);
  // The hour's mean is 0 and its sum 10 h; the production table shows the sum. Hour 10 of 2
  // January therefore reads 100, in row 35 + 1 + 2 = 38 and column 10 + 2 = 12.
  for (int h = 0; h < 24; ++h) f.SetHour(P, 2013, 1, 2, h, 0, 10.0f * h, 1);
  f.SetDay(P, 2013, 1, 2, 5, 2760.0f);
  BuildTurbineProductionDayHourSheet(f.app, f.run);
  EXPECT_EQ(V("WTprodT", 1, 5), CellValue("Αναμενόμενη παραγωγή Α/Γ (E-70) ανά ημέρα και ώρα"));
  EXPECT_EQ(V("WTprodT", 2, 1), CellValue("Δεκέμβριος 2012"));
  // A month with wind records but no production records still gets a block.
  EXPECT_EQ(V("WTprodT", 2, 6),
            CellValue("Σύνολο: 1234kWh  Μέση ταχύτητα: 6.2m/s  Πληρότητα δεδομένων: 0.0%"));
  // 24 of 744 records are 3.2%. The total is the stored month sum, not set for January, so it
  // stays 0 although 2 January holds 2760.
  EXPECT_EQ(V("WTprodT", 35, 6),
            CellValue("Σύνολο: 0kWh  Μέση ταχύτητα: 7.0m/s  Πληρότητα δεδομένων: 3.2%"));
  EXPECT_EQ(V("WTprodT", 36, 1), CellValue("Ώρα"));
  EXPECT_EQ(V("WTprodT", 36, 26), CellValue("Σύνολο"));
  EXPECT_EQ(V("WTprodT", 38, 12), CellValue(100.0));
  EXPECT_EQ(V("WTprodT", 38, 26), CellValue(2760.0));
  EXPECT_NE(f.SheetOrder().find("WTprodG,WTprodT"), std::string::npos);
}

TEST_F(DayHourTablesTest, DirectionSheetHasNoDayColumnAndCountsDirectionRecords) {
  BuildWindDirectionDayHourSheet(f.app, f.run);
  EXPECT_EQ(V("DIRhourT", 1, 6), CellValue("Mean Wind Direction per hour and per day"));
  // The summary still quotes the mean speed, but the completeness counts direction records: 17 x
  // 23 = 391 of 744 is 52.6%.
  EXPECT_EQ(V("DIRhourT", 2, 6), CellValue("Mean Wind Speed: 6.2m/s   Data completeness: 52.6%"));
  EXPECT_EQ(V("DIRhourT", 18, 2), CellValue(270.0));
  EXPECT_TRUE(V("DIRhourT", 18, 5).IsEmpty());  // hour 3 has no direction record
  EXPECT_TRUE(V("DIRhourT", 3, 26).IsEmpty());
  EXPECT_TRUE(V("DIRhourT", 18, 26).IsEmpty());
  EXPECT_EQ(f.Sheet("DIRhourT").Style(18, 2).number_format, "0");
}

TEST_F(DayHourTablesTest, SolarSheetScalesToWattHoursAndGoesWhenAbsent) {
  // A sheet left from an earlier run has to disappear when the run has no solar radiation.
  f.wb().AddWorksheet("SRadT");
  BuildSolarRadiationDayHourSheet(f.app, f.run);
  EXPECT_EQ(f.wb().FindSheet("SRadT"), nullptr);

  f.run.QuantityPresent[kSolarRadiation] = true;
  // With 600 s steps a sum is scaled by 600 / 3600, so the day and month sums of 600 both appear
  // as 100. The 6 records are measured against January's 31 x 144 = 4464, which gives 0.1%.
  f.run.TimeStepSeconds = 600;
  f.SetHour(R, 2013, 1, 5, 12, 100.0f, 600.0f, 6);
  f.SetDay(R, 2013, 1, 5, 5, 600.0f);
  f.SetMonth(R, 2013, 1, 5, 600.0f);
  BuildSolarRadiationDayHourSheet(f.app, f.run);
  // Only January has solar records: one block.
  EXPECT_EQ(V("SRadT", 2, 1), CellValue("January 2013"));
  EXPECT_EQ(V("SRadT", 2, 6), CellValue("Total: 100Wh/m2   Data completeness: 0.1%"));
  EXPECT_EQ(V("SRadT", 8, 14), CellValue(100.0));
  EXPECT_EQ(V("SRadT", 8, 26), CellValue(100.0));
  EXPECT_NE(f.SheetOrder().find("SRadT,PowerCurve"), std::string::npos);
}

TEST_F(DayHourTablesTest, NoWindSpeedBuildsNothing) {
  f.run.QuantityPresent[kWindSpeed] = false;
  BuildWindSpeedDayHourSheet(f.app, f.run);
  // The production table depends on wind speed as well: without it no sheet is created.
  BuildTurbineProductionDayHourSheet(f.app, f.run);
  EXPECT_EQ(f.wb().FindSheet("UhourT"), nullptr);
  EXPECT_EQ(f.wb().FindSheet("WTprodT"), nullptr);
}

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

// One table in one language with its expected texts. They are compared exactly, down to the number
// of spaces between the parts, which is two or three depending on the table and, for solar
// radiation, on the language.
struct SummaryCase {
  const char* sheet;
  bool greek;
  const char* title;
  const char* summary;
};

class DayHourSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

// One month (June 2013, 30 days at 3600 s) with 648 records of every quantity: 90.0 %.
TEST_P(DayHourSummaryTest, TitleAndSummaryLineOfTheFirstBlock) {
  const SummaryCase& c = GetParam();
  testing::TimePatternFixture f;
  f.SetPeriod(DateSerial(2013, 6, 1), DateSerial(2013, 6, 30) + 0.9);
  f.SetLanguage(c.greek);
  f.run.QuantityPresent[kSolarRadiation] = true;
  // Month counts alone are enough to give the month its block. No hour or day value is stored, so
  // only the heading and summary are compared here.
  for (int slot : {S, D, P, R}) f.SetMonthCount(slot, 2013, 6, 648);
  f.SetMonth(S, 2013, 6, 1, 8.44f);
  f.SetMonth(P, 2013, 6, 5, 250000.0f);
  // At 3600 s a step the scaling to Wh has the factor 1, so the sum appears unchanged, unlike in
  // the 600 s case above.
  f.SetMonth(R, 2013, 6, 5, 150000.0f);
  const std::string sheet = c.sheet;
  // The sheet name selects the single builder that runs; a name matching none of the four would
  // leave nothing built.
  if (sheet == "UhourT") BuildWindSpeedDayHourSheet(f.app, f.run);
  if (sheet == "DIRhourT") BuildWindDirectionDayHourSheet(f.app, f.run);
  if (sheet == "WTprodT") BuildTurbineProductionDayHourSheet(f.app, f.run);
  if (sheet == "SRadT") BuildSolarRadiationDayHourSheet(f.app, f.run);
  Worksheet& ws = f.Sheet(sheet);
  // The production heading starts one column further left than the others.
  EXPECT_EQ(ws.Value(1, sheet == "WTprodT" ? 5 : 6), CellValue(c.title));
  EXPECT_EQ(ws.Value(2, 6), CellValue(c.summary));
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, DayHourSummaryTest,
    ::testing::Values(
        SummaryCase{"UhourT", false, "Mean Wind Speed per day and hour",
                    "Mean Wind Speed: 8.4m/s   Data completeness: 90.0%"},
        SummaryCase{"UhourT", true, "Μέση ταχύτητα ανέμου ανά ημέρα και ώρα",
                    "Μέση ταχύτητα: 8.4m/s   Πληρότητα δεδομένων: 90.0%"},
        SummaryCase{"DIRhourT", false, "Mean Wind Direction per hour and per day",
                    "Mean Wind Speed: 8.4m/s   Data completeness: 90.0%"},
        SummaryCase{"DIRhourT", true, "Μέση διεύθυνση ανέμου ανά ώρα και ημέρα",
                    "Μέση ταχύτητα: 8.4m/s   Πληρότητα δεδομένων: 90.0%"},
        SummaryCase{"WTprodT", false, "Expected WT production (V90) per day and hour",
                    "Total: 250000kWh  Mean Wind Speed: 8.4m/s  Data completeness: 90.0%"},
        SummaryCase{"WTprodT", true, "Αναμενόμενη παραγωγή Α/Γ (V90) ανά ημέρα και ώρα",
                    "Σύνολο: 250000kWh  Μέση ταχύτητα: 8.4m/s  Πληρότητα δεδομένων: 90.0%"},
        SummaryCase{"SRadT", false, "Solar Radiation per day and hour",
                    "Total: 150000Wh/m2   Data completeness: 90.0%"},
        SummaryCase{"SRadT", true, "Ηλιακή ακτινοβολία ανά ημέρα και ώρα",
                    "Σύνολο: 150000Wh/m2  Πληρότητα δεδομένων: 90.0%"}));

}  // namespace
}  // namespace velantis
