// The daily correlation: periods read from belvanne.txt, the picture's axes and the table on the
// Belvanne sheet.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/model/range.h"
#include "results/output_text.h"
#include "support/corr_graph_fixture.h"

namespace velantis::testing {
namespace {

// Brace lists in the tests fill this by position, so the time shift in minutes comes first and the
// coefficient second.
struct Period {
  float shift, corr;
};

// Each period gets the next day of March 2010 at midnight, so the list position gives the date:
// the second entry is 2 March. Speeds and directions are the same for all periods, and more than
// 31 entries would produce impossible dates.
void WriteDaily(const CorrGraphFixture& f, const std::vector<Period>& periods) {
  std::string text = std::string(kDailyHeader) + "\r\n";
  int day = 1;
  for (const Period& p : periods) {
    char time[32];
    std::snprintf(time, sizeof time, "%02d/03/2010 00:00", day++);
    text += DailyLine(6.25f, 200.5f, 5.5f, 210, p.shift, p.corr, time) + "\r\n";
  }
  f.folder.WriteFile("belvanne.txt", text);
}

TEST(CorrGraphDaily, TableCellsBelowThePictureRow) {
  CorrGraphFixture f;
  f.run.CupLidarMode = true;
  WriteDaily(f, {{-30, 0.42f}, {60, 0.97f}, {0, 0.8f}});
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  DrawDailyCorrelation(c);
  Worksheet& ws = *f.sheet;
  // Row t holds the table's title, t + 1 the headings and t + 2 the first period. The checks on t
  // + 3 therefore read the second period (60, 0.97), and t + 5 is the first row after the three
  // periods.
  const int t = 3019;
  EXPECT_EQ(ws.Value(t, 3), CellValue("Corresponding Table of the above graph"));
  EXPECT_EQ(ws.Value(t, 6), CellValue("( day-averaged values )"));
  const char* headings[] = {"Date", "CorrCoeff", "TimeShift", "Uave_Cup", "Uave_Lidar", "DIRave_Vane", "DIRave_Lidar"};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(ws.Value(t + 1, 3 + k), CellValue(headings[k])) << k;
  EXPECT_EQ(ws.Value(t + 3, 3), CellValue(DateTimeFromParts(2010, 3, 2, 0, 0, 0)));
  // The coefficient travels as a float, so the expected value is widened from 0.97f; the double
  // 0.97 is a different number and would not compare equal.
  EXPECT_EQ(ws.Value(t + 3, 4), CellValue(double(0.97f)));
  EXPECT_EQ(ws.Value(t + 3, 5), CellValue(60.0));
  // The text line gives speed and direction site by site, whereas the table puts both speeds
  // before both directions. Four different values (6.25, 5.5, 200.5, 210) make a swapped column
  // fail.
  EXPECT_EQ(ws.Value(t + 3, 6), CellValue(6.25));
  EXPECT_EQ(ws.Value(t + 3, 7), CellValue(5.5));
  EXPECT_EQ(ws.Value(t + 3, 8), CellValue(200.5));
  EXPECT_EQ(ws.Value(t + 3, 9), CellValue(210.0));
  EXPECT_TRUE(ws.Value(t + 5, 3).IsEmpty());
  EXPECT_EQ(ws.Cells(t + 2, 3).NumberFormat(), "yyyy-mm-dd");
  EXPECT_EQ(ws.Cells(t + 4, 4).NumberFormat(), "0.000");
  EXPECT_EQ(ws.Cells(t + 4, 7).NumberFormat(), "0.00");
  EXPECT_EQ(ws.Cells(t + 4, 9).NumberFormat(), "0.0");
  EXPECT_EQ(ws.Style(t + 1, 5).alignment.horizontal, HAlign::Center);

  // Coefficients 0.42 to 0.97: 0.2 to 1; shifts -30 to 60 at 10 minutes: -50 to 80, r = 13.
  const XyGraph& g = c.form.Pesgo1;
  EXPECT_NEAR(g.y_scale.minimum, 0.2, 1e-9);
  EXPECT_EQ(g.y_scale.maximum, 1);
  EXPECT_FALSE(g.y_scale.manual_grid);
  // The limits lie 20 beyond the extreme shifts: -30 - 20 = -50 and 60 + 20 = 80. The r of the
  // note above is that span in tick steps, 130 / 10 = 13.
  EXPECT_EQ(g.right_y_scale.minimum, -50);
  EXPECT_EQ(g.right_y_scale.maximum, 80);
  EXPECT_EQ(g.right_y_scale.grid_step, 60);
  EXPECT_EQ(g.right_y_scale.tick_step, 10);
  EXPECT_EQ(g.Points(), 3);
  // Subset 1 carries the time shifts, which the right axis scales; the periods keep their file
  // order.
  EXPECT_FLOAT_EQ(g.Y(1, 0), -30);
  EXPECT_EQ(g.X(0, 2), static_cast<float>(DateTimeFromParts(2010, 3, 3, 0, 0, 0)));
  EXPECT_EQ(g.title, "Corr.coefficient of wind speed per day");
  EXPECT_EQ(g.subtitle, "Conditions for both Mast-Lidar (day-averaged): U > 2m/s and data availability >80%");
  EXPECT_TRUE(f.Exists("DailyCorrel.png"));
}

TEST(CorrGraphDaily, ASinglePeriodGetsFixedMarginsAndGrids) {
  CorrGraphFixture f;
  f.run.GreekResults = true;
  WriteDaily(f, {{5, 0.95f}});
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  DrawDailyCorrelation(c);
  const XyGraph& g = c.form.Pesgo1;
  // One coefficient has no spread to scale by, so the axis starts 0.1 below it. The tolerance is
  // wider than in the test above because 0.95f is already about 1.2e-8 away from 0.95.
  EXPECT_NEAR(g.y_scale.minimum, 0.85, 1e-6);
  EXPECT_EQ(g.y_scale.maximum, 1);
  EXPECT_TRUE(g.y_scale.manual_grid);
  EXPECT_EQ(g.y_scale.grid_step, 0.05);
  // The single shift of 5 gets 20 on either side, so the axis keeps a usable height of 40.
  EXPECT_EQ(g.right_y_scale.minimum, -15);
  EXPECT_EQ(g.right_y_scale.maximum, 25);
  EXPECT_EQ(g.right_y_scale.grid_step, 10);
  EXPECT_EQ(g.right_y_scale.tick_step, 10);
  EXPECT_EQ(g.title, "Ημερήσια μεταβολή του συντελεστή συσχέτισης ταχυτήτων");
  // Column 6 is headed "Uave_Ref" here and "Uave_Cup" in the first test, because CupLidarMode is
  // not set; the Greek setting changes the picture's title but not this heading.
  EXPECT_EQ(f.sheet->Value(3020, 6), CellValue("Uave_Ref")) << "the table stays in English";
}

TEST(CorrGraphDaily, WideTimeShiftsDropTheRightGrid) {
  CorrGraphFixture f;
  // The shifts span 700 minutes, against 90 in the first test, where a fixed grid step is still
  // expected.
  WriteDaily(f, {{-300, 0.5f}, {400, 0.6f}});
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  DrawDailyCorrelation(c);
  EXPECT_FALSE(c.form.Pesgo1.right_y_scale.manual_grid);
}

// The argument is a number of hours. Lengths without a word of their own are divided by 24, so 36
// gives 1.5, and that form starts with a space and ends in "days".
TEST(CorrGraphDaily, PeriodWords) {
  EXPECT_EQ(DailyPeriodWord(24), "day");
  EXPECT_EQ(DailyPeriodWord(72), "3day");
  EXPECT_EQ(DailyPeriodWord(168), "week");
  EXPECT_EQ(DailyPeriodWord(720), "month");
  EXPECT_EQ(DailyPeriodWord(48), " 2days");
  EXPECT_EQ(DailyPeriodWord(36), " 1.5days");
}

TEST(CorrGraphDaily, FieldsAreReadFromTheirColumns) {
  TempFolder dir;
  const std::string line = DailyLine(7.5f, 12.25f, 8, 350, -10, -0.125f, "31/12/2011 23:50");
  // The header ends in a lone CR and the record in CR LF, so the reader has to accept both. The
  // expected size of 1 also shows that the header is skipped and that the final line end adds no
  // empty period.
  dir.WriteFile("belvanne.txt", std::string("header\r") + line + "\r\n");
  const std::vector<DailyPeriod> p = ReadDailyPeriods(dir / "belvanne.txt");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].RefSpeed, 7.5f);
  EXPECT_EQ(p[0].TargetDirection, 350.0f);
  EXPECT_EQ(p[0].TimeShift, -10.0f);
  EXPECT_EQ(p[0].CorrCoeff, -0.125f);
  // 31/12 can only be read day first, so a reader that swapped day and month would fail here.
  EXPECT_DOUBLE_EQ(p[0].Time, DateTimeFromParts(2011, 12, 31, 23, 50, 0));
  // A missing file yields an empty list, not an exception.
  EXPECT_TRUE(ReadDailyPeriods(dir / "missing.txt").empty());
}

}  // namespace
}  // namespace velantis::testing
