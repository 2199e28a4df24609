/*
 * Classifies a direction into a sector and a speed into a bin, both numbered from 1, with 0 for a
 * value that has no class.
 */
#include <cmath>

#include "correlation/corr_types.h"

namespace velantis::engine::correlation {

int CorrRun::Sector(float direction) const {
  if (!Valid(direction) || config == nullptr) return 0;
  const std::vector<float>& lim = config->sectorLimits;
  const int n = config->sectorCount;
  double d = std::fmod(static_cast<double>(direction), 360.0);
  if (d < 0) d += 360;
  for (int s = 1; s <= n; ++s) {
    const double lo = lim[static_cast<size_t>(s - 1)], hi = lim[static_cast<size_t>(s)];
    if (lo == hi) return s;  // one sector spans the whole circle
    // A sector whose lower limit exceeds its upper one crosses north: limits 345 and 15 accept 350
    // by the first test and 10 by the second.
    if (lo < hi ? (d >= lo && d < hi) : (d >= lo || d < hi)) return s;
  }
  return 0;
}

int CorrRun::Bin(float speed) const {
  if (!Valid(speed) || speed < 0 || config == nullptr || config->binWidth <= 0) return 0;
  const double j = std::floor(static_cast<double>(speed) / config->binWidth) + 1;
  return j >= config->binCount ? config->binCount : static_cast<int>(j);
}

}  // namespace velantis::engine::correlation
