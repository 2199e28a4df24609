#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data_parser.h"
#include "run_log.h"
#include "ti_detrending.h"
#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

TEST(TiDetrending, TheTrendVarianceIsRemovedOnlyWhenSmallerThanTheVariance) {
  struct Case {
    double sigma, trend, expected;
  } cases[] = {
      {1.0, 0.0, 1.0},
      {1.0, 0.6 * std::sqrt(12.0), 0.8},  // 1 - 0.36 = 0.64
      {0.5, -1.0, std::sqrt(0.25 - 1.0 / 12)},
      {0.5, 3.0, 0.5},  // the trend would remove more than the whole variance: kept
  };
  for (const Case& c : cases) EXPECT_NEAR(DetrendedSdv(c.sigma, c.trend), c.expected, 1e-12) << c.sigma << " " << c.trend;
}

StagedRecords Staged(const std::vector<int64_t>& times) {
  StagedRecords r;
  r.time = times;
  r.file.assign(times.size(), 1);
  for (size_t i = 0; i < times.size(); ++i) r.line.push_back(static_cast<int32_t>(i + 1));
  return r;
}

TEST(TiDetrending, NeighbouringMeansGiveTheTrendAndAGapLeavesTheSdv) {
  // Records 0..3 one step apart on a ramp of 0.6 m/s per step, then record 4 alone after a gap.
  const StagedRecords r = Staged({0, 600, 1200, 1800, 6000});
  const std::vector<float> u{5.0f, 5.6f, 6.2f, 6.8f, 9.0f};
  std::vector<float> sd{0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  RunLog log;
  EXPECT_EQ(DetrendSpeedSdvs(r, u, sd, 1, 600, 0.06, log), 4);
  const double ramp = std::sqrt(0.25 - 0.36 / 12);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(sd[static_cast<size_t>(k)], ramp, 1e-5) << k;
  EXPECT_EQ(sd[4], 0.5f);
  EXPECT_NE(log.Text().find("speed SDV detrended  file 1  line 2"), std::string::npos);
}

// One anemometer with an SDV of 1 m/s on a triangle of speeds (5..15 m/s, 1 m/s per step).
std::string TriangleMast(int records) {
  std::string s;
  for (int k = 0; k < records; ++k) {
    const int phase = k % 20;
    const double u = 5 + (phase <= 10 ? phase : 20 - phase);
    s += StepStamp(k) + " " + std::to_string(u) + " " + std::to_string((k * 7) % 360) + " 1.0\n";
  }
  return s;
}

TEST(TiDetrending, VeskDetrendsTheSdvsWhenAskedTo) {
  MastSpec spec;
  spec.columns[1] = {{3}};
  spec.columns[2] = {{4}};
  spec.columns[3] = {{5}};
  const int n = 201;
  for (const float enable : {0.0f, 1.0f}) {
    WorkFolder folder;
    auto settings = DefaultSettings();
    settings[359] = enable;
    const VeskResult r = RunVesk(folder, spec, {folder.Write("m.txt", TriangleMast(n))}, settings);
    ASSERT_EQ(r.code, 0);
    const float meanSdv = r.Overall(3, 1, 1);
    if (enable == 0) {
      EXPECT_NEAR(meanSdv, 1.0, 1e-6);
      EXPECT_EQ(folder.Read("Velantis.log").find("detrended"), std::string::npos);
    } else {
      // Peaks and inner troughs (central difference 0) keep their SDV: 10 peaks and 9 troughs.
      const double expected = (19 + (n - 19) * std::sqrt(11.0 / 12)) / n;
      EXPECT_NEAR(meanSdv, expected, 1e-5);
      EXPECT_NE(folder.Read("Velantis.log").find("182 speed SDVs detrended"), std::string::npos);
      EXPECT_EQ(r.settings[3], 0);  // a correction, not an error
    }
  }
}

}  // namespace
}  // namespace velantis::engine::testing
