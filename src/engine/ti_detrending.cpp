/*
 * Takes out of each speed SDV the spread that a steady drift of the mean adds to it. The trend of
 * a record comes from the means beside it, DetrendedSdv turns it into a new value, and the results
 * collect in a copy that replaces the caller's vector at the end.
 */
#include "ti_detrending.h"

#include <cmath>
#include <string>

#include "velantis2_number_format.h"

namespace velantis::engine {

double DetrendedSdv(double sigma, double trend) {
  const double variance = sigma * sigma - trend * trend / 12.0;
  // Sigma 0.5 with trend 1.2 leaves 0.25 - 0.12 = 0.13, so 0.3606; with trend 2 the variance is
  // negative and 0.5 comes back.
  return variance > 0 ? std::sqrt(variance) : sigma;
}

int64_t DetrendSpeedSdvs(const StagedRecords& r, const std::vector<float>& u, std::vector<float>& sd, int instrument,
                         double step, double tolerance, RunLog& log) {
  const size_t n = r.size();
  auto oneStep = [&](size_t a, size_t b) {
    // The tolerance is a fraction of the step: 600 with 0.5 accepts gaps up to 900.
    return step <= 0 || r.time[b] - r.time[a] <= static_cast<int64_t>(step * (1 + tolerance));
  };
  // The trends come from the speeds as they are, so they are all taken before any SDV changes.
  std::vector<float> detrended(sd);
  int64_t changed = 0;
  for (size_t k = 0; k < n; ++k) {
    if (std::isnan(sd[k]) || std::isnan(u[k]) || sd[k] <= 0) continue;
    const bool before = k > 0 && !std::isnan(u[k - 1]) && oneStep(k - 1, k);
    const bool after = k + 1 < n && !std::isnan(u[k + 1]) && oneStep(k, k + 1);
    double trend;
    if (before && after)
      trend = 0.5 * (static_cast<double>(u[k + 1]) - u[k - 1]);
    else if (after)
      trend = static_cast<double>(u[k + 1]) - u[k];
    else if (before)
      trend = static_cast<double>(u[k]) - u[k - 1];
    else
      continue;
    const double value = DetrendedSdv(sd[k], trend);
    // Compared as float, so a kept sigma or a change lost in rounding is neither logged nor
    // counted.
    if (static_cast<float>(value) == sd[k]) continue;
    detrended[k] = static_cast<float>(value);
    ++changed;
    const std::string detail = "anemometer " + std::to_string(instrument) + " SDV " + numbers::FormatFixed(sd[k], 4) +
                               " -> " + numbers::FormatFixed(value, 4) + " (trend " + numbers::FormatFixed(trend, 3) +
                               " m/s)";
    log.Add("speed SDV detrended", r.file[k], r.line[k], r.time[k], detail);
  }
  sd.swap(detrended);
  return changed;
}

}  // namespace velantis::engine
