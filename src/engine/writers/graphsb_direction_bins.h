// Statistics of one per-record value by direction bin, for the polar graph files
// (InclAngPolar.bin, WS_polar.bin). Bin b (0-based) of m is centred on b * 360 / m degrees, so
// bin 0 spans north; a record counts when the reference speed lies in [low, high), the reference
// direction and the value are valid.
#pragma once

#include <cstdint>
#include <vector>

#include "dataset.h"
#include "engine_export.h"
#include "velantis2_graph_records.h"
#include "writers/graphsb_binary_file.h"

namespace velantis::engine::writers {

using exchange::DirectionBins;

// value(r) gives the value of record r (NaN when it has none).
template <typename ValueOf>
DirectionBins BinByDirection(const RunData& run, int32_t m, float low, float high, ValueOf value);

// Bin count of a polar file: the setting of `slot` when it lies in 4..360, else twice the
// run's sector count.
VELANTIS_ENGINE_INTERNAL int32_t PolarBinCount(const RunData& run, int slot);

// Speed range of a polar file from two slots, [6, 16) m/s when they give no range.
VELANTIS_ENGINE_INTERNAL void PolarSpeedRange(const RunData& run, int lowSlot, int highSlot, float& low, float& high);

// ---- implementation of the template ----
VELANTIS_ENGINE_INTERNAL DirectionBins FinishDirectionBins(int32_t m, float low, float high,
                                                          const std::vector<double>& sum,
                                                          const std::vector<double>& sumSquares,
                                                          const std::vector<double>& lo,
                                                          const std::vector<double>& hi,
                                                          const std::vector<int32_t>& count);
VELANTIS_ENGINE_INTERNAL int32_t DirectionBinOf(float direction, int32_t m);

template <typename ValueOf>
DirectionBins BinByDirection(const RunData& run, int32_t m, float low, float high, ValueOf value) {
  const RunDerived& d = *run.derived;
  const size_t bins = static_cast<size_t>(m);
  std::vector<double> sum(bins, 0.0), sumSquares(bins, 0.0), lo(bins, 1e300), hi(bins, -1e300);
  std::vector<int32_t> count(bins, 0);
  for (size_t r = 0; r < d.speed.size(); ++r) {
    const float u = d.speed[r];
    if (!IsValid(u) || u < low || u >= high || !IsValid(d.direction[r])) continue;
    const float v = value(r);
    if (!IsValid(v)) continue;
    const size_t b = static_cast<size_t>(DirectionBinOf(d.direction[r], m));
    sum[b] += v;
    sumSquares[b] += static_cast<double>(v) * v;
    if (v < lo[b]) lo[b] = v;
    if (v > hi[b]) hi[b] = v;
    ++count[b];
  }
  return FinishDirectionBins(m, low, high, sum, sumSquares, lo, hi, count);
}

}  // namespace velantis::engine::writers
