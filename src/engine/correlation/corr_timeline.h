// Time handling of a correlation run: time steps, order checks, averaging to the common step,
// the concurrent records of the two sites and the search of the target's time shift.
#pragma once

#include <cstdint>
#include <vector>

#include "correlation/corr_types.h"
#include "engine_export.h"

namespace velantis::engine::correlation {

// a / b rounded towards minus infinity (b > 0).
inline int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The most common interval between successive records in seconds (the smallest of equally
// common ones); 0 with fewer than 2 records.
VELANTIS_ENGINE_INTERNAL int32_t MostCommonStep(const std::vector<int32_t>& time);

enum class OrderFault { kNone, kUnsorted, kReplicate };
// Times must rise; two records closer than or exactly `tolerance` seconds apart are replicates.
VELANTIS_ENGINE_INTERNAL OrderFault CheckOrder(const std::vector<int32_t>& time, int32_t tolerance);

// True when the record holds no value at all (speed, direction, SDV and gust all missing).
VELANTIS_ENGINE_INTERNAL bool HoldsNoValue(const CorrSeries& s, size_t i);

// Leaves out the records without any value that lie closer to the last record with a value than
// the series' time step allows (step x (1 - tolerancePercent / 100)): the off-step time stamps of
// a logger that wrote nothing, which the Run leaves out of a data file the same way. Returns how
// many records were left out; a series whose times do not rise is left as it is.
VELANTIS_ENGINE_INTERNAL size_t DropEmptyOffStepRecords(CorrSeries& s, double tolerancePercent);

// As CheckOrder, but a record without any value is never a replicate, nor the record a later one
// is measured from.
VELANTIS_ENGINE_INTERNAL OrderFault CheckSeriesOrder(const CorrSeries& s, int32_t tolerance);

// Averages into blocks of blockSeconds that start at whole multiples of the block length since
// 2000-01-01 00:00 (so days start at midnight). A block is kept when at least half of its
// expected records (blockSeconds / stepSeconds) have a valid speed. Speed and SDV are means,
// direction the vector mean, gust the largest gust; the block's time is its start.
VELANTIS_ENGINE_INTERNAL CorrSeries AverageSeries(const CorrSeries& s, int32_t blockSeconds, int32_t stepSeconds);

// Calls visit(i, j) for every concurrent pair (see MatchRecords) without storing them.
template <typename Visit>
void ForEachMatch(const CorrSeries& ref, const CorrSeries& target, int32_t shift, int32_t tolerance, Visit&& visit) {
  size_t j = 0;
  const size_t nt = target.size();
  for (size_t i = 0; i < ref.size(); ++i) {
    const int64_t t = ref.time[i];
    while (j < nt && static_cast<int64_t>(target.time[j]) - shift < t - tolerance) ++j;
    if (j >= nt) break;
    if (static_cast<int64_t>(target.time[j]) - shift <= t + tolerance) {
      visit(i, j);
      ++j;
    }
  }
}

// Concurrent records: target record j matches reference record i when
// |target.time[j] - shift - ref.time[i]| <= tolerance (each record used once).
VELANTIS_ENGINE_INTERNAL std::vector<CorrPair> MatchRecords(const CorrSeries& ref, const CorrSeries& target,
                                                           int32_t shift, int32_t tolerance);

// Pearson correlation of the speeds of the pairs; NaN with fewer than 3 pairs or no variance.
VELANTIS_ENGINE_INTERNAL double SpeedCorrelation(const CorrSeries& ref, const CorrSeries& target,
                                                const std::vector<CorrPair>& pairs);

// The time shift (seconds, a whole number of steps within +-maxLag steps) at which the speeds
// correlate best. With segmentSeconds > 0 the score of a shift is the mean correlation over the
// segments of that length (from the first reference record) that hold at least 3 pairs; else the
// correlation over all pairs. Ties go to the smaller shift magnitude, then to the earlier one.
VELANTIS_ENGINE_INTERNAL int32_t FindTimeShift(const CorrSeries& ref, const CorrSeries& target, int32_t stepSeconds,
                                              int maxLag, int32_t tolerance, int64_t segmentSeconds);

}  // namespace velantis::engine::correlation
