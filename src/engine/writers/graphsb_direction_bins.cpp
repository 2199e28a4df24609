/*
 * Holds the parts of the polar statistics that do not depend on the kind of value: which bin a
 * direction falls in, how the accumulated sums become the result, and how bin count and speed
 * range are chosen from the settings.
 */
#include "writers/graphsb_direction_bins.h"

#include <cmath>

namespace velantis::engine::writers {

int32_t DirectionBinOf(float direction, int32_t m) {
  const double width = 360.0 / m;
  // The half-width shift centres bin 0 on north: with 12 bins of 30 degrees, 350 becomes 365,
  // wraps to 5 and lands in bin 0, while 20 becomes 35 and lands in bin 1.
  double deg = std::fmod(static_cast<double>(direction) + width / 2.0, 360.0);
  if (deg < 0) deg += 360.0;
  const auto b = static_cast<int32_t>(deg / width);
  // Rounding can bring deg up to a full 360, which would give index m, one past the last bin.
  return b >= m ? m - 1 : b;
}

DirectionBins FinishDirectionBins(int32_t m, float low, float high, const std::vector<double>& sum,
                                  const std::vector<double>& sumSquares, const std::vector<double>& lo,
                                  const std::vector<double>& hi, const std::vector<int32_t>& count) {
  DirectionBins out;
  out.m = m;
  out.low = low;
  out.high = high;
  for (int32_t b = 0; b < m; ++b) {
    const auto i = static_cast<size_t>(b);
    out.direction.push_back(static_cast<float>(b * 360.0 / m));
    out.count.push_back(count[i]);
    // An empty bin would divide by zero, and its lo and hi still hold the 1e300 start values.
    if (count[i] == 0) {
      out.mean.push_back(0);
      out.sd.push_back(0);
      out.minimum.push_back(0);
      out.maximum.push_back(0);
      continue;
    }
    const double mean = sum[i] / count[i];
    // Rounding can leave this slightly negative when all values are equal, hence the test before
    // the root.
    const double variance = sumSquares[i] / count[i] - mean * mean;
    out.mean.push_back(static_cast<float>(mean));
    out.sd.push_back(static_cast<float>(variance > 0 ? std::sqrt(variance) : 0.0));
    out.minimum.push_back(static_cast<float>(lo[i]));
    out.maximum.push_back(static_cast<float>(hi[i]));
  }
  return out;
}

int32_t PolarBinCount(const RunData& run, int slot) {
  const float v = run.settings[slot];
  if (v >= 4 && v <= 360) return static_cast<int32_t>(std::lround(v));
  return 2 * run.sectors->count;
}

void PolarSpeedRange(const RunData& run, int lowSlot, int highSlot, float& low, float& high) {
  low = run.settings[lowSlot];
  high = run.settings[highSlot];
  // Written as a negation so that a NaN in either setting also selects the default range.
  if (!(low >= 0 && high > low)) {
    low = 6;
    high = 16;
  }
}

}  // namespace velantis::engine::writers
