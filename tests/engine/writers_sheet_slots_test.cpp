#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "writers/sheet_slots.h"
#include "writers/vane_rotations.h"
#include "writers_sample_run.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::At;
using velantis::engine::testing::SampleRun;

struct RotationCase {
  std::vector<float> directions;
  int clockwise;
  int counterClockwise;
};

TEST(WritersVaneRotations, CountsWholeTurnsOfTheUnwrappedDirection) {
  const RotationCase cases[] = {
      {{0, 90, 180, 270, 0, 90, 180, 270, 0}, 2, 0},          // two turns W-N-E
      {{0, 270, 180, 90, 0, 270}, 0, 1},                       // one turn E-N-W and a bit
      {{0, 90, 180, 270, 0, 270, 180, 90, 0, 270, 180}, 1, 1}, // one turn and back
      {{350, 10, 350, 10}, 0, 0},                              // swinging across north
  };
  for (const RotationCase& c : cases) {
    std::vector<int32_t> times;
    for (size_t i = 0; i < c.directions.size(); ++i) times.push_back(static_cast<int32_t>(600 * i));
    const VaneRotations r = CountVaneRotations(times, c.directions);
    EXPECT_EQ(r.clockwise, c.clockwise);
    EXPECT_EQ(r.counterClockwise, c.counterClockwise);
  }
  // A gap of more than an hour breaks the chain.
  const VaneRotations gap = CountVaneRotations({0, 600, 1200, 9000, 9600, 10200}, {0, 120, 240, 0, 120, 240});
  EXPECT_EQ(gap.clockwise, 0);
}

// One complete year of hourly data at 8 m/s from the east.
SampleRun FullYear(float speed) {
  SampleRun run(4, 3600);
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= DaysInMonth(2013, m); ++d) {
      for (int h = 0; h < 24; ++h) run.Add({At(2013, m, d, h), speed, 90.0f});
    }
  }
  return run;
}

TEST(WritersSheetSlots, MainBlockFirstLastTimesAndProductionFromTheDistribution) {
  SampleRun run = FullYear(8.2f);
  // A flat curve of 100 kW from 4 to 25 m/s.
  run.summary.curveSpeed = {4, 25};
  run.summary.curvePowerKw = {100, 100};
  run.summary.ratedPowerKw = 100;
  std::vector<float>& s = run.settings;
  s[249] = 30;
  FillSheetSlots(run.Build(), s.data(), true);
  EXPECT_EQ(s[48], 0.0f);  // all 12 months complete and seasonal bias removal on
  EXPECT_EQ(s[59], 1.0f);
  EXPECT_EQ(s[47], 1.0f);
  const float first[] = {2013, 1, 1, 0, 0, 0};
  const float last[] = {2013, 12, 31, 23, 0, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(s[187 + i], first[i]);
    EXPECT_EQ(s[193 + i], last[i]);
  }
  EXPECT_NEAR(s[201], 100.0 * kHoursPerYear, 1.0);
  EXPECT_NEAR(s[202], 100.0, 1e-3);
  double months = 0;
  for (int m = 1; m <= 12; ++m) months += s[204 + m];
  EXPECT_NEAR(months, 1.0, 1e-5);
  EXPECT_NEAR(s[205], 31.0 / 365.25, 1e-5);
  EXPECT_NEAR(s[250], 8.2, 1e-4);
  EXPECT_EQ(s[263], 0.0f);  // one occupied bin: no monthly Weibull fit
  EXPECT_EQ(s[38], 0.0f);
  EXPECT_EQ(s[39], 0.0f);
}

TEST(WritersSheetSlots, AllDataBlockWhenSeasonalBiasRemovalIsOffOrMonthsAreMissing) {
  SampleRun full = FullYear(6.0f);
  full.settings[46] = 0;
  FillSheetSlots(full.Build(), full.settings.data(), false);
  EXPECT_EQ(full.settings[48], 1.0f);
  EXPECT_EQ(full.settings[59], 0.0f);

  SampleRun part(4, 3600);
  for (int h = 0; h < 24; ++h) part.Add({At(2013, 1, 1, h), 6.0f, 0.0f});
  FillSheetSlots(part.Build(), part.settings.data(), false);
  EXPECT_EQ(part.settings[48], 1.0f);
}

TEST(WritersSheetSlots, WeibullProductionMatchesTheIntegralOfTheCurve) {
  SampleRun run(4, 3600);
  // Speeds at the 1 m/s bin centres with Weibull (k 2, C 8) bin probabilities, January only.
  const double k = 2, c = 8;
  for (int b = 0; b < 20; ++b) {
    const double p = std::exp(-std::pow(b / c, k)) - std::exp(-std::pow((b + 1) / c, k));
    const int count = static_cast<int>(std::lround(p * 700));
    for (int i = 0; i < count; ++i) run.Add({At(2013, 1, 1 + i / 24, i % 24), static_cast<float>(b + 0.5), 90.0f});
  }
  run.summary.curveSpeed = {0, 30};
  run.summary.curvePowerKw = {0, 30};  // P = U kW: the Weibull AEP is C * Gamma(1.5) * 8766
  // Records were added bin by bin; order them in time for the run.
  SampleRun sorted(4, 3600);
  sorted.summary.curveSpeed = run.summary.curveSpeed;
  sorted.summary.curvePowerKw = run.summary.curvePowerKw;
  const RunData& unsorted = run.Build();
  std::vector<std::pair<int32_t, float>> records;
  for (size_t r = 0; r < unsorted.store->size(); ++r) records.push_back({unsorted.store->time[r], unsorted.derived->speed[r]});
  std::sort(records.begin(), records.end());
  for (const auto& [t, u] : records) sorted.Add({UnpackTime(t), u, 90.0f});
  FillSheetSlots(sorted.Build(), sorted.settings.data(), false);
  const float* s = sorted.settings.data();
  EXPECT_EQ(s[48], 1.0f);
  const double expected = c * std::tgamma(1.5) * kHoursPerYear;
  EXPECT_NEAR(s[203], expected, 0.03 * expected);
  EXPECT_NEAR(s[201], expected, 0.03 * expected);
  EXPECT_NEAR(s[263], 2.0, 0.1);
  EXPECT_NEAR(s[275], 8.0, 0.25);
}

}  // namespace
}  // namespace velantis::engine::writers
