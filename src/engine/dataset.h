// The engine's view of one run: the parsed run configuration (vesk.ini), the checked record
// store (one float series per record slot and instrument, packed times) and the per-run
// aggregates that the output-file writers read. Built by vesk() in this order:
//   RunConfig (ini_reader) -> RecordStore (data_parser + record_checks) -> RunDerived +
//   RunSummary (statistics) -> writers.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine_export.h"
#include "packed_time.h"
#include "velantis2_slots.h"

namespace velantis::engine {

// Quantity numbers of the data-file table.
enum Quantity : int {
  kSpeed = 1,
  kDirection = 2,
  kSpeedSdv = 3,
  kTemperature = 4,
  kSolar = 5,
  kGust = 6,
  kPressure = 7,
  kHumidity = 8,
  kInclination = 9,
  kPower = 10,
  kRpm = 11,
  kControlA = 12,
  kControlB = 13,
  kControlC = 14,
  kTime = 15,
  kDate = 16,
  kLinesToSkip = 17,
};
constexpr int kMeasuredQuantities = 14;
constexpr int kMaxInstruments = 12;
constexpr int kSpeedBins = 26;
constexpr int kPolarSectors = 64;
constexpr int kSettingsSize = kSettingsLastSlot + 1;
constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();

inline bool IsValid(float v) { return !std::isnan(v); }

// One column of a data file: where the value sits and how it is corrected
// (value = gain * raw + offset). format is the suffix code of the data-file table.
struct ColumnSpec {
  float column = 0;  // 1-based column number as entered (rounded by the parser)
  float gain = 1;
  float offset = 0;
  int32_t format = 0;
};

struct DataFileSpec {
  std::string path;
  // columns[q][i]: quantity q = 1..14, instrument i = 0..InstrumentCount(q)-1.
  std::array<std::vector<ColumnSpec>, kMeasuredQuantities + 1> columns;
  float timeColumn = 0;
  float dateColumn = 0;
  float timeGain = 1;
  float timeOffset = 0;
  float linesToSkip = 0;
  int32_t timeFormat = 0;
  int32_t dateFormat = 0;
  // A correlation's series: every form of a value that is not a finite number ("nan", "-inf",
  // "nan(1)", ...) is a missing value (else a wrong number of its line, read as missing), and a
  // line that cannot be read refuses the whole file (so its finding reads nothing as missing).
  bool correlationSeries = false;
};

// Everything vesk.ini holds.
struct RunConfig {
  float addinVersion = 0;
  std::string hostVersion;
  int32_t quantityCount = 0;
  // position[q]: record slot of quantity q = 1..14, 0 when absent.
  std::array<int32_t, kMeasuredQuantities + 1> position{};
  int32_t extraPosition = 0;       // air density of the record, kg/m3
  int32_t productionPosition = 0;  // turbine energy of the record, kWh
  CivilTime analysisStart;
  CivilTime analysisEnd;
  int32_t fileCount = 0;
  int32_t maxLevels = 1;
  int32_t settingsHighest = 1000;
  std::array<int32_t, kMeasuredQuantities + 1> instrumentCount{};
  std::array<int32_t, kMeasuredQuantities + 1> referenceInstrument{};  // 1-based, 0 absent
  std::vector<DataFileSpec> files;
  std::vector<float> heights;  // anemometer heights, InstrumentCount(1) values
  std::string correlationFile;
  std::string exportFile;
  std::string title1;
  std::string title2;

  bool Present(int q) const { return q >= 1 && q <= kMeasuredQuantities && position[q] > 0; }
  int Instruments(int q) const { return Present(q) ? instrumentCount[q] : 0; }
  int Reference(int q) const { return referenceInstrument[q] >= 1 ? referenceInstrument[q] : 1; }
};

// The checked records, sorted by time, one record per distinct time.
// values: channel-major; channel c = (slot-1) * maxLevels + (instrument-1); element
// values[c * size() + r] is record r. NaN = missing or rejected by a check.
struct RecordStore {
  int32_t slotCount = 0;
  int32_t maxLevels = 1;
  std::vector<int32_t> time;  // packed times, strictly ascending
  // The values of the stored channels one block of size() after the other. With `block` empty
  // channel c is the c-th block; else it is the block[c]-th, and the channels of no instrument
  // share one block of missing values (they are only read, never written).
  std::vector<float> values;
  std::vector<int32_t> block;

  size_t size() const { return time.size(); }
  int ChannelCount() const { return slotCount * maxLevels; }
  int Channel(int slot, int instrument) const { return (slot - 1) * maxLevels + (instrument - 1); }
  size_t Start(int channel) const {
    return static_cast<size_t>(block.empty() ? channel : block[static_cast<size_t>(channel)]) * size();
  }
  const float* Series(int slot, int instrument) const { return values.data() + Start(Channel(slot, instrument)); }
  float* Series(int slot, int instrument) { return values.data() + Start(Channel(slot, instrument)); }
};

struct WeibullFit {
  float k = 0;  // <= 0.00001 means no fit
  float c = 0;
  bool valid() const { return k > 0.00001f; }
};

// The run's direction sectors (limits, centres, names as the add-in builds them).
struct SectorTable {
  int count = 0;
  std::vector<float> limits;  // count + 1 values; sector s (1-based) spans limits[s-1]..limits[s]
  std::vector<float> centres;
  std::vector<std::string> namesEnglish;  // 3 characters each
  VELANTIS_ENGINE_INTERNAL int Find(float direction) const;       // 1-based sector, 0 for a missing direction
};

// Per-record series derived from the store (all of length RecordStore::size()).
struct RunDerived {
  std::vector<float> speed;        // reference anemometer, m/s
  std::vector<float> direction;    // reference vane, degrees 0..360
  std::vector<uint8_t> sector;     // run sector 1..SectorCount of the direction, 0 none
  std::vector<uint8_t> polarSector;// 64-sector index 1..64, 0 none
  std::vector<uint8_t> bin;        // speed bin 1..26 of the reference speed, 0 none
  std::vector<float> ti;           // turbulence intensity of the reference anemometer (fraction)
  std::vector<float> hubSpeed;     // speed at hub height (kHubHeight), m/s
  std::vector<float> alpha;        // power-law shear exponent of the record, NaN when rejected
  std::vector<float> airDensity;   // kg/m3
  std::vector<float> energyKwh;    // expected turbine energy of the record
  std::vector<uint8_t> month;      // 1..12
  std::vector<uint8_t> hour;       // 0..23
};

// Whole-run results that several writers share.
struct RunSummary {
  int32_t timeStepSeconds = 600;
  float calmSpeed = 0;
  float hubHeight = 0;
  float ratedPowerKw = 0;
  std::array<float, kSpeedBins + 2> binEdges{};  // edges 1..27 at [1..27]
  std::vector<float> curveSpeed;                 // density-corrected power curve
  std::vector<float> curvePowerKw;
  float densityRatio = 1;                        // energyDensity / 1.225
  double energyDensity = 1.225;                  // mean density the energy figures used, kg/m3
  WeibullFit all;
  std::array<WeibullFit, 13> monthly{};   // [1..12]
  std::vector<WeibullFit> bySector;       // [1..SectorCount]
  std::array<double, 13> monthDays{};     // calendar days of each month inside the period
  std::array<double, 13> monthRecords{};  // valid reference-speed records per month
  double expectedRecords = 0;             // over the period actually covered
  int32_t firstTime = 0;
  int32_t lastTime = 0;
};

// What vesk hands to the output-file writers.
struct RunData {
  const RunConfig* config = nullptr;
  const RecordStore* store = nullptr;
  const RunDerived* derived = nullptr;
  const RunSummary* summary = nullptr;
  const SectorTable* sectors = nullptr;
  const float* settings = nullptr;  // the vector after vesk filled its slots
};

}  // namespace velantis::engine
