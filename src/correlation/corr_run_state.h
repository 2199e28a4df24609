#pragma once

// The state of one correlation run (Calculate Correlations, and the pairs of Calculate SUPER
// Correlations): the inputs taken from the Belvanne sheet, the parameter vector handed to the
// engine's belvanne, the arrays it fills and the values taken from the vector after the call.
// One object lives per command; nothing of it is global.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/locale/locale.h"
#include "velantis2_slots.h"

namespace velantis {

class Workbook;
class Worksheet;

inline constexpr int kCorrMaxBins = 40;      // speed-bin capacity of the engine's arrays
inline constexpr int kCorrMaxSectors = 64;   // sector capacity of the engine's arrays
inline constexpr int kCorrStatistics = 7;    // 0 mean ref, 1 mean target, 2 r, 3 slope, 4 offset, 5 R2, 6 count
inline constexpr int kCorrQuantities = 3;    // 0 wind speed, 1 wind direction, 2 wind-speed SDV
inline constexpr int kCorrSectorSlots = 66;  // 0 all, 1..n, n + 1 main to main (at most 65)
inline constexpr float kNoValue = 999.999f;  // the engine's mark of a statistic without a value

// Statistic indexes of CorrResults.
enum CorrStatistic : int {
  kMeanRef = 0,
  kMeanTarget = 1,
  kCorrCoeff = 2,
  kSlope = 3,
  kOffset = 4,
  kRSquared = 5,
  kCount = 6,
};
// Quantity indexes of CorrResults.
enum CorrQuantity : int { kQtySpeed = 0, kQtyDirection = 1, kQtySdv = 2 };

// Dates are host date serials (days since 30 December 1899).
struct CorrPeriod {
  double RefStart = 0;
  double TargetStart = 0;
  double RefEnd = 0;
  double TargetEnd = 0;
  std::int32_t RefCount = 0;
  std::int32_t TargetCount = 0;
};

// The arrays of one belvanne call, in the engine's layout (first index varying fastest).
struct CorrArrays {
  // (stat 0..6, quantity 0..2, bin 0..40, sector 0..65)
  std::vector<float> Results = std::vector<float>(std::size_t(kCorrStatistics) * kCorrQuantities *
                                                  (kCorrMaxBins + 1) * kCorrSectorSlots);
  // (sector 0..65, bin 0..40, quantity 0..2, stat 0..6): filled by the engine, read by nobody
  std::vector<float> ResultsBySector = std::vector<float>(Results.size());
  std::array<float, kCorrMaxSectors + 1> SectorLimits{};
  std::array<float, kCorrMaxSectors> SectorCentres{};
  std::array<std::string, kCorrMaxSectors> SectorNamesEn;  // sector k + 1 at index k
  std::array<std::string, kCorrMaxSectors> SectorNamesGr;
  std::array<float, kCorrMaxBins + 1> BinLimits{};
  std::array<std::int32_t, kCorrMaxSectors * 2> QuarterFlags{};  // (sector - 1, site)
  std::array<float, kCorrMaxSectors> SectorValues1{};
  std::array<float, kCorrMaxSectors> SectorValues2{};

  float& Result(int stat, int qty, int bin, int sector) {
    return Results[std::size_t(stat + kCorrStatistics * (qty + kCorrQuantities * (bin + (kCorrMaxBins + 1) * sector)))];
  }
  float Result(int stat, int qty, int bin, int sector) const {
    return Results[std::size_t(stat + kCorrStatistics * (qty + kCorrQuantities * (bin + (kCorrMaxBins + 1) * sector)))];
  }
  std::int32_t QuarterFlag(int sector_index, int site) const {
    return QuarterFlags[std::size_t(sector_index + kCorrMaxSectors * site)];
  }
};

// True when `v` is the engine's no-value mark, compared as a Single.
inline bool IsNoValue(float v) { return v == kNoValue; }

struct CorrelationRun {
  // Steps of the command that failed ("name: reason"); the command then ends completed with
  // failed steps, naming each.
  std::vector<std::string> FailedSteps;
  // ---- switches and folders ----
  std::string TempDir;  // working folder with its trailing separator
  // Folder of file names given without a folder: the workbook's, or the working folder for a
  // workbook never saved (empty: the working folder).
  std::string NamesFolder;
  std::string LibraryFolder;  // folder of the engine library, kept by the belvanne call
  bool EraseIntermediateFlag = false;
  bool CupLidarMode = false;
  bool GreekResults = false;
  bool DeveloperMode = false;
  bool HostIsVersion12Plus = true;
  std::string HostVersion = "16.0";
  Locale locale;  // texts for people (the workbook's regional settings)
  std::int32_t LibraryResult = 0;

  // ---- inputs of the Belvanne sheet ----
  std::string RefSeriesFile;
  std::string TargetSeriesFile;
  std::string CorrOutputFile1 = "0";
  std::string CorrOutputFile2 = "0";
  bool HasOutputFile2 = false;
  float CorrIniValue = 0;
  std::int32_t CorrBinCount = 0;
  float CorrBinWidth = 0;
  float CorrMinHours = 0;
  bool CorrAveraged = false;
  std::int32_t CorrSectorCount = 16;
  std::int32_t CorrRegressionForm = 2;
  float CalmSpeed = 0;

  // ---- the engine's vector and arrays ----
  std::array<float, kSettingsLastSlot + 1> Settings{};
  CorrArrays Arrays;

  // ---- taken from Settings and the arrays after the call ----
  CorrPeriod Period;
  std::int32_t CorrOverallCount = 0;
  float CorrTimeShift = 0;
  std::int32_t RefMainSector = 0;
  std::int32_t TargetMainSector = 0;
  bool CorrNoSdv = false;
  bool CorrNoGust = false;
  float LibraryRunSeconds = 0;
  float CorrMeanDeviation = 0;
  float CorrMeanAbsDeviation = 0;
  float CorrRmsDeviation = 0;
  float CorrStdUncertainty = 0;

  // ---- handed between the last steps ----
  std::int32_t SectorCount = 0;  // set from Belvanne!A125 by ShowSelectedDirectionTable
  std::int32_t CursorRow = 0;    // first row of the daily-correlation block
};

}  // namespace velantis
