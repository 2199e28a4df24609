#pragma once

// The state of one Run: everything the Run command reads from the Input and PowerCurve sheets,
// hands to the computation engine, gets back from it, and leaves for the sheet builders.
// One RunState object lives per command; nothing of it is global. Per-quantity and
// per-instrument tables are 1-based like the sheets they come from (element 0 unused).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "results/bounded_array.h"

namespace velantis {

class Workbook;  // host model (host/model/)

// Dates are host date serials: days since 30 December 1899, one second = 1/86400.
using HostDate = double;

inline constexpr float kAddinVersion = 4.37f;
inline constexpr int kQuantityCount = 17;   // quantities 1..17 of the quantity table
inline constexpr int kMaxInstruments = 12;  // instruments per quantity
inline constexpr int kMaxDataFiles = 2000;  // files of one run
inline constexpr int kSettingsLast = 1000;  // Settings(0 .. 1000)
inline constexpr int kMaxSectors = 64;
inline constexpr int kSpeedBins = 26;
inline constexpr int kMaxPowerCurvePoints = 100;
inline constexpr int kPowerCurveCount = 128;
inline constexpr int kPolarSectors = 64;

// Quantity numbers (first index of every per-quantity table).
enum Quantity : int {
  kWindSpeed = 1,
  kWindDirection = 2,
  kWindSpeedSdv = 3,
  kTemperature = 4,
  kSolarRadiation = 5,
  kGust = 6,
  kAirPressure = 7,
  kHumidity = 8,
  kFlowInclination = 9,
  kElecPower = 10,
  kRotorRpm = 11,
  kControlSignalA = 12,
  kControlSignalB = 13,
  kControlSignalC = 14,
  kTimeColumn = 15,
  kDateColumn = 16,
  kLinesToSkip = 17,
};

// Kinds of the channel map.
enum ChannelKind : int { kColumnKind = 1, kGainKind = 2, kOffsetKind = 3 };

template <typename T>
using PerQuantity = std::array<T, kQuantityCount + 1>;  // index 1..17

struct RunState {
  // ---- driver (steps 1 to 6) ----
  int SheetRowCount = 0;
  int SheetColumnCount = 0;
  std::string TempDir;  // working folder with its trailing separator
  bool BatchModeFlag = false;
  bool EraseIntermediateFlag = false;
  bool CupLidarMode = false;
  bool GreekResults = false;
  bool DeveloperMode = false;
  bool AbortRun = false;
  // Steps of the run that failed ("name: reason"), in the order they failed; the run then ends
  // completed with failed steps, naming each.
  std::vector<std::string> FailedSteps;
  bool SavedDisplayStatusBar = true;
  float PreviousAddinVersion = -1;
  float PreviousLibraryVersion = -1;
  Workbook* WorkbookRef = nullptr;  // the workbook of the run; not owned
  std::string HostVersion = "16.0";  // written into line 1 of vesk.ini
  // Told the name of each phase of the run as it starts ("engine", "sheets", "pictures",
  // "placing", "finishing") and "done" at the end; empty unless a caller times the run.
  std::function<void(const char* phase)> PhaseStarted;

  // Parameter vector shared with the engine (its slots are named in velantis2_slots.h).
  std::array<float, kSettingsLast + 1> Settings{};

  // ---- quantity table and channel map ----
  PerQuantity<std::string> QuantityNames;
  PerQuantity<std::string> QuantityUnits;
  PerQuantity<std::string> InstrumentNames;
  // (quantity 1..17, kind 1..3, instrument 1..12, file 1..2000): column / gain / offset
  BoundedArray<float> ColumnMap;
  // (quantity 1..17, instrument 1..12, file 1..2000): format code of the column suffix
  BoundedArray<std::int32_t> ColumnFormat;
  // (quantity 1..17, kind 1..3, file 1..2000): number of ";" items given
  BoundedArray<std::int32_t> ColumnCounts;
  PerQuantity<std::int32_t> InstrumentCount{};
  PerQuantity<bool> QuantityPresent{};
  PerQuantity<std::int32_t> ReferenceInstrument{};
  std::int32_t MaxLevels = 1;
  bool ControlAIsDirSdv = false;
  bool ControlBIsUmin = false;

  // ---- data files ----
  int FileCount = 0;
  std::vector<std::string> DataFileNames;  // DataFileNames[f - 1] is file f
  // Input sheet row each file came from (for selecting the row of a failing file).
  std::vector<int> DataFileRows;

  // ---- analysis constants ----
  std::string ReportTitle1;
  std::string ReportTitle2;
  HostDate AnalysisStart = 0;
  HostDate AnalysisEnd = 0;
  std::int32_t TimeStepSeconds = 0;
  float CalmSpeed = 0;
  std::array<float, kMaxInstruments + 1> Heights{};  // 1..12
  float MaxHeight = 0;
  float MinHeight = 0;
  float SiteElevation = 0;
  float TiReferenceSpeed = 0;
  float TiHalfBand = 0;
  float ShearCoefficient = 0;
  float RangeLow = 0;
  float RangeHigh = 0;
  std::int32_t OptionAW6 = 0;
  double UncertaintyUmean = 0;
  double LoggerRange = 0;
  double LoggerBits = 0;

  // ---- output files, sectors ----
  std::string CorrelationFile;  // Input U34
  std::string ExportFile;       // Input U37
  std::int32_t SectorCount = 0;
  std::int32_t PolarBinsDefault = 0;
  std::array<float, kMaxSectors + 2> SectorEdges{};       // 1..65
  std::array<float, kMaxSectors + 1> SectorCentres{};     // 1..64
  std::array<std::string, kMaxSectors + 1> SectorLabelsEn;  // 1..64, three characters
  std::array<std::string, kMaxSectors + 1> SectorLabelsGr;

  // ---- record slots (0 = quantity absent) ----
  std::int32_t SpeedPosition = 0;
  std::int32_t DirectionPosition = 0;
  std::int32_t SdvPosition = 0;
  std::int32_t TemperaturePosition = 0;
  std::int32_t SolarPosition = 0;
  std::int32_t GustPosition = 0;
  std::int32_t PressurePosition = 0;
  std::int32_t HumidityPosition = 0;
  std::int32_t InclinationPosition = 0;
  std::int32_t PowerPosition = 0;
  std::int32_t RpmPosition = 0;
  std::int32_t ControlAPosition = 0;
  std::int32_t ControlBPosition = 0;
  std::int32_t ControlCPosition = 0;
  std::int32_t ExtraPosition = 0;
  std::int32_t ProductionPosition = 0;
  std::int32_t QuantityCount = 0;

  // ---- power curve and air density ----
  std::int32_t PowerCurvePoints = 0;
  std::array<float, kMaxPowerCurvePoints + 1> PowerCurveSpeed{};  // 1..100
  std::array<float, kMaxPowerCurvePoints + 1> PowerCurvePower{};
  std::string PowerCurveName;
  float TowerHeight = 0;
  std::int32_t PowerCurveControlType = 0;  // 1 stall, 2 pitch
  std::int32_t AirDensityMode = 0;
  float GammaRate = 0;
  float ThetaMean = 0;

  // ---- bins ----
  float MinBinHours = 0;
  std::array<float, kSpeedBins + 2> SpeedBinEdges{};  // 1..27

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

  // ---- Results sheet and output sequence ----
  int ResultsRow = 1;
  int ResultsColumn = 2;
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
  int PictureRow = 2;
  int ShearPictureRow = 0;
  bool ExportHourlyAverages = false;
  // Best sectors of the direction bar charts.
  int BestEnergySector = 0;
  std::string BestEnergySectorName;
  int SecondEnergySector = 0;
  std::string SecondEnergySectorName;
  int BestTimeSector = 0;
  std::string BestTimeSectorName;
  int SecondTimeSector = 0;
  std::string SecondTimeSectorName;
  float BestEnergyShare = 0;
  float SecondEnergyShare = 0;
  float BestTimeShare = 0;
  float SecondTimeShare = 0;

  // Channel map accessors (1-based, bounds-checked).
  float& Column(int q, int instrument, int file) { return ColumnMap(q, kColumnKind, instrument, file); }
  float& Gain(int q, int instrument, int file) { return ColumnMap(q, kGainKind, instrument, file); }
  float& Offset(int q, int instrument, int file) { return ColumnMap(q, kOffsetKind, instrument, file); }
  const std::string& DataFileName(int file) const { return DataFileNames.at(std::size_t(file - 1)); }
};

inline void MarkRunPhase(const RunState& s, const char* phase) {
  if (s.PhaseStarted) s.PhaseStarted(phase);
}

// Erases the statistics arrays (the clean-up at the end of a run).
inline void ReleaseStatisticsArrays(RunState& s) {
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
