/*
 * Computes means, availability and best correlation for fixed-length periods of the concurrent
 * records. A first pass sums the pairs at the run's shift; a second rescans both series at one or
 * more shifts and keeps each period's highest r. Both passes address the same vector by period
 * number minus the first. The last loop drops thin periods and turns sums into means, so the means
 * belong to the run's shift while r may belong to another.
 */
#include "correlation/corr_daily_periods.h"

#include <algorithm>
#include <cmath>

#include "correlation/corr_statistics.h"
#include "correlation/corr_timeline.h"

namespace velantis::engine::correlation {

namespace {

// Pearson's r straight from the running sums, multiplied through by n so no means are needed. A
// constant speed has no defined r: 5, 5, 5 gives 3 * 75 - 15 * 15 = 0 and so NAN.
double CorrelationOf(const PairSums& s) {
  if (s.n < 3) return NAN;
  const double vx = s.n * s.xx - s.x * s.x, vy = s.n * s.yy - s.y * s.y;
  if (vx <= 0 || vy <= 0) return NAN;
  return (s.n * s.xy - s.x * s.y) / std::sqrt(vx * vy);
}

}  // namespace

std::vector<CorrPeriod> ComputeDailyPeriods(const CorrRun& run, int maxLag, int32_t tolerance) {
  std::vector<CorrPeriod> out;
  if (run.pairs.empty() || run.commonStepSeconds <= 0) return out;
  const CorrConfig& cfg = *run.config;
  const int64_t length = std::max<int64_t>(run.commonStepSeconds, std::llround(cfg.periodHours * 3600.0));
  const int64_t first = FloorDiv(run.ref.time[run.pairs.front().ref], length);
  const int64_t last = FloorDiv(run.ref.time[run.pairs.back().ref], length);
  // The pairs must be in ascending reference time: the first and last one size the vector, and
  // periodOf indexes it without a range check.
  const size_t count = static_cast<size_t>(last - first + 1);
  const auto periodOf = [&](const CorrPair& p) { return static_cast<size_t>(FloorDiv(run.ref.time[p.ref], length) - first); };

  // Means and availability at the run's shift.
  struct Period {
    int64_t concurrent = 0;
    int32_t firstTime = INT32_MAX, lastTime = INT32_MIN;
    PairSums speed;
    double rc = 0, rs = 0, tc = 0, ts = 0;
    double bestR = NAN, bestShift = 0;
  };
  std::vector<Period> periods(count);
  const auto aboveCalm = [&](float a, float b) { return Valid(a) && Valid(b) && a > cfg.calm && b > cfg.calm; };
  for (const CorrPair& p : run.pairs) {
    Period& q = periods[periodOf(p)];
    const float a = run.ref.speed[p.ref], b = run.target.speed[p.target];
    if (!Valid(a) || !Valid(b)) continue;
    // Calm pairs count towards availability; only the means and the correlation leave them out.
    ++q.concurrent;
    q.firstTime = std::min(q.firstTime, run.ref.time[p.ref]);
    q.lastTime = std::max(q.lastTime, run.ref.time[p.ref]);
    if (!aboveCalm(a, b)) continue;
    q.speed.Add(a, b);
    const float dr = run.ref.direction[p.ref], dt = run.target.direction[p.target];
    // Directions are summed as unit vectors, since 350 and 10 degrees must average to 0 and not to
    // 180.
    if (Valid(dr)) q.rc += std::cos(dr * M_PI / 180), q.rs += std::sin(dr * M_PI / 180);
    if (Valid(dt)) q.tc += std::cos(dt * M_PI / 180), q.ts += std::sin(dt * M_PI / 180);
  }

  // The best shift of each period.
  std::vector<PairSums> sums;
  const auto score = [&](int32_t shift) {
    sums.assign(count, PairSums{});
    ForEachMatch(run.ref, run.target, shift, tolerance, [&](size_t i, size_t j) {
      const int64_t k = FloorDiv(run.ref.time[i], length) - first;
      // At another shift, reference records outside the span of the pairs can match too; they
      // belong to no period.
      if (k < 0 || k >= static_cast<int64_t>(count)) return;
      const float a = run.ref.speed[i], b = run.target.speed[j];
      if (aboveCalm(a, b)) sums[static_cast<size_t>(k)].Add(a, b);
    });
    for (size_t k = 0; k < count; ++k) {
      const double r = CorrelationOf(sums[k]);
      if (!std::isnan(r) && (std::isnan(periods[k].bestR) || r > periods[k].bestR)) {
        periods[k].bestR = r;
        periods[k].bestShift = shift / 60.0;
      }
    }
  };
  if (maxLag > 0) {
    for (int k = 0; k <= 2 * maxLag; ++k) {
      // Lags run 0, -1, 1, -2, 2 and so on. Because score replaces only on a strictly higher r, a
      // tie keeps the lag nearest the run's own shift.
      const int lag = k == 0 ? 0 : (k % 2 == 1 ? -(k + 1) / 2 : k / 2);
      const int32_t shift = run.shiftSeconds + lag * run.commonStepSeconds;
      score(shift);
    }
  } else {
    score(run.shiftSeconds);
  }

  const double expected = static_cast<double>(length) / run.commonStepSeconds;
  for (size_t k = 0; k < count; ++k) {
    const Period& q = periods[k];
    // With 24 hours and 600 s steps, expected is 144 and the limit 115.2, so 116 records are
    // needed.
    if (static_cast<double>(q.concurrent) <= 0.8 * expected || std::isnan(q.bestR) || q.speed.n < 3) continue;
    CorrPeriod o;
    o.start = static_cast<int32_t>((first + static_cast<int64_t>(k)) * length);
    o.end = static_cast<int32_t>(o.start + length - run.commonStepSeconds);
    o.firstRecord = q.firstTime;
    o.lastRecord = q.lastTime;
    o.refSpeed = q.speed.x / q.speed.n;
    o.targetSpeed = q.speed.y / q.speed.n;
    const auto mean = [](double c, double s) {
      double d = std::atan2(s, c) * 180 / M_PI;
      return d < 0 ? d + 360 : d;
    };
    o.refDirection = mean(q.rc, q.rs);
    o.targetDirection = mean(q.tc, q.ts);
    o.shiftMinutes = q.bestShift;
    o.r = q.bestR;
    o.count = static_cast<int32_t>(q.concurrent);
    out.push_back(o);
  }
  return out;
}

}  // namespace velantis::engine::correlation
