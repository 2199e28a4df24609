#include <gtest/gtest.h>

#include <cmath>

#include "correlation/corr_timeline.h"
#include "correlation_harness.h"

namespace velantis::engine::correlation::testing {
namespace {

// A smooth wave and an independent noise of every record (a mixed hash of its index).
float Gusty(size_t i) {
  uint64_t h = i + 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  h ^= h >> 31;
  return static_cast<float>(9 + 3 * std::sin(i / 5.0) + static_cast<double>(h % 2000) / 1000.0);
}

struct ShiftCase {
  int lagSteps;     // the target's clock runs this many 10-minute steps late
  float iniValue;   // half-width of the search in hours (0: no search)
  float expectedMinutes;
};

class CorrelationShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(CorrelationShift, TheShiftOfTheHighestCorrelationIsFound) {
  const ShiftCase c = GetParam();
  CorrelationBench bench;
  const int32_t start = Packed(2021, 5, 1);
  const size_t n = 3 * 144;
  bench.WriteBinary("ref.bin", MakeSeries({start, 600, n, Gusty, {}, {}, {}}));
  // Target record k carries at its time the reference's value of lagSteps earlier.
  bench.WriteBinary("target.bin", MakeSeries({start + c.lagSteps * 600, 600, n - 10, [](size_t i) { return 1.1f * Gusty(i); }, {}, {}, {}}));
  bench.iniValue = c.iniValue;
  CorrCall call = bench.Run();
  ASSERT_EQ(call.code, 0);
  EXPECT_FLOAT_EQ(call.S(126), c.expectedMinutes);
  if (c.expectedMinutes == c.lagSteps * 10.0f) {
    EXPECT_NEAR(call.Result(2, 0, 0, 0), 1.0, 1e-5);
    EXPECT_NEAR(call.Result(3, 0, 0, 0), 1.1, 1e-4);
  } else {
    EXPECT_LT(call.Result(2, 0, 0, 0), 0.99f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shifts, CorrelationShift,
                         ::testing::Values(ShiftCase{3, 2.0f, 30.0f},     // found within +-2 h
                                           ShiftCase{-2, 2.0f, -20.0f},   // the target's clock early
                                           ShiftCase{0, 2.0f, 0.0f},
                                           ShiftCase{3, 0.0f, 0.0f}));    // no search: no shift

TEST(CorrelationShift, SegmentScoresAverageThePerSegmentCorrelations) {
  // Segments of one day: the score is the mean of the daily correlations; the shift is still found.
  const int32_t start = Packed(2021, 5, 1);
  CorrSeries ref = MakeSeries({start, 600, 5 * 144, Gusty, {}, {}, {}});
  CorrSeries target = MakeSeries({start + 1200, 600, 5 * 144, [](size_t i) { return Gusty(i) + 1; }, {}, {}, {}});
  EXPECT_EQ(FindTimeShift(ref, target, 600, 6, 0, 86400), 1200);
  EXPECT_EQ(FindTimeShift(ref, target, 600, 6, 0, 0), 1200);
  EXPECT_EQ(FindTimeShift(ref, target, 600, 1, 0, 0), 600);  // the true shift is outside the range
}

TEST(CorrelationTimeline, MatchingToleratesTheAllowedClockError) {
  const int32_t start = Packed(2021, 5, 1);
  CorrSeries ref = MakeSeries({start, 600, 6, [](size_t) { return 5.0f; }, {}, {}, {}});
  CorrSeries target = MakeSeries({start + 30, 600, 6, [](size_t) { return 5.0f; }, {}, {}, {}});
  EXPECT_TRUE(MatchRecords(ref, target, 0, 0).empty());
  EXPECT_EQ(MatchRecords(ref, target, 0, 30).size(), 6u);
  EXPECT_EQ(MatchRecords(ref, target, 600, 30).size(), 5u);
}

TEST(CorrelationTimeline, StepsOrderAndAveraging) {
  EXPECT_EQ(MostCommonStep({0, 600, 1200, 1800, 4000, 4600}), 600);
  EXPECT_EQ(MostCommonStep({0}), 0);
  EXPECT_EQ(CheckOrder({0, 600, 300}, 0), OrderFault::kUnsorted);
  EXPECT_EQ(CheckOrder({0, 600, 600}, 0), OrderFault::kReplicate);
  EXPECT_EQ(CheckOrder({0, 600, 630}, 36), OrderFault::kReplicate);
  EXPECT_EQ(CheckOrder({0, 600, 1200}, 36), OrderFault::kNone);
  // One hour of 10-minute records with directions 350 and 10: vector mean 0; a block with
  // fewer than half of its records is dropped.
  CorrSeries s = MakeSeries({0, 600, 8, [](size_t i) { return static_cast<float>(i); },
                             [](size_t i) { return i % 2 ? 10.0f : 350.0f; }, {}, [](size_t i) { return 20.0f + i; }});
  const CorrSeries h = AverageSeries(s, 3600, 600);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h.time[0], 0);
  EXPECT_FLOAT_EQ(h.speed[0], 2.5f);
  EXPECT_NEAR(std::fmod(h.direction[0] + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3);
  EXPECT_FLOAT_EQ(h.gust[0], 25.0f);
}

}  // namespace
}  // namespace velantis::engine::correlation::testing
