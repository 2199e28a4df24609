// Texts and scale rules of the correlation pictures: equations, subtitles, time texts, the
// time-series range and the radius grid of the ratio pictures.

#include <gtest/gtest.h>

#include "correlation/corr_graphs.h"
#include "results/output_text.h"
#include "support/corr_graph_fixture.h"

namespace velantis::testing {
namespace {

// The third argument is the decimal separator. The sign between the terms is a plus only for an
// intercept above zero, so 0 is written as "- 0.000". A negative slope keeps its own minus sign.
TEST(CorrGraphTexts, LineEquations) {
  EXPECT_EQ(EquationText(2, -0.5, "."), "y = 2.000x - 0.500");
  EXPECT_EQ(EquationText(2, 0.5, "."), "y = 2.000x + 0.500");
  EXPECT_EQ(EquationText(2, 0, "."), "y = 2.000x - 0.000");
  EXPECT_EQ(EquationText(-1.25, 3, ","), "y = -1,250x + 3,000");
}

// The step is in minutes and the text starts with a space. 60 and 90 become 1 and 1.5 hours, while
// 10 and 30 stay in minutes.
TEST(CorrGraphTexts, TimeTexts) {
  EXPECT_EQ(CorrTimeText(10, false), " 10min");
  EXPECT_EQ(CorrTimeText(60, false), " 1h");
  EXPECT_EQ(CorrTimeText(90, false), " 1.5h");
  EXPECT_EQ(CorrTimeText(90, true), " 1.5ωρα");
  EXPECT_EQ(CorrTimeText(30, true), " 30λεπτα");
}

TEST(CorrGraphTexts, ConcurrentSubtitles) {
  CorrGraphFixture f(4);
  CorrelationRun& run = f.run;
  struct Case {
    float step;
    bool greek, cup;
    ScatterKind kind;
    int sector;
    std::string expected;
  };
  // Sector 0 means all directions together, and sector n takes name n - 1: sector 1 uses
  // english[0] and sector 2 uses greek[1].
  const std::string e1 = f.english[0], g2 = f.greek[1];
  // Direction pictures add the speed threshold, which speed pictures leave out. Cup mode drops
  // "(both sites)", and a Greek step of 60 uses a single word for "hourly" instead of a number.
  // The spacing and hyphens differ between the variants and are compared exactly.
  const Case cases[] = {
      {10, false, false, ScatterKind::Speed, 0, " 876  10min data"},
      {60, false, false, ScatterKind::Speed, 0, " 876  1h data"},
      {60, true, false, ScatterKind::Speed, 0, " 876 ωριαία δεδομένα"},
      {90, true, false, ScatterKind::Speed, 0, " 876  1.5ωρα δεδομένα"},
      {10, false, false, ScatterKind::Direction, 0, " 876  10min data with U > 2m/s (both sites)"},
      {10, false, true, ScatterKind::Direction, 0, " 876  10min data with U > 2m/s"},
      {10, true, false, ScatterKind::Direction, 0, " 876  10λεπτα δεδομένα με U > 2m/s  (για κάθε περιοχή)"},
      {60, true, false, ScatterKind::Direction, 2, g2 + " διεύθυνση,  876 ωριαία δεδομένα με U > 2m/s (για κάθε περιοχή)"},
      {10, false, false, ScatterKind::Speed, 1, e1 + " sector,  876  10min-data"},
  };
  for (const Case& c : cases) {
    // Slot 138 holds the time step in minutes. The three settings are assigned for each case
    // because all cases share one run, and a value left over would change the next text.
    run.Settings[138] = c.step;
    run.GreekResults = c.greek;
    run.CupLidarMode = c.cup;
    EXPECT_EQ(ConcurrentSubtitle(run, c.kind, 876, c.sector, f.english, f.greek), c.expected) << c.expected;
  }
  // A threshold below 1 has no zero before the point.
  run.Settings[138] = 10;
  run.GreekResults = false;
  run.CupLidarMode = false;
  run.CalmSpeed = 0.5f;
  EXPECT_EQ(ConcurrentSubtitle(run, ScatterKind::Direction, 0, 0, f.english, f.greek),
            " 0  10min data with U > .5m/s (both sites)");
}

// The range runs from the earlier start to the later end. 14 March 10:30 drops back to midnight of
// that day. The end, 21 April 00:00, moves on to 22 April, so an end already at midnight still
// gains a day.
TEST(CorrGraphTexts, TimeSeriesRangeCoversWholeDays) {
  CorrPeriod p;
  p.RefStart = DateTimeFromParts(2010, 3, 14, 10, 30, 0);
  p.TargetStart = DateTimeFromParts(2010, 3, 20, 0, 0, 0);
  p.RefEnd = DateTimeFromParts(2010, 4, 1, 0, 0, 0);
  p.TargetEnd = DateTimeFromParts(2010, 4, 21, 0, 0, 0);
  double lo = 0, hi = 0;
  TimeSeriesRange(p, lo, hi);
  EXPECT_EQ(lo, DateTimeFromParts(2010, 3, 14, 0, 0, 0));
  EXPECT_EQ(hi, DateTimeFromParts(2010, 4, 22, 0, 0, 0));
}

TEST(CorrGraphTexts, RatioRadiusSteps) {
  struct Case {
    bool ti;
    double range, major, minor;
  };
  // The cases sit close to the limits: for speed ratios 2.6 takes steps of 1 and 0.5, while
  // exactly 2.5 already takes 0.5 and 0.1. Turbulence ratios change between 1.7 and 1.8 instead,
  // so the two kinds must not share one table.
  const Case cases[] = {{false, 2.6, 1, 0.5}, {false, 2.5, 0.5, 0.1}, {false, 1.0, 0.5, 0.1}, {false, 0.7, 0.2, 0.1},
                        {false, 0.3, 0.1, 0.02}, {true, 2.1, 1, 0.5},   {true, 1.8, 1, 0.5},   {true, 1.7, 0.5, 0.1},
                        {true, 0.4, 0.2, 0.1}};
  for (const Case& c : cases) {
    double major = 0, minor = 0;
    RatioRadiusSteps(c.ti, c.range, major, minor);
    EXPECT_EQ(major, c.major) << c.ti << " " << c.range;
    EXPECT_EQ(minor, c.minor) << c.ti << " " << c.range;
  }
}

}  // namespace
}  // namespace velantis::testing
