#include <gtest/gtest.h>

#include <cmath>

#include "host/model/chart.h"
#include "host/model/worksheet.h"
#include "host/text/vb_date.h"
#include "sheets/time_pattern_sheets.h"
#include "support/time_pattern_fixture.h"

namespace velantis {
namespace {

using testing::TimePatternFixture;
using testing::time_pattern_slots::S;
using testing::time_pattern_slots::D;
using testing::time_pattern_slots::G;
using testing::time_pattern_slots::P;

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Eight sectors of 45 degrees: sector 1 from 337.5 to 22.5.
    f.run.SectorCount = 8;
    f.run.SectorEdges[1] = 337.5f;
    for (int k = 2; k <= 8; ++k) f.run.SectorEdges[std::size_t(k)] = 22.5f + 45.0f * float(k - 2);
    f.run.SectorEdges[9] = 337.5f;
    const char* en[9] = {"", " N ", " NE", " E ", " SE", " S ", " SW", " W ", " NW"};
    const char* gr[9] = {"", " Β ", " ΒΑ", " Α ", " ΝΑ", " Ν ", " ΝΔ", " Δ ", " ΒΔ"};
    for (int k = 1; k <= 8; ++k) {
      f.run.SectorLabelsEn[std::size_t(k)] = en[k];
      f.run.SectorLabelsGr[std::size_t(k)] = gr[k];
    }
  }
  CellValue T_(int row, int col) { return f.TempData().Value(row, col); }
  TimePatternFixture f;
};

TEST_F(HistoryTest, DailyRowsCountCalendarDatesAndWriteDirectionsOnlyWithDirectionRecords) {
  f.run.TimeStepSeconds = 600;
  // 23:50 on 30 Dec 2012 to 00:10 on 1 Jan 2013: three dates across the year end.
  f.SetPeriod(DateSerial(2012, 12, 30) + 23.0 / 24 + 50.0 / 1440,
              DateSerial(2013, 1, 1) + 10.0 / 1440);
  // 30 Dec: speed and 72 direction records with a mean of 350 degrees (sector 1).
  f.run.DailyCount(S, 1, 30, 12, 2012) = 144;
  f.SetDay(S, 2012, 12, 30, 1, 6.5f);
  f.SetDay(S, 2012, 12, 30, 3, 1.0f);
  f.SetDay(S, 2012, 12, 30, 4, 12.0f);
  f.run.DailyCount(D, 1, 30, 12, 2012) = 72;
  f.SetDay(D, 2012, 12, 30, 1, 350.0f);
  f.SetDay(D, 2012, 12, 30, 3, 10.0f);
  f.SetDay(D, 2012, 12, 30, 4, 359.0f);
  // 31 Dec: speed but no direction record. 1 Jan: no speed record.
  f.run.DailyCount(S, 1, 31, 12, 2012) = 10;
  f.SetDay(S, 2012, 12, 31, 1, 3.0f);
  f.run.DailyCount(D, 1, 1, 1, 2013) = 5;
  // The template's daily mean series: a year of rows.
  Series& mean = f.Sheet("TimeCharts").FindChart("DayChart")->chart.series.at(0);
  mean.categories = *SeriesSource::Parse("=TempData!$F$2:$F$367");
  mean.values = *SeriesSource::Parse("=TempData!$G$2:$G$367");

  BuildDailyHistory(f.app, f.run);
  EXPECT_EQ(T_(1, 6), CellValue("Date"));
  EXPECT_EQ(T_(1, 8), CellValue("Daily Min (10min data)"));
  EXPECT_EQ(T_(1, 9), CellValue("Daily Max (10min data)"));
  EXPECT_EQ(T_(1, 100), CellValue("Date"));
  EXPECT_EQ(T_(1, 104), CellValue("Max Gust of day"));
  EXPECT_EQ(T_(2, 6), CellValue(DateSerial(2012, 12, 30)));
  EXPECT_EQ(T_(4, 6), CellValue(DateSerial(2013, 1, 1)));
  EXPECT_EQ(T_(4, 100), CellValue(DateSerial(2013, 1, 1)));
  EXPECT_TRUE(T_(5, 6).IsEmpty());
  EXPECT_EQ(T_(2, 7), CellValue(6.5));
  EXPECT_EQ(T_(2, 9), CellValue(12.0));
  EXPECT_EQ(T_(2, 103), CellValue(12.0));
  EXPECT_TRUE(T_(2, 36).IsEmpty());  // no gust declared
  EXPECT_EQ(T_(2, 105), CellValue(" N "));
  EXPECT_EQ(T_(2, 106), CellValue(350.0));
  EXPECT_EQ(T_(2, 109), CellValue(50.0));
  // A day without direction records: no sector, no 0 degrees; completeness 0.
  EXPECT_EQ(T_(3, 7), CellValue(3.0));
  for (int c = 105; c <= 108; ++c) EXPECT_TRUE(T_(3, c).IsEmpty()) << c;
  EXPECT_EQ(T_(3, 109), CellValue(0.0));
  // A day without speed records: its date only.
  for (int c : {7, 8, 9, 101, 105, 109}) EXPECT_TRUE(T_(4, c).IsEmpty()) << c;
  const Chart& day = f.Sheet("TimeCharts").FindChart("DayChart")->chart;
  EXPECT_EQ(day.title.text, "Variation of the wind speed per day");
  EXPECT_EQ(day.GetAxis(AxisKind::Value).title.text, "Wind speed (m/s)");
  // The chart plots the three days of the period, no more.
  EXPECT_EQ(day.series.at(0).categories.Text(), "TempData!$F$2:$F$4");
  EXPECT_EQ(day.series.at(0).values.Text(), "TempData!$G$2:$G$4");
}

// A period of two years: the day chart's series (a year of rows in the template) are pointed
// at every day row, from row 2 to the row of the last date.
TEST_F(HistoryTest, DayChartPlotsEveryDayOfALongerPeriod) {
  f.run.TimeStepSeconds = 600;
  f.SetPeriod(DateSerial(2012, 3, 1) + 0.5, DateSerial(2014, 2, 28) + 0.9);
  Chart& day = f.Sheet("TimeCharts").FindChart("DayChart")->chart;
  day.series.clear();
  for (int k = 0; k < 3; ++k) {
    day.AddSeries("Daily", "=TempData!$" + std::string(1, char('G' + k)) + "$2:$" + std::string(1, char('G' + k)) +
                               "$367",
                  "=TempData!$F$2:$F$367");
  }
  BuildDailyHistory(f.app, f.run);
  // 1 March 2012 to 1 March 2014 is 730 days (29 February 2012 lies before it): the last date
  // has offset 729 and row 731.
  const int lastRow = 2 + 729;
  EXPECT_EQ(T_(lastRow, 6), CellValue(DateSerial(2014, 2, 28)));
  EXPECT_TRUE(T_(lastRow + 1, 6).IsEmpty());
  ASSERT_EQ(day.series.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    const Series& s = day.series[std::size_t(k)];
    ASSERT_TRUE(s.values.ref && s.categories.ref);
    EXPECT_EQ(s.values.ref->range, RangeRef::Block(2, 7 + k, lastRow, 7 + k)) << k;
    EXPECT_EQ(s.categories.ref->range, RangeRef::Block(2, 6, lastRow, 6)) << k;
  }
}

// The day axis is a time scale of days with a handful of labels whatever the period, each in a
// form short enough for its room: every day's "dd/mm/yyyy" of a year runs together into one
// unreadable string. A category axis leaves the spacing to the program that draws it, which
// steps the months unevenly and draws a tick mark for every day; on a time scale the labels and
// tick marks stand a whole number of days or months apart.
TEST_F(HistoryTest, DayAxisLabelsFitTheAxis) {
  struct Case {
    double first, last;
    int days;
    const char* format;
    TimeUnit unit;
  };
  const Case cases[] = {
      {DateSerial(2013, 5, 1), DateSerial(2013, 5, 1) + 0.9, 1, "dd/mm", TimeUnit::Days},
      {DateSerial(2013, 5, 1), DateSerial(2013, 5, 20) + 0.9, 20, "dd/mm", TimeUnit::Days},
      {DateSerial(2013, 1, 1), DateSerial(2013, 12, 31) + 0.9, 365, "mmm yy", TimeUnit::Months},
      {DateSerial(2012, 8, 17), DateSerial(2013, 3, 2) + 0.9, 198, "mmm yy", TimeUnit::Months},
      {DateSerial(2010, 1, 1), DateSerial(2013, 12, 31) + 0.9, 1461, "mmm yy", TimeUnit::Months},
      {DateSerial(1990, 6, 29), DateSerial(2013, 12, 31) + 0.9, 8587, "mmm yy", TimeUnit::Months},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    TimePatternFixture g;
    g.run.TimeStepSeconds = 600;
    g.SetPeriod(c.first, c.last);
    BuildDailyHistory(g.app, g.run);
    const Axis& axis = g.Sheet("TimeCharts").FindChart("DayChart")->chart.GetAxis(AxisKind::Category);
    EXPECT_EQ(axis.number_format, c.format);
    EXPECT_EQ(axis.category_type, CategoryType::Time);
    EXPECT_EQ(axis.base_unit, TimeUnit::Days);
    EXPECT_EQ(axis.major_unit_scale, c.unit);
    EXPECT_EQ(axis.major_tick_mark, TickMark::Outside);
    EXPECT_EQ(axis.minor_tick_mark, TickMark::None);
    ASSERT_TRUE(axis.major_unit.has_value());
    const double every = *axis.major_unit;
    EXPECT_EQ(every, std::floor(every)) << "a whole number of units";
    ASSERT_GE(every, 1);
    const double span = c.unit == TimeUnit::Days ? c.days - 1 : (c.days - 1) / (365.2425 / 12);
    const int labels = int(span / every) + 1;
    EXPECT_LE(labels, 8);
    if (c.days > 2) {
      EXPECT_GE(labels, 3);
    }
  }
}

TEST_F(HistoryTest, DailyHistoryInGreekWithGust) {
  f.SetLanguage(true);
  f.run.QuantityPresent[kGust] = true;
  f.SetPeriod(DateSerial(2013, 3, 1), DateSerial(2013, 3, 1) + 0.5);
  f.run.DailyCount(S, 1, 1, 3, 2013) = 12;
  f.run.DailyCount(D, 1, 1, 3, 2013) = 12;
  f.SetDay(D, 2013, 3, 1, 1, 180.0f);
  f.SetDay(G, 2013, 3, 1, 4, 21.5f);
  BuildDailyHistory(f.app, f.run);
  EXPECT_EQ(T_(1, 8), CellValue("Ελάχιστο"));
  EXPECT_EQ(T_(1, 9), CellValue("Μέγιστη ταχύτητα 60λεπτου ημέρας"));
  EXPECT_EQ(T_(1, 107), CellValue("Ελάχιστo διεύθυνσης ημέρας"));
  EXPECT_EQ(T_(2, 36), CellValue(21.5));
  EXPECT_EQ(T_(2, 104), CellValue(21.5));
  EXPECT_EQ(T_(2, 105), CellValue(" Ν "));
  EXPECT_EQ(T_(2, 109), CellValue(50.0));
  EXPECT_TRUE(T_(3, 6).IsEmpty());
}

TEST_F(HistoryTest, MonthlyAndYearlyRowsCoverEveryPeriodAcrossTheYearEnd) {
  f.run.TimeStepSeconds = 600;
  f.SetPeriod(DateSerial(2004, 11, 15), DateSerial(2005, 2, 10));
  f.SetMonthCount(S, 2004, 11, 2160);  // half of November
  f.SetMonth(S, 2004, 11, 1, 6.0f);
  f.SetMonth(S, 2004, 11, 4, 19.0f);
  f.SetMonth(P, 2004, 11, 5, 123456.0f);
  f.SetMonthCount(S, 2005, 2, 4032);  // all of February 2005 (28 days)
  f.run.YearlyCount(S, 1, 2004) = 8784;
  f.run.YearlyStats(S, 1, 1, 2005) = 7.5f;
  f.run.PowerCurveName = "";

  BuildMonthlyHistoryPerYear(f.app, f.run);
  EXPECT_EQ(T_(1, 57), CellValue("Date"));
  EXPECT_EQ(T_(1, 60), CellValue("Max 10min value"));
  EXPECT_EQ(T_(1, 61), CellValue("Max Gust of month"));
  EXPECT_EQ(T_(1, 110), CellValue("Expected WT production () per month"));
  EXPECT_EQ(T_(2, 57), CellValue(DateSerial(2004, 11, 1)));
  EXPECT_EQ(T_(3, 57), CellValue(DateSerial(2004, 12, 1)));
  EXPECT_EQ(T_(4, 57), CellValue(DateSerial(2005, 1, 1)));
  EXPECT_EQ(T_(5, 57), CellValue(DateSerial(2005, 2, 1)));
  EXPECT_TRUE(T_(6, 57).IsEmpty());
  EXPECT_EQ(T_(2, 58), CellValue(6.0));
  EXPECT_EQ(T_(2, 59), CellValue(0.5));
  EXPECT_EQ(T_(2, 60), CellValue(19.0));
  EXPECT_TRUE(T_(2, 61).IsEmpty());
  EXPECT_EQ(T_(2, 110), CellValue(123456.0));
  EXPECT_EQ(T_(3, 59), CellValue(0.0));  // a month without records keeps its row
  EXPECT_EQ(T_(5, 59), CellValue(1.0));

  BuildYearlyHistory(f.app, f.run);
  EXPECT_EQ(T_(1, 63), CellValue("Yearly Mean"));
  EXPECT_EQ(T_(1, 66), CellValue("Max Gust of year"));
  EXPECT_EQ(T_(2, 62), CellValue(DateSerial(2004, 1, 1)));
  EXPECT_EQ(T_(3, 62), CellValue(DateSerial(2005, 1, 1)));
  EXPECT_TRUE(T_(4, 62).IsEmpty());
  EXPECT_EQ(T_(2, 64), CellValue(8784.0 / (366 * 144.0)));
  EXPECT_EQ(T_(3, 63), CellValue(7.5));
}

TEST_F(HistoryTest, GreekHistoryHeaders) {
  f.SetLanguage(true);
  f.run.QuantityPresent[kGust] = true;
  f.SetPeriod(DateSerial(2013, 1, 1), DateSerial(2013, 1, 2));
  f.SetMonth(G, 2013, 1, 4, 30.0f);
  BuildMonthlyHistoryPerYear(f.app, f.run);
  BuildYearlyHistory(f.app, f.run);
  EXPECT_EQ(T_(1, 59), CellValue("Πληρότητα %"));
  EXPECT_EQ(T_(1, 60), CellValue("Μέγιστη ταχύτητα 60λεπτου μήνα"));
  EXPECT_EQ(T_(1, 65), CellValue("Μέγιστη ταχύτητα 60λεπτου έτους"));
  EXPECT_EQ(T_(1, 110), CellValue("Αναμενόμενη παραγωγή Α/Γ (V90) ανά μήνα"));
  EXPECT_EQ(T_(2, 61), CellValue(30.0));
}

}  // namespace
}  // namespace velantis
