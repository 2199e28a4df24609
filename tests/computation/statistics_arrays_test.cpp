/*
 * Checks the arrays that hold a run's statistics: how indices map to memory, how a shape turns
 * into sizes, and what remains after a failure or a release. AllocateStatisticsArrayBlocks sizes
 * the arrays of a StatisticsArrays one after another and stops at the first that does not fit,
 * naming it in its result.
 */
#include "computation/statistics_arrays.h"

#include <gtest/gtest.h>

namespace velantis {
namespace {

StatisticsShape SmallShape(long start_year, long end_year) {
  StatisticsShape s;
  s.quantity_count = 3;
  s.max_levels = 2;
  s.sector_count = 8;
  s.start_year = start_year;
  s.end_year = end_year;
  return s;
}

TEST(ColumnMajorArray, FirstIndexRunsFastestFromEachLowerBound) {
  SingleArray a;
  ASSERT_TRUE(a.Allocate({Bounds{1, 3}, Bounds{0, 23}, Bounds{2010, 2011}}, 1 << 20));
  EXPECT_EQ(a.size(), 3u * 24u * 2u);
  EXPECT_EQ(a.Offset({1, 0, 2010}), 0u);
  EXPECT_EQ(a.Offset({2, 0, 2010}), 1u);
  EXPECT_EQ(a.Offset({1, 1, 2010}), 3u);
  EXPECT_EQ(a.Offset({3, 23, 2011}), a.size() - 1);
  a(2, 5, 2011) = 7.5f;
  // Traces the offset by hand: (2 - 1) + 3 * (5 + 24 * 1) = 88. The first index moves by 1, the
  // second by 3 and the third by 3 * 24 = 72.
  EXPECT_EQ(a.data()[(2 - 1) + 3 * ((5 - 0) + 24 * (2011 - 2010))], 7.5f);
  // An index below its lower bound, one above its upper bound and a wrong number of indices all
  // throw.
  EXPECT_THROW(a.Offset({0, 0, 2010}), std::out_of_range);
  EXPECT_THROW(a.Offset({1, 24, 2010}), std::out_of_range);
  EXPECT_THROW(a.Offset({1, 0}), std::out_of_range);
}

TEST(StatisticsArrays, AllocatesEveryArrayZeroFilledWithTheRunsShape) {
  StatisticsArrays arrays;
  AllocationResult r = AllocateStatisticsArrayBlocks(arrays, SmallShape(2012, 2012));
  ASSERT_TRUE(r.ok);
  // One calendar year gives a year dimension of one element.
  EXPECT_EQ(arrays.HourlyStats.size(), 3u * 2 * 5 * 24 * 31 * 12 * 1);
  // Dimensions are numbered from 0, so 5 is the sixth one, the year, and its bounds are the
  // calendar years themselves.
  EXPECT_EQ(arrays.HourlyCount.Lower(5), 2012);
  EXPECT_EQ(arrays.HourlyCount.Upper(5), 2012);
  EXPECT_EQ(arrays.SectorLevelTable.Upper(0), 9);
  EXPECT_EQ(arrays.SectorLevelTable.Lower(1), 0);
  EXPECT_EQ(arrays.SectorLevelTable.Upper(2), 3);
  // The polar arrays have 64 directions although the shape asks for 8 sectors.
  EXPECT_EQ(arrays.PolarTimeShare.size(), 14u * 64);
  EXPECT_EQ(arrays.PolarGust.size(), 13u * 64);
  // Looks at every 997th element, some 270 of the 267840, to keep the test quick.
  for (std::size_t i = 0; i < arrays.HourlyStats.size(); i += 997) EXPECT_EQ(arrays.HourlyStats.data()[i], 0.0f);

  // A second allocation discards the values of the first.
  arrays.BinCounts(5) = 42;
  ASSERT_TRUE(AllocateStatisticsArrayBlocks(arrays, SmallShape(2012, 2013)).ok);
  EXPECT_EQ(arrays.BinCounts(5), 0);
  // 31 December to 1 January gives two years.
  EXPECT_EQ(arrays.YearlyStats.Dim(3).Count(), 2u);
}

TEST(StatisticsArrays, TooLargeAllocationNamesTheArrayAndSkipsTheRest) {
  StatisticsArrays arrays;
  // Room for less than HourlyStats of one year: the first array fails.
  AllocationResult r = AllocateStatisticsArrayBlocks(arrays, SmallShape(2000, 2000), 1000);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failed_array, "HourlyStats");
  EXPECT_FALSE(arrays.DailyStats.IsAllocated());

  // Room for HourlyStats but not for the rest: the first stays allocated, later ones skipped.
  const std::size_t hourly_bytes = 3u * 2 * 5 * 24 * 31 * 12 * 4;
  // HourlyStats takes 267840 floats of 4 bytes, 1071360 in all, which leaves 100 bytes, too few
  // for DailyStats.
  r = AllocateStatisticsArrayBlocks(arrays, SmallShape(2000, 2000), hourly_bytes + 100);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failed_array, "DailyStats");
  EXPECT_TRUE(arrays.HourlyStats.IsAllocated());
  EXPECT_FALSE(arrays.MonthlyStats.IsAllocated());
}

TEST(StatisticsArrays, AbsurdShapeDoesNotOverflowTheSize) {
  StatisticsArrays arrays;
  // Some 4e9 years times 2e9 quantities times 2e9 levels is far beyond 64 bits. A product that
  // wrapped round could look small, and the limit passed below, the largest size_t, would let it
  // through.
  StatisticsShape s = SmallShape(-2000000000L, 2000000000L);
  s.quantity_count = 2000000000L;
  s.max_levels = 2000000000L;
  AllocationResult r = AllocateStatisticsArrayBlocks(arrays, s, ~std::size_t{0});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failed_array, "HourlyStats");
}

TEST(StatisticsArrays, ReleaseKeepsTheWindRoseArrays) {
  StatisticsArrays arrays;
  ASSERT_TRUE(AllocateStatisticsArrayBlocks(arrays, SmallShape(2012, 2012)).ok);
  // Frees the result arrays but leaves the polar ones, whose values can still be read afterwards.
  arrays.ReleaseResultArrays();
  EXPECT_FALSE(arrays.HourlyStats.IsAllocated());
  EXPECT_FALSE(arrays.SectorLevelTable.IsAllocated());
  EXPECT_TRUE(arrays.PolarTimeShare.IsAllocated());
}

}  // namespace
}  // namespace velantis
