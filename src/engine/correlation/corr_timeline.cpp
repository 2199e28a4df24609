/*
 * Prepares the time axes of two series and aligns them: finds the usual step, removes empty
 * records between the steps, checks the order, averages to longer blocks, pairs the records and
 * searches for the best time shift. The functions keep no state between calls. FindTimeShift
 * scores each lag with the same ForEachMatch call that MatchRecords uses, so its result suits the
 * pairs formed later with the same tolerance.
 */
#include "correlation/corr_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace velantis::engine::correlation {

int32_t MostCommonStep(const std::vector<int32_t>& time) {
  if (time.size() < 2) return 0;
  std::map<int64_t, int64_t> histogram;
  for (size_t i = 1; i < time.size(); ++i) {
    // Widened to 64 bits because the difference of two distant int32_t times can overflow.
    const int64_t d = static_cast<int64_t>(time[i]) - time[i - 1];
    if (d > 0) ++histogram[d];
  }
  int64_t best = 0, bestCount = 0;
  // The map runs in ascending order and only a larger count replaces the best, so a tie goes to
  // the shorter step.
  for (const auto& [step, count] : histogram)
    if (count > bestCount) best = step, bestCount = count;
  return static_cast<int32_t>(std::min<int64_t>(best, INT32_MAX));
}

OrderFault CheckOrder(const std::vector<int32_t>& time, int32_t tolerance) {
  OrderFault fault = OrderFault::kNone;
  for (size_t i = 1; i < time.size(); ++i) {
    const int64_t d = static_cast<int64_t>(time[i]) - time[i - 1];
    if (d < 0) return OrderFault::kUnsorted;
    // The loop goes on after a replicate, because a later step backwards outranks it. With a
    // tolerance of -1 equal times pass and only the sorting is tested.
    if (d <= tolerance) fault = OrderFault::kReplicate;
  }
  return fault;
}

bool SeriesHoldsNoValue(const CorrSeries& s, size_t i) {
  return std::isnan(s.speed[i]) && std::isnan(s.direction[i]) && std::isnan(s.Sdv(i)) && std::isnan(s.Gust(i));
}

size_t DropEmptyOffStepRecords(CorrSeries& s, double tolerancePercent) {
  if (CheckOrder(s.time, -1) == OrderFault::kUnsorted) return 0;
  const int32_t step = MostCommonStep(s.time);
  if (step <= 0) return 0;
  // With a step of 600 and a tolerance of 10 percent, an empty record less than 540 seconds after
  // the last one with a value is dropped.
  const double shortest = step * (1.0 - tolerancePercent / 100.0);
  std::vector<uint8_t> keep(s.size(), 1);
  size_t dropped = 0;
  size_t last = SIZE_MAX;  // the last record with a value
  // Empty records before the first value are kept, as there is nothing to measure their distance
  // from.
  for (size_t i = 0; i < s.size(); ++i) {
    if (!SeriesHoldsNoValue(s, i)) {
      last = i;
    } else if (last != SIZE_MAX && static_cast<double>(s.time[i]) - s.time[last] < shortest) {
      keep[i] = 0;
      ++dropped;
    }
  }
  if (dropped == 0) return 0;
  // Closes the gaps in place. The write index never passes the read index, so no record is
  // overwritten before it has been moved.
  size_t w = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (!keep[i]) continue;
    s.time[w] = s.time[i];
    s.speed[w] = s.speed[i];
    s.direction[w] = s.direction[i];
    if (s.hasSdv) s.sdv[w] = s.sdv[i];
    if (s.hasGust) s.gust[w] = s.gust[i];
    ++w;
  }
  s.time.resize(w);
  s.speed.resize(w);
  s.direction.resize(w);
  if (s.hasSdv) s.sdv.resize(w);
  if (s.hasGust) s.gust.resize(w);
  return dropped;
}

OrderFault CheckSeriesOrder(const CorrSeries& s, int32_t tolerance) {
  if (CheckOrder(s.time, -1) == OrderFault::kUnsorted) return OrderFault::kUnsorted;
  size_t last = SIZE_MAX;
  for (size_t i = 0; i < s.size(); ++i) {
    // An empty record cannot make a replicate, though its time still counts in the sorting test
    // above.
    if (SeriesHoldsNoValue(s, i)) continue;
    if (last != SIZE_MAX && static_cast<int64_t>(s.time[i]) - s.time[last] <= tolerance) return OrderFault::kReplicate;
    last = i;
  }
  return OrderFault::kNone;
}

namespace {

struct TimelineBlock {
  int64_t start = 0;
  int n = 0, nDir = 0, nSdv = 0;
  double speed = 0, sdv = 0, cs = 0, sn = 0;
  float gust = NAN;
};

void Flush(const TimelineBlock& b, int minimum, bool hasSdv, bool hasGust, CorrSeries& out) {
  if (b.n < minimum) return;
  out.time.push_back(static_cast<int32_t>(b.start));
  out.speed.push_back(static_cast<float>(b.speed / b.n));
  float dir = NAN;
  if (b.nDir > 0 && (b.cs != 0 || b.sn != 0)) {
    double d = std::atan2(b.sn, b.cs) * 180.0 / M_PI;
    if (d < 0) d += 360;
    dir = static_cast<float>(d);
  }
  out.direction.push_back(dir);
  if (hasSdv) out.sdv.push_back(b.nSdv > 0 ? static_cast<float>(b.sdv / b.nSdv) : NAN);
  if (hasGust) out.gust.push_back(b.gust);
}

}  // namespace

CorrSeries AverageSeries(const CorrSeries& s, int32_t blockSeconds, int32_t stepSeconds) {
  CorrSeries out;
  out.hasSdv = s.hasSdv;
  out.hasGust = s.hasGust;
  const int expected = std::max(1, blockSeconds / std::max(1, stepSeconds));
  // Half of the expected records, rounded up: 3600 seconds at a step of 600 expects 6 and needs 3.
  // Flush discards a block with fewer valid speeds.
  const int minimum = std::max(1, (expected + 1) / 2);
  TimelineBlock b;
  bool open = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const int64_t start = FloorDiv(s.time[i], blockSeconds) * blockSeconds;
    // A block closes as soon as the start changes, so the series must be in time order; otherwise
    // one block would come out in several pieces.
    if (!open || start != b.start) {
      if (open) Flush(b, minimum, s.hasSdv, s.hasGust, out);
      b = TimelineBlock{};
      b.start = start;
      open = true;
    }
    // Without a speed the record is ignored whole, including its direction, SDV and gust.
    if (!Valid(s.speed[i])) continue;
    ++b.n;
    b.speed += s.speed[i];
    if (Valid(s.direction[i])) {
      const double a = s.direction[i] * M_PI / 180.0;
      b.cs += std::cos(a);
      b.sn += std::sin(a);
      ++b.nDir;
    }
    if (Valid(s.Sdv(i))) b.sdv += s.sdv[i], ++b.nSdv;
    // The gust of a block is the largest one, not a mean.
    if (Valid(s.Gust(i)) && (!Valid(b.gust) || s.gust[i] > b.gust)) b.gust = s.gust[i];
  }
  // The last block has no successor to close it.
  if (open) Flush(b, minimum, s.hasSdv, s.hasGust, out);
  return out;
}

std::vector<CorrPair> MatchRecords(const CorrSeries& ref, const CorrSeries& target, int32_t shift, int32_t tolerance) {
  std::vector<CorrPair> pairs;
  ForEachMatch(ref, target, shift, tolerance, [&](size_t i, size_t j) {
    pairs.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j)});
  });
  return pairs;
}

namespace {

struct Sums {
  double n = 0, x = 0, y = 0, xx = 0, yy = 0, xy = 0;
  void Add(double a, double b) {
    n += 1, x += a, y += b, xx += a * a, yy += b * b, xy += a * b;
  }
  double R() const {
    if (n < 3) return NAN;
    const double vx = n * xx - x * x, vy = n * yy - y * y;
    if (vx <= 0 || vy <= 0) return NAN;
    return (n * xy - x * y) / std::sqrt(vx * vy);
  }
};

}  // namespace

double SpeedCorrelation(const CorrSeries& ref, const CorrSeries& target, const std::vector<CorrPair>& pairs) {
  Sums s;
  for (const CorrPair& p : pairs) {
    const float a = ref.speed[p.ref], b = target.speed[p.target];
    if (Valid(a) && Valid(b)) s.Add(a, b);
  }
  return s.R();
}

int32_t FindTimeShift(const CorrSeries& ref, const CorrSeries& target, int32_t stepSeconds, int maxLag,
                      int32_t tolerance, int64_t segmentSeconds) {
  if (maxLag <= 0 || stepSeconds <= 0 || ref.size() == 0) return 0;
  // Below the lowest correlation of -1, so the first lag with a score is accepted even if it is
  // negative.
  double bestScore = -2;
  int32_t best = 0;
  std::vector<Sums> segments;
  // Lags in the order 0, -1, +1, -2, +2, ... so that a strictly better score is needed to move away.
  for (int k = 0; k <= 2 * maxLag; ++k) {
    const int lag = k == 0 ? 0 : (k % 2 == 1 ? -(k + 1) / 2 : k / 2);
    const int32_t shift = lag * stepSeconds;
    double score = NAN;
    if (segmentSeconds > 0) {
      segments.assign(1, Sums{});
      ForEachMatch(ref, target, shift, tolerance, [&](size_t i, size_t j) {
        const float a = ref.speed[i], b = target.speed[j];
        if (!Valid(a) || !Valid(b)) return;
        // Segments count from the first reference time: with 86400 seconds each, a record 100000
        // seconds later is in segment 1. A time before the first would give a negative number, so
        // the reference must be sorted.
        const size_t seg = static_cast<size_t>((static_cast<int64_t>(ref.time[i]) - ref.time[0]) / segmentSeconds);
        if (seg >= segments.size()) segments.resize(seg + 1);
        segments[seg].Add(a, b);
      });
      double sum = 0;
      int used = 0;
      // Each segment with a defined correlation weighs the same, however many pairs it has; those
      // with fewer than 3 pairs or no spread are left out.
      for (const Sums& s : segments) {
        const double r = s.R();
        if (!std::isnan(r)) sum += r, ++used;
      }
      if (used > 0) score = sum / used;
    } else {
      Sums all;
      ForEachMatch(ref, target, shift, tolerance, [&](size_t i, size_t j) {
        const float a = ref.speed[i], b = target.speed[j];
        if (Valid(a) && Valid(b)) all.Add(a, b);
      });
      score = all.R();
    }
    if (!std::isnan(score) && score > bestScore) {
      bestScore = score;
      best = shift;
    }
  }
  return best;
}

}  // namespace velantis::engine::correlation
