/*
 * Checks the hourly series written to TempData and the chart sheets drawn from them. A writer puts
 * one block per month with data into fixed columns, and the chart builder for the same quantity
 * then points one chart at each block, so the writer has to run first and both must agree on
 * columns and month order. Speed and direction skip different months and therefore have different
 * row layouts. Other tests cover the sheet's row limit, absent quantities, and how existing sheets
 * are replaced, emptied or deleted.
 */
#include <gtest/gtest.h>

#include "host/text/vb_date.h"
#include "host/model/page_breaks.h"
#include "host/xlsx/xlsx_page_breaks.h"
#include "sheets/time_pattern_sheets.h"
#include "support/time_pattern_fixture.h"

namespace velantis {
namespace {

using testing::TimePatternFixture;
using testing::time_pattern_slots::S;
using testing::time_pattern_slots::D;
using testing::time_pattern_slots::T;

// 20 Nov 2012 to 5 Feb 2013: speed in November, December and February (none in January);
// direction in November and February only.
class HourlySheetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.SetPeriod(DateSerial(2012, 11, 20) + 0.5, DateSerial(2013, 2, 5));
    // The three speeds sit on the edges of the direction classes: 4.99 falls below 5, while 5.0
    // and 10.0 each belong to the class they open. The directions 100, 110 and 120 thus land in
    // three different columns.
    f.SetHour(S, 2012, 11, 20, 12, 4.99f, 0);
    f.SetHour(D, 2012, 11, 20, 12, 100.0f, 0);
    f.SetHour(S, 2012, 11, 20, 13, 5.0f, 0);
    f.SetHour(D, 2012, 11, 20, 13, 110.0f, 0);
    f.SetHour(S, 2012, 11, 20, 14, 10.0f, 0);
    f.SetHour(D, 2012, 11, 20, 14, 120.0f, 0);
    f.SetHour(D, 2012, 11, 20, 15, 130.0f, 0);  // direction without speed: not written
    // The last hour of December and the first hour of February test both ends of a block. December
    // has no direction, so February is the third speed block but the second direction block.
    f.SetHour(S, 2012, 12, 31, 23, 8.0f, 0);
    f.SetHour(S, 2013, 2, 1, 0, 3.0f, 0);
    f.SetHour(D, 2013, 2, 1, 0, 200.0f, 0);
    f.SetMonth(S, 2012, 11, 1, 6.67f);
  }
  CellValue T_(int row, int col) { return f.TempData().Value(row, col); }
  TimePatternFixture f;
};

TEST_F(HourlySheetsTest, SpeedBlocksTakeOneLabelRowAnd744HourRowsPerMonthWithData) {
  WriteHourlyWindSpeeds(f.app, f.run);
  EXPECT_EQ(T_(1, 30), CellValue("day of month"));
  EXPECT_EQ(T_(1, 31), CellValue("mean wind speed/hour"));
  EXPECT_EQ(T_(2, 30), CellValue("November, 2012"));
  // One label row and 31 x 24 = 744 hour rows make 745 rows per block whatever the month's length,
  // which puts the labels in rows 2, 747 and 1492.
  EXPECT_EQ(T_(747, 30), CellValue("December, 2012"));
  EXPECT_EQ(T_(1492, 30), CellValue("February, 2013"));  // January has no block
  EXPECT_TRUE(T_(2237, 30).IsEmpty());
  // Day d hour h of block 1 lies in row 3 + 24 (d - 1) + h.
  EXPECT_EQ(T_(3, 30), CellValue(1));
  // The day number stands only in the row of hour 0; the other 23 rows of the day leave that
  // column empty.
  EXPECT_TRUE(T_(4, 30).IsEmpty());
  EXPECT_TRUE(T_(3, 31).IsEmpty());
  // The cell holds the float widened to double, which differs from the double literal 4.99, so the
  // expected value is widened the same way.
  EXPECT_EQ(T_(3 + 24 * 19 + 12, 31), CellValue(double(4.99f)));
  EXPECT_EQ(T_(3 + 24 * 19, 30), CellValue(20));
  EXPECT_EQ(T_(748 + 24 * 30 + 23, 31), CellValue(8.0));
  // February's days 29 to 31 keep their day numbers.
  EXPECT_EQ(T_(1493 + 24 * 30, 30), CellValue(31));
  EXPECT_TRUE(f.ui.StatusShown("Writing ALL mean wind speeds per hour...February, 2013"));
}

TEST_F(HourlySheetsTest, DirectionsGoToTheColumnOfTheHoursSpeedClass) {
  f.SetLanguage(true);
  WriteHourlyWindDirections(f.app, f.run);
  EXPECT_EQ(T_(1, 45), CellValue("Ημέρα του μήνα"));
  EXPECT_EQ(T_(1, 47), CellValue("μ.ο. διεύθ./ώρα (5-10m/s)"));
  EXPECT_EQ(T_(2, 45), CellValue("Νοέμβριος, 2012"));
  EXPECT_EQ(T_(747, 45), CellValue("Φεβρουάριος, 2013"));  // by the direction's own month test
  // Hour 0 of 20 November is row 3 + 24 x 19 = 459. Each hour fills just one of columns 46 to 48,
  // chosen by that hour's speed; hour 15 has no speed, so no class and no entry.
  const int day20 = 3 + 24 * 19;
  EXPECT_EQ(T_(day20 + 12, 46), CellValue(100.0));
  EXPECT_TRUE(T_(day20 + 12, 47).IsEmpty());
  EXPECT_EQ(T_(day20 + 13, 47), CellValue(110.0));
  EXPECT_EQ(T_(day20 + 14, 48), CellValue(120.0));
  for (int c = 46; c <= 48; ++c) EXPECT_TRUE(T_(day20 + 15, c).IsEmpty());
}

TEST_F(HourlySheetsTest, BlocksThatWouldPassTheLastRowAreDropped) {
  // December's hours would take rows 748 to 1491. With a row count of 1491 the block is already
  // left out as a whole, not cut short, and writing ends there, so February gets no label either.
  f.run.SheetRowCount = 1491;
  WriteHourlyWindSpeeds(f.app, f.run);
  EXPECT_EQ(T_(3 + 24 * 19 + 12, 31), CellValue(double(4.99f)));
  EXPECT_EQ(T_(747, 30), CellValue("December, 2012"));  // label stays
  EXPECT_TRUE(T_(748, 30).IsEmpty());                   // block dropped
  EXPECT_TRUE(T_(1492, 30).IsEmpty());                  // no later month
}

TEST_F(HourlySheetsTest, SignalWriterOfAnAbsentQuantityWritesNothing) {
  // Not even the column headers appear in columns 32 and 33 when the run lacks the quantity.
  WriteHourlySignalMeans(f.app, f.run, T, kTemperature, 32);
  EXPECT_TRUE(T_(1, 32).IsEmpty());
  EXPECT_TRUE(T_(1, 33).IsEmpty());
}

TEST_F(HourlySheetsTest, SpeedChartsAreStackedAndPointedAtTheirBlocks) {
  WriteHourlyWindSpeeds(f.app, f.run);
  BuildHourlyWindSpeedCharts(f.app, f.run);
  Worksheet& ws = f.Sheet("UhourG");
  EXPECT_EQ(ws.Value(1, 3), CellValue("Mean Wind Speed per hour and per day"));
  ASSERT_EQ(ws.ChartCount(), 3);
  // Each chart is placed 155 points below the one before.
  EXPECT_DOUBLE_EQ(ws.ChartAt(1)->top, 25);
  EXPECT_DOUBLE_EQ(ws.ChartAt(2)->top, 180);
  EXPECT_DOUBLE_EQ(ws.ChartAt(3)->top, 335);
  const Chart& c2 = ws.ChartAt(2)->chart;
  EXPECT_EQ(c2.type, ChartType::Line);
  // Columns AD and AE are 30 and 31, the ones the speed writer fills. The range starts below the
  // label in row 747 and spans all 744 hour rows.
  EXPECT_EQ(c2.series[0].values.Text(), "TempData!$AE$748:$AE$1491");
  EXPECT_EQ(c2.series[0].categories.Text(), "TempData!$AD$748:$AD$1491");
  const Chart& c1 = ws.ChartAt(1)->chart;
  // 11 days of 30 at one record an hour would be 36.7 %; the fixture has 3 records.
  EXPECT_EQ(c1.title.text, "November, 2012    Mean Wind Speed: 6.7m/s Data completeness:0.4%");
  ASSERT_EQ(c1.title.runs.size(), 1u);
  // The month label keeps its own format; the plain weight starts at the first character after the
  // four spaces.
  EXPECT_EQ(c1.title.runs[0].start, std::string("November, 2012    ").size());
  EXPECT_FALSE(c1.title.runs[0].font.bold);
  EXPECT_EQ(c1.GetAxis(AxisKind::Value).maximum, 24);
  EXPECT_TRUE(ws.ColumnHidden(11));
  EXPECT_FALSE(ws.ColumnHidden(10));
  // Printed at a scale with row breaks between the charts (a host ignores row breaks on a sheet
  // fitted to pages): three charts print whole on one page.
  EXPECT_FALSE(ws.page_setup.fit_to_pages_tall.has_value());
  EXPECT_EQ(ws.page_setup.print_area, "A1:I39");
  EXPECT_TRUE(PrintedPageBreaks(ws).empty());
  EXPECT_FALSE(ws.gridlines);
}

TEST_F(HourlySheetsTest, DirectionChartsFollowTheDirectionBlocks) {
  WriteHourlyWindDirections(f.app, f.run);
  BuildHourlyDirectionCharts(f.app, f.run);
  Worksheet& ws = f.Sheet("DIRhourG");
  ASSERT_EQ(ws.ChartCount(), 2);
  // February is the second direction block, so its chart reads rows 748 to 1491; in the speed
  // columns those rows belong to December. The three class series, in columns AT to AV, share the
  // day column AS.
  const Chart& c = ws.ChartAt(2)->chart;
  EXPECT_EQ(c.title.text, "February, 2013");
  ASSERT_EQ(c.SeriesCount(), 3);
  EXPECT_EQ(c.series[1].name, "5<U<10m/s");
  EXPECT_EQ(c.series[2].values.Text(), "TempData!$AV$748:$AV$1491");
  EXPECT_EQ(c.series[0].categories.Text(), "TempData!$AS$748:$AS$1491");
}

TEST_F(HourlySheetsTest, WithoutDirectionAnOldDirectionSheetIsEmptied) {
  WriteHourlyWindDirections(f.app, f.run);
  BuildHourlyDirectionCharts(f.app, f.run);
  ASSERT_GT(f.Sheet("DIRhourG").ChartCount(), 0);
  // The direction sheet is kept but emptied, charts and heading included, whereas a signal sheet
  // is deleted when its quantity is absent.
  f.run.QuantityPresent[kWindDirection] = false;
  BuildHourlyDirectionCharts(f.app, f.run);
  Worksheet& ws = f.Sheet("DIRhourG");
  EXPECT_EQ(ws.ChartCount(), 0);
  EXPECT_TRUE(ws.Value(1, 2).IsEmpty());
}

TEST_F(HourlySheetsTest, SignalChartsOfAPresentAndOfAnAbsentQuantity) {
  f.SetLanguage(true);
  f.run.QuantityPresent[kTemperature] = true;
  f.SetHour(T, 2012, 12, 1, 0, 12.0f, 0);
  f.SetMonth(T, 2012, 12, 1, 12.04f);
  // The 32 names the first of two columns, days in 32 (AF) and means in 33 (AG), and has to be the
  // same in the writer and the chart call.
  WriteHourlySignalMeans(f.app, f.run, T, kTemperature, 32);
  BuildHourlySignalCharts(f.app, f.run, T, kTemperature, "TempG", 32);
  Worksheet& ws = f.Sheet("TempG");
  EXPECT_EQ(ws.Value(1, 3), CellValue("Μέση τιμή Temperature ανά ώρα και ανά ημέρα"));
  ASSERT_EQ(ws.ChartCount(), 1);
  const Chart& c = ws.ChartAt(1)->chart;
  // One record of December's 744 hours is 0.1%. December is the only month with temperature, so it
  // takes the first block, rows 3 to 746.
  EXPECT_EQ(c.title.text, "Δεκέμβριος, 2012 Μέση τιμή: 12.0°C Πληρότητα δεδομένων:0.1%");
  EXPECT_EQ(c.GetAxis(AxisKind::Value).title.text, "Temperature [°C]");
  EXPECT_EQ(c.GetAxis(AxisKind::Category).title.text, "Ημέρα");
  EXPECT_EQ(c.series[0].values.Text(), "TempData!$AG$3:$AG$746");

  f.run.QuantityPresent[kTemperature] = false;
  BuildHourlySignalCharts(f.app, f.run, T, kTemperature, "TempG", 32);
  EXPECT_EQ(f.wb().FindSheet("TempG"), nullptr);
}

TEST_F(HourlySheetsTest, ChartsStopAtTheLastSheetRowAndAMonthlessSheetKeepsItsFirstChart) {
  f.run.SheetRowCount = 1490;  // block 2 would end in row 1491
  WriteHourlyWindSpeeds(f.app, f.run);
  BuildHourlyWindSpeedCharts(f.app, f.run);
  EXPECT_EQ(f.Sheet("UhourG").ChartCount(), 1);
  EXPECT_TRUE(f.Sheet("UhourG").ColumnHidden(11));

  // No temperature block exists to point at, yet the sheet is built: its first chart remains, with
  // an empty title and an empty series.
  f.run.QuantityPresent[kTemperature] = true;  // declared, but without any record
  f.SetLanguage(true);
  BuildHourlyWindSpeedCharts(f.app, f.run);
  BuildHourlySignalCharts(f.app, f.run, T, kTemperature, "TempG", 32);
  Worksheet& ws = f.Sheet("TempG");
  ASSERT_EQ(ws.ChartCount(), 1);
  EXPECT_TRUE(ws.ChartAt(1)->chart.title.text.empty());
  EXPECT_TRUE(ws.ChartAt(1)->chart.series[0].values.IsEmpty());
  const Chart& u = f.Sheet("UhourG").ChartAt(1)->chart;
  // The hours were written before the switch to Greek and not written again. The title keeps the
  // English month in front of Greek text, in line with a month name taken from the label row in
  // TempData.
  EXPECT_EQ(u.title.text, "November, 2012 Μέση ταχύτητα: 6.7m/s Πληρότητα δεδομένων:0.4%");
  EXPECT_EQ(u.GetAxis(AxisKind::Category).title.text, "Day");
}

TEST_F(HourlySheetsTest, ASheetNamedInAnotherLetterCaseIsNotTakenForTheOldSheet) {
  // The fixture's workbook starts with a sheet of this name. It has to go first, because sheet
  // lookup ignores letter case and the two names would collide.
  f.wb().DeleteSheet(*f.wb().FindSheet("UhourG"));
  f.wb().AddWorksheet("uhourg").SetValue(1, 1, "kept");
  WriteHourlyWindSpeeds(f.app, f.run);
  BuildHourlyWindSpeedCharts(f.app, f.run);
  EXPECT_EQ(f.wb().FindWorksheet("uhourg")->Value(1, 1), CellValue("kept"));
  EXPECT_EQ(f.wb().FindWorksheet("UhourG")->name(), "uhourg");
  // The charts are counted on the active sheet, since a lookup of "UhourG" ends at the "uhourg"
  // sheet that had to be left alone.
  EXPECT_EQ(f.app.ActiveWorksheet()->ChartCount(), 3);
}

TEST_F(HourlySheetsTest, ResultSheetIsRecreatedEmpty) {
  f.wb().AddWorksheet("InclhourG").SetValue(1, 1, "old");
  // An existing sheet of that name is replaced, not reused, so its old cell is gone. Here column
  // 13 is still visible and 14 hidden, a wider visible part than on the hourly speed sheet, where
  // 11 is hidden.
  CreateResultSheet(f.app, f.run, "InclhourG");
  Worksheet& ws = f.Sheet("InclhourG");
  EXPECT_TRUE(ws.Value(1, 1).IsEmpty());
  EXPECT_TRUE(ws.ColumnHidden(14));
  EXPECT_FALSE(ws.ColumnHidden(13));
  EXPECT_FALSE(ws.gridlines);
}

}  // namespace
}  // namespace velantis
