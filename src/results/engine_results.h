#pragma once

// What the computation engine gives back to a Run: the statistics arrays and polar tables it
// fills, the run's figures it returns in the parameter vector, and the figures the Run derives
// from them for the Results sheet (extremes, uncertainties, capacity factor, Weibull tables).
// Filled by the Run before its output builders, which only read it.

#include <array>
#include <cstdint>
#include <string>

#include "results/bounded_array.h"
#include "results/run_dimensions.h"

namespace velantis {

struct EngineResults {
  // ---- statistics arrays filled by the engine (bounds: AllocateStatisticsArrays) ----
  std::int32_t StartYear = 0;
  std::int32_t EndYear = 0;
  BoundedArray<float> HourlyStats;         // Q, N, k, h, d, m, y
  BoundedArray<float> DailyStats;          // Q, N, k, d, m, y
  BoundedArray<float> MonthlyStats;        // Q, N, k, m, y
  BoundedArray<float> YearlyStats;         // Q, N, k, y
  BoundedArray<std::int32_t> HourlyCount;  // Q, N, h, d, m, y
  BoundedArray<std::int32_t> DailyCount;   // Q, N, d, m, y
  BoundedArray<std::int32_t> MonthlyCount; // Q, N, m, y
  BoundedArray<std::int32_t> YearlyCount;  // Q, N, y
  BoundedArray<float> ClimHourlyStats;     // Q, N, k, h, d, m
  BoundedArray<float> ClimDailyStats;      // Q, N, k, d, m
  BoundedArray<float> ClimMonthlyStats;    // Q, N, k, m
  BoundedArray<float> OverallStats;        // Q, N, k
  BoundedArray<std::int32_t> ClimHourlyCount;   // Q, N, h, d, m
  BoundedArray<std::int32_t> ClimDailyCount;    // Q, N, d, m
  BoundedArray<std::int32_t> ClimMonthlyCount;  // Q, N, m
  BoundedArray<std::int32_t> OverallCount;      // Q, N
  BoundedArray<float> SectorBinHourMonthStats;          // s, b, h, m, k
  BoundedArray<std::int32_t> SectorBinHourMonthCounts;  // s, b, h, m
  BoundedArray<float> SectorBinHourStats;               // s, b, h, k
  BoundedArray<std::int32_t> SectorBinHourCounts;       // s, b, h
  BoundedArray<float> SectorBinStats;                   // s, b, k
  BoundedArray<std::int32_t> SectorBinCounts;           // s, b
  BoundedArray<float> BinStats;                         // b, k
  BoundedArray<std::int32_t> BinCounts;                 // b
  BoundedArray<float> SectorStats;                      // s, k
  BoundedArray<std::int32_t> SectorCounts;              // s
  BoundedArray<float> SectorLevelTable;  // 1..SectorCount+1, 0..13, 1..MaxLevels+1, 1..2
  BoundedArray<float> SpeedUpRatios;                    // s, b, k
  BoundedArray<std::int32_t> SpeedUpCounts;             // s, b
  // Fixed-size polar arrays (64 sectors).
  BoundedArray<float> PolarSectorEdges{{1, 65}};
  BoundedArray<float> PolarSectorCentres{{1, 64}};
  BoundedArray<float> PolarTimeShare{{0, 13}, {1, 64}};
  BoundedArray<float> PolarEnergyShare{{0, 13}, {1, 64}};
  BoundedArray<float> PolarMeanSpeed{{0, 12}, {1, 64}};
  BoundedArray<float> PolarMaxSpeed{{0, 12}, {1, 64}};
  BoundedArray<float> PolarGust{{0, 12}, {1, 64}};
  std::int32_t LibraryResult = 0;

  // ---- run results taken from Settings after the engine call ----
  HostDate FirstDataTime = 0;
  HostDate LastDataTime = 0;
  float MeanSpeedAllData = 0;
  float MeanTurbulenceIntensity = 0;
  float MeanWindPower = 0;
  float TotalWindEnergy = 0;
  float ExpectedProduction = 0;
  float WeibullK = 0;
  float WeibullC = 0;
  std::int32_t RecordCount = 0;
  std::int32_t CalmCount = 0;
  std::int32_t MissingCount = 0;
  float MissingPercent = 0;
  float LibraryVersion = 0;
  float MaxCounterClockwiseRotations = 0;
  float MaxClockwiseRotations = 0;
  float MaxAverageSpeed = 0;
  float MaxGust = 0;
  float MeanAirDensity = 0;
  float CalcMeanSpeedHub = 0;
  float MeanAnnualSpeed = 0;
  float CalcAnnualMeanSpeedHub = 0;
  bool DirectionAtReferenceHeight = false;
  bool MainBlockIsTwelveMonths = false;
  std::string VersionText;

  // ---- figures of the Results sheet derived from the engine's results ----
  HostDate MaxAverageSpeedTime = 0;
  HostDate MaxGustTime = 0;
  double UncertaintyStatistical = 0;
  double UncertaintyInstrument = 0;
  double UncertaintyTotal = 0;
  bool UnsafeEstimates = false;
  float CapacityFactor = 0;
  std::array<float, kSpeedBins + 1> WeibullBinSpeed{};  // 1..26
  std::array<float, kSpeedBins + 1> WeibullDataDistribution{};
  std::array<float, kSpeedBins + 1> WeibullFitDistribution{};
  std::array<float, kSpeedBins + 1> WeibullEnergyDistribution{};
};

// Erases the statistics arrays (the clean-up at the end of a run).
inline void ReleaseStatisticsArrays(EngineResults& s) {
  for (BoundedArray<float>* a :
       {&s.HourlyStats, &s.DailyStats, &s.MonthlyStats, &s.YearlyStats, &s.ClimHourlyStats,
        &s.ClimDailyStats, &s.ClimMonthlyStats, &s.OverallStats, &s.SectorBinHourMonthStats,
        &s.SectorBinHourStats, &s.SectorBinStats, &s.BinStats, &s.SectorStats,
        &s.SectorLevelTable, &s.SpeedUpRatios}) {
    a->Release();
  }
  for (BoundedArray<std::int32_t>* a :
       {&s.HourlyCount, &s.DailyCount, &s.MonthlyCount, &s.YearlyCount, &s.ClimHourlyCount,
        &s.ClimDailyCount, &s.ClimMonthlyCount, &s.OverallCount, &s.SectorBinHourMonthCounts,
        &s.SectorBinHourCounts, &s.SectorBinCounts, &s.BinCounts, &s.SectorCounts,
        &s.SpeedUpCounts}) {
    a->Release();
  }
}

}  // namespace velantis
