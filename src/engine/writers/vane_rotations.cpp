/*
 * Unwraps a direction series into a running angle and returns its largest rise and fall in whole
 * turns. A new chain resets the angle and its extremes but not the best rise and fall, so the
 * result covers all chains.
 */
#include "writers/vane_rotations.h"

#include <algorithm>
#include <cmath>

namespace velantis::engine::writers {

namespace {
constexpr int64_t kLongestGapSeconds = 3600;
}

VaneRotations CountVaneRotations(const std::vector<int32_t>& times, const std::vector<float>& directions) {
  VaneRotations result;
  bool inChain = false;
  double previous = 0, angle = 0, lowest = 0, highest = 0;
  int64_t previousTime = 0;
  double bestRise = 0, bestFall = 0;
  for (size_t r = 0; r < times.size() && r < directions.size(); ++r) {
    const float dir = directions[r];
    if (std::isnan(dir)) continue;
    // The gap runs from the last valid record, as missing ones are skipped; exactly 3600 still
    // continues the chain.
    if (!inChain || static_cast<int64_t>(times[r]) - previousTime > kLongestGapSeconds) {
      inChain = true;
      angle = lowest = highest = 0;
    } else {
      // From 350 to 10 the difference is -340 and becomes +20; a half turn either way counts as
      // +180.
      double delta = std::fmod(static_cast<double>(dir) - previous, 360.0);
      if (delta > 180.0) delta -= 360.0;
      if (delta <= -180.0) delta += 360.0;
      angle += delta;
      bestRise = std::max(bestRise, angle - lowest);
      bestFall = std::max(bestFall, highest - angle);
      lowest = std::min(lowest, angle);
      highest = std::max(highest, angle);
    }
    previous = dir;
    previousTime = times[r];
  }
  // The small addition keeps a full turn that rounding left just under 360 from being lost.
  result.clockwise = static_cast<int>(std::floor(bestRise / 360.0 + 1e-9));
  result.counterClockwise = static_cast<int>(std::floor(bestFall / 360.0 + 1e-9));
  return result;
}

}  // namespace velantis::engine::writers
