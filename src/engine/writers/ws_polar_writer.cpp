/*
 * Computes a shear exponent per record from the first and last anemometer and hands it as a
 * callback to the direction binning, whose result is then serialised. HasShearPolarFile must hold
 * first, since WsPolarFile reads the heights without checking how many there are.
 */
#include "writers/ws_polar_writer.h"

#include <cmath>

#include "writers/graphsb_direction_bins.h"
#include "velantis2_slots.h"

namespace velantis::engine::writers {

bool HasShearPolarFile(const RunData& run) {
  const RunConfig& c = *run.config;
  return c.Instruments(kSpeed) >= 2 && c.Present(kDirection) &&
         c.heights.size() >= static_cast<size_t>(c.Instruments(kSpeed));
}

BinaryWriter WsPolarFile(const RunData& run) {
  const RunConfig& config = *run.config;
  const int anemometers = config.Instruments(kSpeed);
  const int32_t m = PolarBinCount(run, vesk_slot::kPolarSpeedBins);
  float low = 0, high = 0;
  PolarSpeedRange(run, vesk_slot::kSpeedPolarSpeedLow, vesk_slot::kSpeedPolarSpeedHigh, low, high);
  const float* first = run.store->Series(config.position[kSpeed], 1);
  const float* last = run.store->Series(config.position[kSpeed], anemometers);
  const double h1 = config.heights.front();
  const double hn = config.heights[static_cast<size_t>(anemometers - 1)];
  // Equal heights would divide by ln(1) = 0, and a height of 0 has no usable logarithm; either
  // makes every record missing.
  const bool usable = h1 > 0 && hn > 0 && h1 != hn;
  exchange::ShearPolarFile polar;
  polar.anemometers = anemometers;
  polar.bins = BinByDirection(run, m, low, high, [&](size_t r) {
    const float u1 = first[r], un = last[r];
    if (!usable || !IsValid(u1) || !IsValid(un) || u1 < 0.5f || un < 0.5f) return kMissing;
    // Speeds of 6 and 8 m/s at 40 and 80 m give ln(1.333) / ln(2) = 0.415.
    return static_cast<float>(std::log(static_cast<double>(un) / u1) / std::log(hn / h1));
  });
  polar.records = polar.bins.Records();
  BinaryWriter file;
  exchange::WriteShearPolarFile(file, polar);
  return file;
}

}  // namespace velantis::engine::writers
