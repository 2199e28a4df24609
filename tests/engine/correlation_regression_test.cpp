#include <gtest/gtest.h>

#include <cmath>

#include "correlation/corr_statistics.h"
#include "correlation_harness.h"

namespace velantis::engine::correlation::testing {
namespace {

// A wind-like speed series without a trend: two slow waves and a hash noise.
float Wind(size_t i) {
  const double x = static_cast<double>(i);
  const uint32_t h = static_cast<uint32_t>(i * 2654435761u) >> 8;
  return static_cast<float>(10 + 4 * std::sin(x / 37.0) + 3 * std::sin(x / 11.3) + (h % 1000) / 500.0 - 1);
}
float Turning(size_t i) { return static_cast<float>(std::fmod(i * 7.3 + 40 * std::sin(i / 50.0) + 720, 360.0)); }

struct LinearCase {
  int form;
  float a, b;
  float slope, offset;  // expected; NaN: the ratio of the means
};

class CorrelationLinear : public ::testing::TestWithParam<LinearCase> {};

TEST_P(CorrelationLinear, TargetFromReferenceGivesTheLineOfTheForm) {
  const LinearCase c = GetParam();
  CorrelationBench bench;
  const int32_t start = Packed(2021, 3, 1);
  const size_t n = 2000;
  bench.WriteBinary("ref.bin", MakeSeries({start, 600, n, Wind, Turning, {}, {}}));
  bench.WriteBinary("target.bin", MakeSeries({start, 600, n, [&](size_t i) { return c.a * Wind(i) + c.b; },
                                              [](size_t i) { return static_cast<float>(std::fmod(Turning(i) + 10, 360.0)); }, {}, {}}));
  bench.form = c.form;
  CorrCall call = bench.Run();
  ASSERT_EQ(call.code, 0);
  double sx = 0, sy = 0;
  for (size_t i = 0; i < n; ++i) sx += Wind(i), sy += c.a * Wind(i) + c.b;
  const double expectedSlope = std::isnan(c.slope) ? sy / sx : c.slope;
  EXPECT_EQ(call.Result(6, 0, 0, 0), static_cast<float>(n));
  EXPECT_NEAR(call.Result(0, 0, 0, 0), sx / n, 1e-3);
  EXPECT_NEAR(call.Result(1, 0, 0, 0), sy / n, 1e-3);
  EXPECT_NEAR(call.Result(2, 0, 0, 0), 1.0, 1e-5);
  EXPECT_NEAR(call.Result(3, 0, 0, 0), expectedSlope, 1e-4);
  EXPECT_NEAR(call.Result(4, 0, 0, 0), c.offset, 1e-3);
  if (c.form != 3) {
    EXPECT_NEAR(call.Result(5, 0, 0, 0), 1.0, 1e-5);
  }
  // Every filled speed bin of every sector holds the same line for the exact forms.
  if (c.form == 1 || c.b == 0) {
    int filled = 0;
    for (int s = 0; s <= 8; ++s)
      for (int j = 1; j <= 20; ++j)
        if (call.Result(3, 0, j, s) != kNoValue) {
          ++filled;
          EXPECT_NEAR(call.Result(3, 0, j, s), c.a, 2e-3) << "sector " << s << " bin " << j;
        }
    EXPECT_GT(filled, 20);
  }
  // The target's directions turn 10 degrees: per sector the mean directions differ by 10.
  for (int s = 1; s <= 8; ++s) {
    if (call.Result(6, 1, 0, s) == kNoValue) continue;
    const double d = std::fmod(call.Result(1, 1, 0, s) - call.Result(0, 1, 0, s) + 540.0, 360.0) - 180.0;
    EXPECT_NEAR(d, 10.0, 0.01) << "sector " << s;
  }
  // The prediction by an exact line has no error; the ratio method misses the offset.
  if (c.form == 1 || c.b == 0) {
    EXPECT_NEAR(call.S(149), 0.0, 1e-3);
    EXPECT_NEAR(call.S(150), 0.0, 1e-3);
  } else {
    EXPECT_GT(call.S(150), 0.01f);
    EXPECT_NEAR(call.S(149), 0.0, 1e-3);  // the ratio of the means keeps the mean
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, CorrelationLinear,
                         ::testing::Values(LinearCase{1, 1.2f, 0.5f, 1.2f, 0.5f},   // least squares
                                           LinearCase{1, 0.8f, -0.3f, 0.8f, -0.3f},
                                           LinearCase{2, 1.2f, 0.0f, 1.2f, 0.0f},   // through the origin
                                           LinearCase{3, 1.2f, 0.5f, NAN, 0.0f}));  // ratio of the means

TEST(CorrelationTables, MainSectorsQuarterFlagsAndTheMainToMainCell) {
  CorrelationBench bench;
  const int32_t start = Packed(2021, 1, 1);
  const size_t n = 1200;
  // Reference mostly from the east (sector 3 of 8) and some from the north (sector 1); the
  // target from the south (sector 5) except that its north records spread over the whole circle.
  const auto refDir = [](size_t i) { return i % 4 == 0 ? static_cast<float>((i * 3) % 40 + 340) : 90.0f; };
  const auto targetDir = [](size_t i) { return i % 4 == 0 ? static_cast<float>((i * 37) % 360) : 180.0f; };
  bench.WriteBinary("ref.bin", MakeSeries({start, 600, n, Wind, [&](size_t i) { return std::fmod(refDir(i), 360.0f); }, {}, {}}));
  bench.WriteBinary("target.bin", MakeSeries({start, 600, n, [](size_t i) { return Wind(i) * 0.9f; }, targetDir, {}, {}}));
  CorrCall call = bench.Run();
  ASSERT_EQ(call.code, 0);
  EXPECT_EQ(call.S(127), 3.0f);
  EXPECT_EQ(call.S(128), 5.0f);
  EXPECT_EQ(call.quarterFlags[0], 0);        // reference, sector 1: north-west and north-east only
  EXPECT_EQ(call.quarterFlags[64 + 0], 1);   // target directions of sector 1 cover all quarters
  EXPECT_EQ(call.quarterFlags[2], 0);
  EXPECT_EQ(call.Result(6, 0, 0, 9), static_cast<float>(n * 3 / 4));  // sector 3 to sector 5
  EXPECT_EQ(call.Result(6, 0, 0, 3), static_cast<float>(n * 3 / 4));
  EXPECT_EQ(call.Result(6, 0, 0, 1), static_cast<float>(n / 4));
  EXPECT_EQ(call.Result(6, 0, 0, 2), kNoValue);  // no data
  EXPECT_NEAR(call.values1[2], 0.9, 1e-4);        // speed-up ratio of sector 3
  EXPECT_NEAR(call.values2[2], 0.75, 1e-6);       // its share of the concurrent records
  EXPECT_EQ(call.S(129), 3.0f);
  EXPECT_NEAR(call.S(131), 0.75, 1e-6);
}

TEST(CorrelationTables, CellsBelowTheMinimumHoursKeepOnlyTheirCount) {
  CorrelationBench bench;
  const int32_t start = Packed(2021, 1, 1);
  // Ten records: eight at 5.5 m/s (bin 6) and two at 9.5 m/s (bin 10); 10-minute records.
  const auto speed = [](size_t i) { return i < 8 ? 5.5f + 0.01f * static_cast<float>(i) : 9.5f + 0.01f * static_cast<float>(i); };
  bench.WriteBinary("ref.bin", MakeSeries({start, 600, 10, speed, {}, {}, {}}));
  bench.WriteBinary("target.bin", MakeSeries({start, 600, 10, [&](size_t i) { return 2 * speed(i); }, {}, {}, {}}));
  bench.minHours = 1;  // 6 records of 10 minutes
  CorrCall call = bench.Run();
  ASSERT_EQ(call.code, 0);
  EXPECT_EQ(call.Result(6, 0, 6, 0), 8.0f);
  EXPECT_NEAR(call.Result(3, 0, 6, 0), 2.0, 1e-3);
  EXPECT_EQ(call.Result(6, 0, 10, 0), 2.0f);
  for (int stat = 0; stat <= 5; ++stat) EXPECT_EQ(call.Result(stat, 0, 10, 0), kNoValue) << stat;
  EXPECT_EQ(call.Result(6, 0, 3, 0), kNoValue);
  for (int k = 0; k <= 20; ++k) EXPECT_FLOAT_EQ(call.binLimits[static_cast<size_t>(k)], static_cast<float>(k));
}

TEST(CorrelationTables, HourlyAveragingOfTenMinuteSeries) {
  CorrelationBench bench;
  const int32_t start = Packed(2021, 1, 1);
  const size_t n = 6 * 48;  // two days
  bench.WriteBinary("ref.bin", MakeSeries({start, 600, n, [](size_t i) { return static_cast<float>(i % 6); }, {}, {}, {}}));
  bench.WriteBinary("target.bin", MakeSeries({start, 600, n, [](size_t i) { return static_cast<float>(i / 6 % 7); }, {}, {}, {}}));
  bench.averagingHours = 1;
  CorrCall call = bench.Run();
  ASSERT_EQ(call.code, 0);
  EXPECT_EQ(call.S(135), 1.0f);
  EXPECT_EQ(call.S(136), 10.0f);
  EXPECT_EQ(call.S(137), 10.0f);
  EXPECT_EQ(call.S(138), 60.0f);
  EXPECT_EQ(call.Result(6, 0, 0, 0), 48.0f);
  EXPECT_NEAR(call.Result(0, 0, 0, 0), 2.5, 1e-5);  // every hour averages 0..5
  EXPECT_EQ(call.S(139), 1.0f);  // no SDV
  EXPECT_EQ(call.S(140), 1.0f);  // no gust
}

TEST(CorrelationTables, FitsOfTooFewOrFlatPairs) {
  PairSums two;
  two.Add(1, 3);
  two.Add(2, 5);
  const CellFit f2 = FitCell(two, 1);
  EXPECT_DOUBLE_EQ(f2.slope, 2.0);
  EXPECT_DOUBLE_EQ(f2.offset, 1.0);
  EXPECT_TRUE(std::isnan(f2.r));   // two points say nothing about the correlation
  EXPECT_TRUE(std::isnan(f2.r2));
  PairSums flat;
  for (int k = 0; k < 5; ++k) flat.Add(4, k);
  EXPECT_FALSE(FitLine(flat, 1).valid);  // no spread of the reference
  EXPECT_TRUE(FitLine(flat, 2).valid);   // through the origin a line exists
  EXPECT_DOUBLE_EQ(FitLine(flat, 3).slope, 0.5);
  EXPECT_TRUE(std::isnan(FitCell(flat, 1).r));
  PairSums none;
  EXPECT_FALSE(FitLine(none, 3).valid);
}

TEST(CorrelationTables, SuperRunPairsASeriesWithItself) {
  // The SUPER run's fixed settings: 1-hour averages, 20 bins of 2 m/s, 8 sectors, calm 5 m/s,
  // form 2, a +-12 hour search; the file list pairs every file with itself too.
  CorrelationBench bench;
  bench.WriteBinary("mast.bin", MakeSeries({Packed(2021, 1, 1), 600, 6 * 24 * 10, Wind, Turning, {}, {}}));
  bench.reference = bench.target = "mast.bin";
  bench.averagingHours = 1;
  bench.bins = 20;
  bench.binWidth = 2;
  bench.sectors = 8;
  bench.calm = 5;
  bench.form = 2;
  bench.iniValue = 12;
  bench.minHours = 1;
  CorrCall call = bench.Run();
  ASSERT_EQ(call.code, 0);
  EXPECT_EQ(call.S(126), 0.0f);
  EXPECT_EQ(call.Result(6, 0, 0, 0), 240.0f);
  EXPECT_NEAR(call.Result(2, 0, 0, 0), 1.0, 1e-6);
  EXPECT_NEAR(call.Result(3, 0, 0, 0), 1.0, 1e-6);
  EXPECT_EQ(call.S(127), call.S(128));
  EXPECT_EQ(call.S(129), call.S(127));
  EXPECT_NEAR(call.S(131), call.S(132), 1e-6);
  EXPECT_NEAR(call.S(133), 1.0, 1e-6);
  EXPECT_NEAR(call.S(134), 1.0, 1e-6);
  const int main = static_cast<int>(call.S(127));
  EXPECT_NEAR(call.Result(2, 0, 0, 9), 1.0, 1e-5);  // main sector to main sector
  EXPECT_EQ(call.Result(6, 0, 0, 9), call.Result(6, 0, 0, main));
}

}  // namespace
}  // namespace velantis::engine::correlation::testing
