/*
 * Turns the records of a run into the shared figures behind the result files: speed bins, month
 * completeness, weighted statistics and a Weibull fit. The month figures form a chain:
 * WalkPeriodMonths counts valid speeds per month of the period, CalendarMonthCompleteness pools
 * these over the years, and MonthsOfTwelveMonthAverage applies the run's threshold. The fit stands
 * apart and works on bin centres and weights alone. Nothing here changes the run.
 */
#include "writers/sheet_data.h"
#include "velantis2_slots.h"

#include <algorithm>
#include <cmath>

namespace velantis::engine::writers {

// Non-finite values and weights of zero or less are dropped whole, so they touch neither the sums
// nor the extremes.
void RunningStats::Add(double value, double w) {
  if (!std::isfinite(value) || w <= 0) return;
  weight += w;
  sum += w * value;
  sumSquares += w * value * value;
  min = std::min(min, value);
  max = std::max(max, value);
}

double RunningStats::Sd() const {
  if (weight <= 0) return 0.0;
  const double mean = Mean();
  // Mean of the squares minus square of the mean: for 4 and 6 with weight 1 this is 52 / 2 - 25 =
  // 1.
  const double variance = sumSquares / weight - mean * mean;
  // With equal values rounding can push the variance just below zero, where the root would give
  // NaN.
  return variance > 0 ? std::sqrt(variance) : 0.0;
}

int SpeedBinOf(const RunSummary& summary, float speed) {
  if (!IsValid(speed) || speed < summary.binEdges[1]) return 0;
  for (int b = 1; b <= kSpeedBins; ++b) {
    if (speed < summary.binEdges[b + 1]) return b;
  }
  // A speed at or above the last edge is in no bin.
  return 0;
}

double SpeedBinCentre(const RunSummary& summary, int b) {
  // The width of bin 1 serves for all bins. With a width of 1 and a lower edge of 25.5, bin 26
  // gets the centre 26.0, not the midpoint towards its far closing edge.
  const double width = summary.binEdges[2] - summary.binEdges[1];
  return summary.binEdges[b] + width / 2.0;
}

std::vector<PeriodMonth> WalkPeriodMonths(const RunData& run) {
  std::vector<PeriodMonth> walk;
  const RecordStore& store = *run.store;
  if (store.size() == 0) return walk;
  const CivilTime first = UnpackTime(store.time.front());
  const CivilTime last = UnpackTime(store.time.back());
  // Without a positive time step 600 s is assumed; a 31-day month then expects 31 * 86400 / 600 =
  // 4464 records.
  const int step = run.summary->timeStepSeconds > 0 ? run.summary->timeStepSeconds : 600;
  for (int y = first.year, m = first.month; y < last.year || (y == last.year && m <= last.month);) {
    PeriodMonth pm;
    pm.year = y;
    pm.month = m;
    pm.expected = DaysInMonth(y, m) * 86400.0 / step;
    walk.push_back(pm);
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
  const std::vector<float>& speed = run.derived->speed;
  size_t index = 0;
  for (size_t r = 0; r < store.size(); ++r) {
    if (!IsValid(speed[r])) continue;
    const CivilTime t = UnpackTime(store.time[r]);
    // The index only moves forward, which relies on record times in ascending order.
    while (index < walk.size() && (walk[index].year < t.year ||
                                   (walk[index].year == t.year && walk[index].month < t.month))) {
      ++index;
    }
    if (index < walk.size()) walk[index].records += 1;
  }
  return walk;
}

// Records and expected counts are summed before dividing, so years weigh by their length:
// Januaries with 4464 and 2232 of 4464 records each give 6696 / 8928 = 0.75.
std::array<double, kMonths + 1> CalendarMonthCompleteness(const std::vector<PeriodMonth>& walk) {
  std::array<double, kMonths + 1> records{}, expected{}, result{};
  for (const PeriodMonth& pm : walk) {
    records[pm.month] += pm.records;
    expected[pm.month] += pm.expected;
    records[0] += pm.records;
    expected[0] += pm.expected;
  }
  for (int m = 0; m <= kMonths; ++m) result[m] = expected[m] > 0 ? records[m] / expected[m] : 0.0;
  return result;
}

std::array<bool, kMonths + 1> MonthsOfTwelveMonthAverage(const RunData& run,
                                                          const std::vector<PeriodMonth>& walk) {
  const double minimum = run.settings ? run.settings[vesk_slot::kMinMonthlyCompleteness] / 100.0 : 0.3;
  const auto completeness = CalendarMonthCompleteness(walk);
  std::array<bool, kMonths + 1> used{};
  // The test above zero keeps a month without records out even when the threshold is 0.
  for (int m = 1; m <= kMonths; ++m) used[m] = completeness[m] > 0 && completeness[m] >= minimum;
  return used;
}

WeibullFit FitBinnedWeibull(const std::vector<double>& centres, const std::vector<double>& weights) {
  WeibullFit fit;
  double total = 0, logSum = 0;
  int occupied = 0;
  for (size_t i = 0; i < centres.size() && i < weights.size(); ++i) {
    // Empty bins and centres at or below zero are left out in all three loops alike, since the
    // logarithm needs a positive centre.
    if (weights[i] <= 0 || centres[i] <= 0) continue;
    total += weights[i];
    logSum += weights[i] * std::log(centres[i]);
    ++occupied;
  }
  if (occupied < 2 || total <= 0) return fit;
  const double meanLog = logSum / total;
  // The likelihood equation g(k) = sum(w x^k ln x)/sum(w x^k) - 1/k - mean(ln x) rises with k.
  auto g = [&](double k) {
    double a = 0, b = 0;
    for (size_t i = 0; i < centres.size() && i < weights.size(); ++i) {
      if (weights[i] <= 0 || centres[i] <= 0) continue;
      const double p = weights[i] * std::pow(centres[i], k);
      a += p * std::log(centres[i]);
      b += p;
    }
    return a / b - 1.0 / k - meanLog;
  };
  double lo = 0.05, hi = 30.0;
  // Without a sign change between the limits there is no root to bisect, and the fit stays at its
  // default.
  if (g(lo) > 0 || g(hi) < 0) return fit;
  for (int i = 0; i < 100; ++i) {
    const double mid = 0.5 * (lo + hi);
    (g(mid) < 0 ? lo : hi) = mid;
  }
  const double k = 0.5 * (lo + hi);
  // With k known, c follows directly as (sum(w x^k) / sum(w))^(1/k); the weights need not add up
  // to 1.
  double moment = 0;
  for (size_t i = 0; i < centres.size() && i < weights.size(); ++i) {
    if (weights[i] <= 0 || centres[i] <= 0) continue;
    moment += weights[i] * std::pow(centres[i], k);
  }
  fit.k = static_cast<float>(k);
  fit.c = static_cast<float>(std::pow(moment / total, 1.0 / k));
  return fit;
}

}  // namespace velantis::engine::writers
