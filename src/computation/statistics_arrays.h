#pragma once

// The arrays the engine's `vesk` fills during a run, and their allocation. One object of
// `StatisticsArrays` lives in the run state from the allocation step until the clean-up.

#include <cstddef>
#include <cstdint>
#include <string>

#include "computation/column_major_array.h"

namespace velantis {

// Index ranges the arrays are sized by.
struct StatisticsShape {
  long quantity_count = 0;  // record slots Q: 1..QuantityCount
  long max_levels = 0;      // instruments N: 1..MaxLevels
  long sector_count = 0;    // sectors s: 1..SectorCount
  long start_year = 0;      // years y: StartYear..EndYear
  long end_year = 0;
};

constexpr long kStatisticCount = 5;   // k: 1 mean, 2 SDV, 3 minimum, 4 maximum, 5 total
constexpr long kSpeedBinCount = 26;   // b: the bins of SpeedBinEdges
constexpr long kPolarSectorCount = 64;

// Default ceiling of the memory the statistics arrays may take together.
constexpr std::size_t kDefaultStatisticsMemoryLimit = std::size_t{3} << 30;  // 3 GiB

struct StatisticsArrays {
  StatisticsShape shape;

  SingleArray HourlyStats, DailyStats, MonthlyStats, YearlyStats;
  LongArray HourlyCount, DailyCount, MonthlyCount, YearlyCount;
  SingleArray ClimHourlyStats, ClimDailyStats, ClimMonthlyStats, OverallStats;
  LongArray ClimHourlyCount, ClimDailyCount, ClimMonthlyCount, OverallCount;
  SingleArray SectorBinHourMonthStats;
  LongArray SectorBinHourMonthCounts;
  SingleArray SectorBinHourStats;
  LongArray SectorBinHourCounts;
  SingleArray SectorBinStats;
  LongArray SectorBinCounts;
  SingleArray BinStats;
  LongArray BinCounts;
  SingleArray SectorStats;
  LongArray SectorCounts;
  SingleArray SectorLevelTable;
  SingleArray SpeedUpRatios;
  LongArray SpeedUpCounts;

  // Fixed-size wind-rose arrays; allocated with the others, never released by the clean-up.
  SingleArray PolarSectorEdges;                  // 1..65
  SingleArray PolarTimeShare, PolarEnergyShare;  // 0..13 x 1..64
  SingleArray PolarMeanSpeed, PolarMaxSpeed, PolarGust;  // 0..12 x 1..64

  // Releases the arrays in the order of the clean-up (not the wind-rose arrays).
  void ReleaseResultArrays();
};

// Outcome of the allocation: which array failed, if one did.
struct AllocationResult {
  bool ok = true;
  std::string failed_array;  // name of the first array that could not be allocated
};

// Allocates every array of `arrays` for `shape`, in the engine's order, each zero-filled. Stops
// at the first array that does not fit under `limit_bytes` (counted over all arrays together)
// or that the system cannot provide; the arrays allocated before it stay allocated.
AllocationResult AllocateStatisticsArrayBlocks(StatisticsArrays& arrays, const StatisticsShape& shape,
                                               std::size_t limit_bytes = kDefaultStatisticsMemoryLimit);

}  // namespace velantis
