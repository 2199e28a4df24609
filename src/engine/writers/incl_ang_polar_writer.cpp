/*
 * Bins the flow inclination of each sensor by reference direction and appends the results as
 * blocks to one binary file. Bin count and speed range are read once from the settings, so all the
 * blocks can be compared.
 */
#include "writers/incl_ang_polar_writer.h"

#include "writers/graphsb_direction_bins.h"
#include "velantis2_slots.h"

namespace velantis::engine::writers {

BinaryWriter InclAngPolarFile(const RunData& run) {
  const RunConfig& config = *run.config;
  const int sensors = config.Instruments(kInclination);
  const int32_t m = PolarBinCount(run, vesk_slot::kPolarInclinationBins);
  float low = 0, high = 0;
  PolarSpeedRange(run, vesk_slot::kInclinationPolarSpeedLow, vesk_slot::kInclinationPolarSpeedHigh, low, high);

  BinaryWriter file;
  auto block = [&](int k) {
    const float* series = run.store->Series(config.position[kInclination], k);
    exchange::InclinationPolarBlock b;
    b.heightIndex = k;
    b.sensor = k;
    b.sensorCount = sensors;
    b.bins = BinByDirection(run, m, low, high, [&](size_t r) { return series[r]; });
    b.records = b.bins.Records();
    exchange::WriteInclinationPolarBlock(file, b);
  };
  // A reference number above the sensor count falls back to sensor 1.
  const int reference = config.Reference(kInclination) <= sensors ? config.Reference(kInclination) : 1;
  block(reference);
  // The reference sensor appears again here: 3 sensors give 4 blocks.
  if (sensors > 1)
    for (int k = 1; k <= sensors; ++k) block(k);
  return file;
}

}  // namespace velantis::engine::writers
