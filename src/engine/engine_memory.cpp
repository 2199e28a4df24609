/*
 * Estimates whether an analysis period fits the 32-bit record count and a memory cap. Point counts
 * stay in double, so a huge period is compared with the limits instead of wrapping.
 * PointCapacityFault takes the points and the cap as arguments and gets the cost per record from
 * BytesPerRecord.
 */
#include "engine_memory.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>

namespace velantis::engine {

uint64_t PhysicalMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  // sysconf returns -1 on failure, which the unsigned casts would turn into a huge size.
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

double PointsCalledFor(const CivilTime& start, const CivilTime& end, double stepSeconds) {
  // Written negated so that a NaN step also gives 0.
  if (!(stepSeconds > 0)) return 0;
  const double span = static_cast<double>(SecondsSinceEpoch(end) - SecondsSinceEpoch(start));
  if (span < 0) return 0;
  // One hour at 600 s gives 3600 / 600 + 1 = 7 points.
  return std::floor(span / stepSeconds) + 1;
}

uint64_t BytesPerRecord(int channelCount) {
  // Staged: 4 bytes per channel, 8 time, 2 file, 4 line, 2 check marks. Store: 4 per channel and
  // 4 time. Derived series: about 40.
  return 8ull * static_cast<uint64_t>(channelCount > 0 ? channelCount : 0) + 60;
}

std::string PointCapacityFault(double points, int channelCount, uint64_t memoryCap) {
  if (points > static_cast<double>(INT32_MAX))
    return "the analysis period holds " + std::to_string(static_cast<long long>(points)) +
           " time steps, more than the 2147483647 records a run can count";
  if (memoryCap > 0) {
    const double bytes = points * static_cast<double>(BytesPerRecord(channelCount));
    if (bytes > static_cast<double>(memoryCap))
      return "the analysis period holds " + std::to_string(static_cast<long long>(points)) + " time steps, which need " +
             std::to_string(static_cast<long long>(bytes / 1048576.0)) + " MB, more than the " +
             std::to_string(static_cast<long long>(memoryCap / 1048576)) + " MB of memory";
  }
  return {};
}

}  // namespace velantis::engine
