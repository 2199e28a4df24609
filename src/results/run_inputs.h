#pragma once

// What a Run reads before the engine runs: the working folder and the run's switches, the Input
// and PowerCurve sheets' values (quantity table, channel map, data files, analysis constants,
// sectors, record slots, power curve, speed bins) and the parameter vector handed to the engine.
// Filled by the input steps of the Run; the output builders only read it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "results/bounded_array.h"
#include "results/run_dimensions.h"

namespace velantis {

class Workbook;  // host model (host/model/)

// The direction sectors of a run: SectorCount sectors, their limits, centres and names.
struct DirectionSectorTable {
  std::int32_t SectorCount = 0;
  std::array<float, kMaxSectors + 2> SectorEdges{};       // 1..65
  std::array<float, kMaxSectors + 1> SectorCentres{};     // 1..64
  std::array<std::string, kMaxSectors + 1> SectorLabelsEn;  // 1..64, three characters
  std::array<std::string, kMaxSectors + 1> SectorLabelsGr;
};

struct RunInputs : DirectionSectorTable {
  // ---- the host and the run's switches ----
  int SheetRowCount = 0;
  int SheetColumnCount = 0;
  std::string TempDir;  // working folder with its trailing separator
  bool BatchModeFlag = false;
  bool EraseIntermediateFlag = false;
  bool CupLidarMode = false;
  bool GreekResults = false;
  bool DeveloperMode = false;
  bool ExportHourlyAverages = false;
  Workbook* WorkbookRef = nullptr;  // the workbook of the run; not owned
  std::string HostVersion = "16.0";  // written into line 1 of vesk.ini

  // Parameter vector shared with the engine (its slots are named in velantis2_slots.h); the
  // engine hands some of its results back in it, which the Run then copies into EngineResults.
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

  // ---- output files ----
  std::string CorrelationFile;  // Input U34
  std::string ExportFile;       // Input U37
  std::int32_t PolarBinsDefault = 0;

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

  // Channel map accessors (1-based, bounds-checked).
  float& Column(int q, int instrument, int file) { return ColumnMap(q, kColumnKind, instrument, file); }
  float& Gain(int q, int instrument, int file) { return ColumnMap(q, kGainKind, instrument, file); }
  float& Offset(int q, int instrument, int file) { return ColumnMap(q, kOffsetKind, instrument, file); }
  const std::string& DataFileName(int file) const { return DataFileNames.at(std::size_t(file - 1)); }
};

}  // namespace velantis
