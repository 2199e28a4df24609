/*
 * Sizes and allocates the arrays the engine fills, under one memory ceiling that they share. The
 * shape of the run is turned into index ranges, and a local Allocator takes the arrays one after
 * another, carrying the bytes still free and the outcome between calls. Memory of an earlier run
 * has to be released first, since the ceiling knows nothing of it. CheckedElementCount works out
 * the size of a shape without letting the multiplication overflow.
 */
#include "computation/statistics_arrays.h"

#include <limits>
#include <vector>

namespace velantis {

// Both limits are tested by division, before a product could overflow. With 4-byte elements and a
// limit of 100 bytes, 25 elements fit and 26 do not. A return of 0 is ambiguous: a shape with an
// empty range also gives 0, but with `*fits` true, so callers must look at `fits`, which may not
// be null.
std::size_t CheckedElementCount(const std::vector<Bounds>& shape, std::size_t element_size,
                                std::size_t limit_bytes, bool* fits) {
  *fits = false;
  std::size_t count = 1;
  for (const Bounds& b : shape) {
    std::size_t c = b.Count();
    // An empty range is let through: it would divide by zero here, and it makes the whole count 0.
    if (c != 0 && count > std::numeric_limits<std::size_t>::max() / c) return 0;
    count *= c;
  }
  if (element_size != 0 && count > limit_bytes / element_size) return 0;
  *fits = true;
  return count;
}

namespace {

class Allocator {
 public:
  Allocator(std::size_t limit_bytes, AllocationResult& result) : remaining_(limit_bytes), result_(result) {}

  template <typename T>
  void operator()(const char* name, ColumnMajorArray<T>& array, std::vector<Bounds> shape) {
    if (!result_.ok) return;  // after the first failure the rest are skipped
    // The array is offered only what the earlier ones left, which is how one ceiling covers them
    // together.
    if (!array.Allocate(shape, remaining_)) {
      result_.ok = false;
      result_.failed_array = name;
      return;
    }
    remaining_ -= array.size() * sizeof(T);
  }

 private:
  std::size_t remaining_;
  AllocationResult& result_;
};

}  // namespace

AllocationResult AllocateStatisticsArrayBlocks(StatisticsArrays& a, const StatisticsShape& s,
                                               std::size_t limit_bytes) {
  AllocationResult result;
  // Whatever an earlier run left is discarded first, so the limit counts this run only.
  a.ReleaseResultArrays();
  // ReleaseResultArrays leaves the wind-rose arrays alone, so they are released here by hand.
  a.PolarSectorEdges.Release();
  a.PolarTimeShare.Release();
  a.PolarEnergyShare.Release();
  a.PolarMeanSpeed.Release();
  a.PolarMaxSpeed.Release();
  a.PolarGust.Release();
  a.shape = s;

  Allocator alloc(limit_bytes, result);
  const Bounds Q{1, s.quantity_count}, N{1, s.max_levels}, k{1, kStatisticCount}, h{0, 23},
      d{1, 31}, m{1, 12}, y{s.start_year, s.end_year}, S{1, s.sector_count}, b{1, kSpeedBinCount};

  // Days run to 31 in every month, so short months keep unused slots. With 2 quantities, 3 levels
  // and one year this array has 2*3*5*24*31*12*1 = 267840 elements.
  alloc("HourlyStats", a.HourlyStats, {Q, N, k, h, d, m, y});
  alloc("DailyStats", a.DailyStats, {Q, N, k, d, m, y});
  alloc("MonthlyStats", a.MonthlyStats, {Q, N, k, m, y});
  alloc("YearlyStats", a.YearlyStats, {Q, N, k, y});
  alloc("HourlyCount", a.HourlyCount, {Q, N, h, d, m, y});
  alloc("DailyCount", a.DailyCount, {Q, N, d, m, y});
  alloc("MonthlyCount", a.MonthlyCount, {Q, N, m, y});
  alloc("YearlyCount", a.YearlyCount, {Q, N, y});
  alloc("ClimHourlyStats", a.ClimHourlyStats, {Q, N, k, h, d, m});
  alloc("ClimDailyStats", a.ClimDailyStats, {Q, N, k, d, m});
  alloc("ClimMonthlyStats", a.ClimMonthlyStats, {Q, N, k, m});
  alloc("OverallStats", a.OverallStats, {Q, N, k});
  alloc("ClimHourlyCount", a.ClimHourlyCount, {Q, N, h, d, m});
  alloc("ClimDailyCount", a.ClimDailyCount, {Q, N, d, m});
  alloc("ClimMonthlyCount", a.ClimMonthlyCount, {Q, N, m});
  alloc("OverallCount", a.OverallCount, {Q, N});
  alloc("SectorBinHourMonthStats", a.SectorBinHourMonthStats, {S, b, h, m, k});
  alloc("SectorBinHourMonthCounts", a.SectorBinHourMonthCounts, {S, b, h, m});
  alloc("SectorBinHourStats", a.SectorBinHourStats, {S, b, h, k});
  alloc("SectorBinHourCounts", a.SectorBinHourCounts, {S, b, h});
  alloc("SectorBinStats", a.SectorBinStats, {S, b, k});
  alloc("SectorBinCounts", a.SectorBinCounts, {S, b});
  alloc("BinStats", a.BinStats, {b, k});
  alloc("BinCounts", a.BinCounts, {b});
  alloc("SectorStats", a.SectorStats, {S, k});
  alloc("SectorCounts", a.SectorCounts, {S});
  alloc("SectorLevelTable", a.SectorLevelTable,
        {Bounds{1, s.sector_count + 1}, Bounds{0, 13}, Bounds{1, s.max_levels + 1}, Bounds{1, 2}});
  alloc("SpeedUpRatios", a.SpeedUpRatios, {S, b, k});
  alloc("SpeedUpCounts", a.SpeedUpCounts, {S, b});

  const Bounds polar{1, kPolarSectorCount};
  // 64 sectors have 65 edges, hence one element more than the arrays per sector.
  alloc("PolarSectorEdges", a.PolarSectorEdges, {Bounds{1, kPolarSectorCount + 1}});
  alloc("PolarTimeShare", a.PolarTimeShare, {Bounds{0, 13}, polar});
  alloc("PolarEnergyShare", a.PolarEnergyShare, {Bounds{0, 13}, polar});
  alloc("PolarMeanSpeed", a.PolarMeanSpeed, {Bounds{0, 12}, polar});
  alloc("PolarMaxSpeed", a.PolarMaxSpeed, {Bounds{0, 12}, polar});
  alloc("PolarGust", a.PolarGust, {Bounds{0, 12}, polar});
  return result;
}

// An array added to the allocation must be released here or beside the wind-rose arrays there;
// otherwise its old memory would escape the limit at the next run.
void StatisticsArrays::ReleaseResultArrays() {
  YearlyCount.Release();
  MonthlyCount.Release();
  DailyCount.Release();
  HourlyCount.Release();
  YearlyStats.Release();
  MonthlyStats.Release();
  DailyStats.Release();
  HourlyStats.Release();
  OverallCount.Release();
  ClimMonthlyCount.Release();
  ClimDailyCount.Release();
  ClimHourlyCount.Release();
  OverallStats.Release();
  ClimMonthlyStats.Release();
  ClimDailyStats.Release();
  ClimHourlyStats.Release();
  SectorCounts.Release();
  SectorStats.Release();
  BinCounts.Release();
  BinStats.Release();
  SectorBinCounts.Release();
  SectorBinStats.Release();
  SectorBinHourCounts.Release();
  SectorBinHourStats.Release();
  SectorBinHourMonthCounts.Release();
  SectorBinHourMonthStats.Release();
  SpeedUpCounts.Release();
  SpeedUpRatios.Release();
  SectorLevelTable.Release();
}

}  // namespace velantis
