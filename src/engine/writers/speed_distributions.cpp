/*
 * Counts the speeds of a run into bins, per calendar month and over all data, and derives shares,
 * means, completeness and Weibull fits from them. One pass over the records fills the counts,
 * speed sums and fine histograms of blocks 0 to 12. Block 13 is then averaged from the finished
 * monthly blocks, so it depends on their shares and record totals being in place.
 */
#include "writers/speed_distributions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "weibull.h"
#include "writers/sheet_data.h"
#include "velantis2_slots.h"

namespace velantis::engine::writers {

bool HasHubSpeeds(const RunData& run) {
  const RunDerived& d = *run.derived;
  // The hub series must match the reference series in length, or the run counts as having no hub
  // speeds.
  if (run.summary->hubHeight <= 0 || d.hubSpeed.size() != d.speed.size()) return false;
  for (float u : d.hubSpeed) {
    if (IsValid(u)) return true;
  }
  return false;
}

// The setting is rounded to the nearest integer; any value other than 2, or no settings, selects
// method 1.
int WeibullMethod(const RunData& run) { return run.settings && std::lround(run.settings[vesk_slot::kWeibullMethod]) == 2 ? 2 : 1; }

SpeedDistributions ComputeSpeedDistributions(const RunData& run, bool hub) {
  const RunDerived& d = *run.derived;
  const RunSummary& summary = *run.summary;
  SpeedDistributions out;
  std::array<std::array<double, kSpeedBins + 1>, 13> counts{};
  std::array<double, 13> speedSum{};
  std::vector<SpeedHistogram> histograms(kMonths + 1);
  const std::vector<float>& speeds = hub ? d.hubSpeed : d.speed;
  for (size_t r = 0; r < speeds.size() && r < d.month.size(); ++r) {
    const int b = SpeedBinOf(summary, speeds[r]);
    const int m = d.month[r];
    // Counts, sums and histograms share this filter, so shares, mean and fit of a block describe
    // the same records.
    if (b <= 0 || m < 1 || m > kMonths) continue;
    counts[0][b] += 1;
    counts[m][b] += 1;
    speedSum[0] += speeds[r];
    speedSum[m] += speeds[r];
    histograms[0].Add(speeds[r]);
    histograms[static_cast<size_t>(m)].Add(speeds[r]);
  }
  // Completeness is taken from the reference speeds for the hub distributions too, so both select
  // months by the same measure.
  const auto walk = WalkPeriodMonths(run);
  const auto completeness = CalendarMonthCompleteness(walk);
  const auto used = MonthsOfTwelveMonthAverage(run, walk);

  std::vector<double> centres(kSpeedBins), weights(kSpeedBins);
  for (int b = 1; b <= kSpeedBins; ++b) centres[b - 1] = SpeedBinCentre(summary, b);
  auto fit = [&](int block) {
    // Shares run from bin 1, the vectors from 0. The weights vector is reused and overwritten at
    // each call.
    for (int b = 1; b <= kSpeedBins; ++b) weights[b - 1] = out.share[block][b];
    out.weibull[block] = FitBinnedWeibull(centres, weights);
  };

  for (int block = 0; block <= kMonths; ++block) {
    double total = 0;
    for (int b = 1; b <= kSpeedBins; ++b) total += counts[block][b];
    out.records[block] = total;
    for (int b = 1; b <= kSpeedBins; ++b) out.share[block][b] = total > 0 ? counts[block][b] / total : 0.0;
    out.meanSpeed[block] = total > 0 ? speedSum[block] / total : 0.0;
    out.availabilityPercent[block] = completeness[block] * 100.0;
    // The run's own fits of the speeds (method of kWeibullMethod), as in kWeibullK, kWeibullC, kMonthWeibullK and kMonthWeibullC.
    // A block whose speeds all lie in one histogram step has no spread to fit.
    const auto& w = histograms[static_cast<size_t>(block)].weights();
    const auto occupied = std::count_if(w.begin(), w.end(), [](double x) { return x > 0; });
    out.weibull[block] = occupied >= 2 ? FitWeibull(histograms[static_cast<size_t>(block)], WeibullMethod(run)) : WeibullFit{};
  }

  for (int m = 1; m <= kMonths; ++m) {
    // A month can be complete at the reference height and still hold no binned hub speed; its zero
    // shares would pull the average down.
    out.inTwelveMonthAverage[m] = used[m] && out.records[m] > 0;
    if (!out.inTwelveMonthAverage[m]) continue;
    ++out.monthsInAverage;
    // Months count equally whatever their records: shares of 0.2 from 100 records and 0.4 from 300
    // average to 0.3, where pooling would give 0.35.
    for (int b = 1; b <= kSpeedBins; ++b) out.share[kTwelveMonthBlock][b] += out.share[m][b];
    out.meanSpeed[kTwelveMonthBlock] += out.meanSpeed[m];
    out.availabilityPercent[kTwelveMonthBlock] += out.availabilityPercent[m];
    // Records stay a sum and are not divided below.
    out.records[kTwelveMonthBlock] += out.records[m];
  }
  // With no month in the average block 13 stays at zero without a fit.
  if (out.monthsInAverage > 0) {
    const double n = out.monthsInAverage;
    for (int b = 1; b <= kSpeedBins; ++b) out.share[kTwelveMonthBlock][b] /= n;
    out.meanSpeed[kTwelveMonthBlock] /= n;
    out.availabilityPercent[kTwelveMonthBlock] /= n;
    fit(kTwelveMonthBlock);
  }
  return out;
}

}  // namespace velantis::engine::writers
