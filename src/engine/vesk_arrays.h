// The caller's arrays of one vesk call with their bounds, and the column-major offsets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velantis::engine {

struct VeskArrays {
  float* polarSectorEdges;
  float* polarTimeShare;
  float* polarEnergyShare;
  float* polarMeanSpeed;
  float* polarMaxSpeed;
  float* polarGust;
  float* hourlyStats;
  float* dailyStats;
  float* monthlyStats;
  float* yearlyStats;
  int32_t* hourlyCount;
  int32_t* dailyCount;
  int32_t* monthlyCount;
  int32_t* yearlyCount;
  float* climHourlyStats;
  float* climDailyStats;
  float* climMonthlyStats;
  float* overallStats;
  int32_t* climHourlyCount;
  int32_t* climDailyCount;
  int32_t* climMonthlyCount;
  int32_t* overallCount;
  float* sectorBinHourMonthStats;
  int32_t* sectorBinHourMonthCounts;
  float* sectorBinHourStats;
  int32_t* sectorBinHourCounts;
  float* sectorBinStats;
  int32_t* sectorBinCounts;
  float* binStats;
  int32_t* binCounts;
  float* sectorStats;
  int32_t* sectorCounts;
  float* speedUpRatios;
  int32_t* speedUpCounts;
  float* sectorLevelTable;

  int32_t quantityCount;  // Q
  int32_t maxLevels;      // N
  int32_t startYear;
  int32_t endYear;
  int32_t sectorCount;  // s
  int32_t years() const { return endYear - startYear + 1; }

  // Offsets (all indexes as in the interface: q, n, k, d, m 1-based; h 0-based; y a year).
  size_t QN(int q, int n) const { return static_cast<size_t>(q - 1) + static_cast<size_t>(quantityCount) * (n - 1); }
  size_t QNcount() const { return static_cast<size_t>(quantityCount) * maxLevels; }
  // Stats arrays (Q, N, k, then the time indexes); counts (Q, N, then the time indexes).
  size_t HourCell(int h, int d, int m, int y) const { return h + 24 * ((d - 1) + 31 * ((m - 1) + 12 * static_cast<size_t>(y - startYear))); }
  size_t DayCell(int d, int m, int y) const { return (d - 1) + 31 * ((m - 1) + 12 * static_cast<size_t>(y - startYear)); }
  size_t MonthCell(int m, int y) const { return (m - 1) + 12 * static_cast<size_t>(y - startYear); }
  size_t YearCell(int y) const { return static_cast<size_t>(y - startYear); }
  size_t ClimHourCell(int h, int d, int m) const { return h + 24 * ((d - 1) + 31 * static_cast<size_t>(m - 1)); }
  size_t ClimDayCell(int d, int m) const { return (d - 1) + 31 * static_cast<size_t>(m - 1); }
  size_t HourCells() const { return 24 * 31 * 12 * static_cast<size_t>(years()); }
  size_t DayCells() const { return 31 * 12 * static_cast<size_t>(years()); }
  size_t MonthCells() const { return 12 * static_cast<size_t>(years()); }
  size_t YearCells() const { return static_cast<size_t>(years()); }
  size_t StatIndex(int q, int n, int k, size_t cell) const { return QN(q, n) + QNcount() * ((k - 1) + 5 * cell); }
  size_t CountIndex(int q, int n, size_t cell) const { return QN(q, n) + QNcount() * cell; }

  // Sector arrays: (s, b, h, m, k) and shorter.
  size_t SB(int s, int b) const { return (s - 1) + static_cast<size_t>(sectorCount) * (b - 1); }
  size_t SBcount() const { return static_cast<size_t>(sectorCount) * 26; }
  // SectorLevelTable (sector 1..n+1, block 0..13, level 1..N+1, parameter 1..2).
  size_t LevelTable(int s, int block, int level, int p) const {
    const size_t ns = static_cast<size_t>(sectorCount) + 1;
    return (s - 1) + ns * (block + 14 * ((level - 1) + static_cast<size_t>(maxLevels + 1) * (p - 1)));
  }
  size_t LevelTableSize() const { return (static_cast<size_t>(sectorCount) + 1) * 14 * (maxLevels + 1) * 2; }
};

}  // namespace velantis::engine
