/*
 * Fills the Settings slots with vane rotations, period limits, energy yields, Weibull parameters
 * and the mean annual speed. The choice between all data and the 12-month average is made first,
 * since it selects the distribution block behind the annual energy. Energy is then obtained twice,
 * by summing the binned shares over the power curve and by integrating the Weibull density over
 * it, for the year and for each month. The monthly energies are divided by the annual ones, so
 * those have to be computed before.
 */
#include "writers/sheet_slots.h"

#include <algorithm>
#include <cmath>

#include "writers/monthly_stats_writer.h"
#include "writers/sheet_data.h"
#include "writers/speed_distributions.h"
#include "writers/vane_rotations.h"

namespace velantis::engine::writers {

namespace {

// Mean calendar days of each month (February 28.25), summing to 365.25.
constexpr double kMeanMonthDays[kMonths + 1] = {0, 31, 28.25, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Takes the highest power on the curve when it exceeds the stated rating, so the capacity factor
// is measured against what the curve can deliver.
double RatedPower(const RunSummary& summary) {
  double rated = summary.ratedPowerKw;
  for (float p : summary.curvePowerKw) rated = std::max(rated, static_cast<double>(p));
  return rated;
}

// Mean power over the bins times the hours: half the time at 1000 kW and half at 2000 kW gives
// 1500 kW * 8766 h = 13,149,000 kWh.
double DistributionEnergy(const RunSummary& summary, const std::array<double, kSpeedBins + 1>& share, double hours) {
  double mean = 0;
  for (int b = 1; b <= kSpeedBins; ++b) mean += share[b] * PowerAt(summary, SpeedBinCentre(summary, b));
  return mean * hours;
}

double WeibullEnergy(const RunSummary& summary, const WeibullFit& fit, double hours) {
  if (!fit.valid() || fit.c <= 0 || summary.curveSpeed.empty()) return 0.0;
  const double k = fit.k, c = fit.c;
  const double top = summary.curveSpeed.back();
  const double du = 0.01;
  double mean = 0;
  // Midpoint rule in steps of 0.01 m/s up to the end of the curve. Starting half a step above zero
  // avoids x = 0, where the density is infinite for k below 1.
  for (double u = du / 2; u < top; u += du) {
    const double x = u / c;
    const double density = k / c * std::pow(x, k - 1) * std::exp(-std::pow(x, k));
    mean += PowerAt(summary, u) * density * du;
  }
  return mean * hours;
}

// Writes six consecutive slots from `first` on, so 187 fills 187..192 and 193 fills 193..198.
void SetTime(float* settings, int first, int32_t packed) {
  const CivilTime t = UnpackTime(packed);
  settings[first] = static_cast<float>(t.year);
  settings[first + 1] = static_cast<float>(t.month);
  settings[first + 2] = static_cast<float>(t.day);
  settings[first + 3] = static_cast<float>(t.hour);
  settings[first + 4] = static_cast<float>(t.minute);
  settings[first + 5] = static_cast<float>(t.second);
}

}  // namespace

double PowerAt(const RunSummary& summary, double speed) {
  const std::vector<float>& u = summary.curveSpeed;
  const std::vector<float>& p = summary.curvePowerKw;
  // Only points with both a speed and a power count; the speeds must ascend for the search below.
  const size_t n = std::min(u.size(), p.size());
  if (n == 0 || speed < u[0] || speed > u[n - 1]) return 0.0;
  for (size_t i = 1; i < n; ++i) {
    if (speed <= u[i]) {
      const double span = u[i] - u[i - 1];
      // Between 5 m/s with 200 kW and 6 m/s with 400 kW, 5.25 m/s gives t = 0.25 and 250 kW. Two
      // equal speeds take the power of the second point instead of dividing by zero.
      const double t = span > 0 ? (speed - u[i - 1]) / span : 1.0;
      return p[i - 1] + t * (p[i] - p[i - 1]);
    }
  }
  return p[n - 1];
}

float MainBlockSlot(const RunData& run) {
  // Without settings the bias removal counts as switched on.
  const bool removeSeasonalBias = run.settings == nullptr || run.settings[46] != 0.0f;
  const SpeedDistributions distributions = ComputeSpeedDistributions(run, false);
  // All 12 months must be in the average; with 11 the result is 1, all data.
  return removeSeasonalBias && distributions.monthsInAverage == kMonths ? 0.0f : 1.0f;
}

void FillSheetSlots(const RunData& run, float* settings, bool hubTurbulenceWritten) {
  const RunDerived& d = *run.derived;
  const RunSummary& summary = *run.summary;
  const RecordStore& store = *run.store;
  const RunConfig& config = *run.config;

  const VaneRotations rotations = CountVaneRotations(store.time, d.direction);
  settings[38] = -static_cast<float>(rotations.counterClockwise);
  settings[39] = static_cast<float>(rotations.clockwise);
  settings[47] = config.Reference(kDirection) == config.Reference(kSpeed) ? 1.0f : 0.0f;
  const float mainBlockSlot = MainBlockSlot(run);
  settings[48] = mainBlockSlot;
  settings[59] = hubTurbulenceWritten ? 1.0f : 0.0f;
  // Without records slots 187..198 keep the values they had.
  if (store.size() > 0) {
    SetTime(settings, 187, store.time.front());
    SetTime(settings, 193, store.time.back());
  }

  const SpeedDistributions reference = ComputeSpeedDistributions(run, false);
  // Without hub speeds the energies rest on the reference-height distributions.
  const SpeedDistributions turbine = HasHubSpeeds(run) ? ComputeSpeedDistributions(run, true) : reference;
  const int mainBlock = mainBlockSlot == 0.0f ? kTwelveMonthBlock : kAllDataBlock;
  const double rated = RatedPower(summary);
  const double aepData = DistributionEnergy(summary, turbine.share[mainBlock], kHoursPerYear);
  const double aepWeibull = WeibullEnergy(summary, turbine.weibull[mainBlock], kHoursPerYear);
  settings[201] = static_cast<float>(aepData);
  // Percent of full-load output: 6,574,500 kWh at 2000 kW rated is 6,574,500 / 17,532,000 = 37.5
  // %.
  settings[202] = rated > 0 ? static_cast<float>(aepData / (rated * kHoursPerYear) * 100.0) : 0.0f;
  settings[203] = static_cast<float>(aepWeibull);
  settings[204] = rated > 0 ? static_cast<float>(aepWeibull / (rated * kHoursPerYear) * 100.0) : 0.0f;
  for (int m = 1; m <= kMonths; ++m) {
    const double hours = kMeanMonthDays[m] * 24.0;
    const double data = turbine.records[m] > 0 ? DistributionEnergy(summary, turbine.share[m], hours) : 0.0;
    const double weibull = WeibullEnergy(summary, turbine.weibull[m], hours);
    // Each month uses its own distribution and hours, so the twelve fractions need not add up to
    // 1.
    settings[204 + m] = aepData > 0 ? static_cast<float>(data / aepData) : 0.0f;
    settings[250 + m] = aepWeibull > 0 ? static_cast<float>(weibull / aepWeibull) : 0.0f;
    // The monthly k and c come from the reference height even when the energies use hub speeds.
    settings[262 + m] = reference.weibull[m].valid() ? reference.weibull[m].k : 0.0f;
    settings[274 + m] = reference.weibull[m].valid() ? reference.weibull[m].c : 0.0f;
  }

  const auto months = ComputeCalendarMonthStats(run);
  double weighted = 0, days = 0;
  for (int m = 1; m <= kMonths; ++m) {
    // A month without data drops out of both sums. With only January at 8 m/s and February at 6
    // m/s the result is (31 * 8 + 28.25 * 6) / 59.25 = 7.05 m/s.
    if (months[m].weightedSpeed.weight <= 0) continue;
    weighted += kMeanMonthDays[m] * months[m].weightedSpeed.Mean();
    days += kMeanMonthDays[m];
  }
  settings[250] = days > 0 ? static_cast<float>(weighted / days) : 0.0f;
}

}  // namespace velantis::engine::writers
