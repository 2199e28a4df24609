/*
 * Turns the checked records and their derived series into the figures of the settings vector and
 * the run summary: means, extremes, Weibull fits, completeness, energy production and sector
 * shares. FillSettingsOutputs does most of this in successive passes over the records, and the
 * small functions before it supply the curve lookup, integration, time slots and autocorrelation.
 * ComputeDerived has to run first, since the time step, calendar months, sectors, hub speeds,
 * energies and corrected power curve are read from its results.
 */
#include "run_settings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "statistics_arrays.h"
#include "weibull.h"
#include "velantis2_slots.h"

namespace velantis::engine {

namespace {

constexpr double kHoursPerYear = 8766.0;  // 365.25 days

// February counts 28.25 days, or 678 hours, so that the twelve months add up to the 8766 hours of
// kHoursPerYear.
double HoursOfMonth(int m) { return (m == 2 ? 28.25 : DaysInMonth(2001, m)) * 24.0; }

// Signed turn from b to a, in the range above -180 up to 180: from 350 to 10 the difference is
// -340, which becomes +20.
double DirectionDelta(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Interpolates linearly between curve points and gives 0 outside them. The speeds must rise, as
// the search is binary. It finds the first point above u, so the divisor below cannot be zero even
// where two points share a speed.
double CurveAt(const std::vector<float>& s, const std::vector<float>& p, double u) {
  if (s.empty() || u < s.front() || u > s.back()) return 0;
  const auto hi = std::upper_bound(s.begin(), s.end(), static_cast<float>(u));
  if (hi == s.end()) return p.back();
  if (hi == s.begin()) return p.front();
  const size_t j = static_cast<size_t>(hi - s.begin());
  const double t = (u - s[j - 1]) / (s[j] - s[j - 1]);
  return p[j - 1] + t * (p[j] - p[j - 1]);
}

}  // namespace

// Converts the minimum hours of a table cell to records: 1 hour at a step of 600 s gives 6. The
// result is at least 1, so an empty cell does not pass.
double MinimumBinRecords(const float* S, int32_t timeStepSeconds) {
  if (timeStepSeconds <= 0) return 1.0;
  return std::max(1.0, static_cast<double>(S[vesk_slot::kMinimumBinHours]) * 3600.0 / timeStepSeconds);
}

double WeibullMeanPower(WeibullFit f, const std::vector<float>& cs, const std::vector<float>& cp) {
  if (!f.valid() || cs.empty()) return 0;
  double e = 0;
  const double du = 0.02;
  for (double u = du / 2; u < 60; u += du) e += CurveAt(cs, cp, u) * WeibullPdf(u, f) * du;
  return e;
}

// Writes the leading fields in the order year, month, day, hour, minute, second into successive
// slots; fields must not exceed 6.
void WriteTimeSlots(float* S, int first, int64_t packed, int fields) {
  const CivilTime t = UnpackTime(packed);
  const int v[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
  for (int i = 0; i < fields; ++i) S[first + i] = static_cast<float>(v[i]);
}

// Correlates each speed with the one exactly lag seconds later. The times must rise: the targets
// then rise too, so j only moves forward and the series is walked once. With times 0, 600 and 1800
// and a lag of 600, only 0 and 600 form a pair, because nothing was recorded at 1200.
double Autocorrelation(const std::vector<int32_t>& time, const std::vector<float>& u, int64_t lag) {
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, n = 0;
  size_t j = 0;
  for (size_t i = 0; i < time.size(); ++i) {
    const int64_t target = static_cast<int64_t>(time[i]) + lag;
    while (j < time.size() && time[j] < target) ++j;
    // Later records have later targets, so none of them can find a partner either.
    if (j >= time.size()) break;
    if (time[j] != target || !IsValid(u[i]) || !IsValid(u[j])) continue;
    const double x = u[i], y = u[j];
    sx += x; sy += y; sxx += x * x; syy += y * y; sxy += x * y; n += 1;
  }
  // Fewer than three pairs, or a series without variation, give 0 instead of a division by zero.
  if (n < 3) return 0;
  const double vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
  if (vx <= 0 || vy <= 0) return 0;
  return (sxy - sx * sy / n) / std::sqrt(vx * vy);
}

void WriteCheckCounters(const CheckTally& tally, float* S) {
  static const int kCounters[] = {
      vesk_slot::kExcessRecords, vesk_slot::kShortLines, vesk_slot::kWrongTimeLines,
      vesk_slot::kWrongDateLines, vesk_slot::kWrongNumberLines, vesk_slot::kShortTimeStepWarnings,
      vesk_slot::kGustBelowMeanErrors, vesk_slot::kMinimumAboveMeanErrors, vesk_slot::kFrozenCupErrors,
      vesk_slot::kSpeedRangeRatioErrors, vesk_slot::kSpeedRangeErrors, vesk_slot::kDirectionRangeErrors,
      vesk_slot::kGustRangeErrors, vesk_slot::kTemperatureRangeErrors, vesk_slot::kHumidityRangeErrors,
      vesk_slot::kControlARangeErrors, vesk_slot::kControlBRangeErrors, vesk_slot::kControlCRangeErrors,
      vesk_slot::kIcingRecords, vesk_slot::kFrozenVaneErrors, vesk_slot::kDirectionSdvHeightErrors,
      vesk_slot::kLowDirectionSdvErrors, vesk_slot::kNegativeDirectionSdvErrors, vesk_slot::kDirectionSpikes,
      vesk_slot::kSpeedProfileErrors, vesk_slot::kDirectionProfileErrors, vesk_slot::kGustProfileErrors,
      vesk_slot::kTiRangeErrors, vesk_slot::kExcludedRecords, vesk_slot::kExcludedPeriods,
      vesk_slot::kFlowAngleRatioErrors, vesk_slot::kFlowAngleSpreadErrors, vesk_slot::kRotorSpeedErrors,
      vesk_slot::kLidarFirmwareFixes, vesk_slot::kReplicateRecords, vesk_slot::kSpeedSpikes,
      vesk_slot::kGustSpikes};
  for (int slot : kCounters) S[slot] = static_cast<float>(tally.count[static_cast<size_t>(slot)]);
  S[vesk_slot::kErrorCount] = static_cast<float>(tally.errors);
  S[vesk_slot::kWarningCount] = static_cast<float>(tally.warnings);
}

// Returns 0 on success, 20 when the wind carries no power and 11 when the overall Weibull fit is
// unusable. Slots written before such a return keep their new values, so the vector is complete
// only after 0.
int32_t FillSettingsOutputs(const RunData& run, int method, RunSummary& sum, float* S) {
  const RunConfig& c = *run.config;
  const RecordStore& st = *run.store;
  const RunDerived& d = *run.derived;
  const SectorTable& sectors = *run.sectors;
  const size_t n = st.size();
  const double stepH = sum.timeStepSeconds / 3600.0;
  const int ns = sectors.count;

  // Means and totals of the reference anemometer.
  double su = 0, suu = 0, power = 0, tiSum = 0, tiN = 0, hubSum = 0;
  double energy = 0, calms = 0, alphaN = 0;
  size_t iMax = 0, iHubMax = 0;
  // The reference speed is summed without a validity test, so each stored record must have one.
  for (size_t r = 0; r < n; ++r) {
    const double u = d.speed[r];
    su += u;
    suu += u * u;
    power += 0.5 * d.airDensity[r] * u * u * u;
    hubSum += d.hubSpeed[r];
    energy += d.energyKwh[r];
    if (u < S[vesk_slot::kCalmSpeed]) calms += 1;
    if (IsValid(d.alpha[r])) alphaN += 1;
    if (IsValid(d.ti[r]) && u >= S[vesk_slot::kTiBandLow] && u <= S[vesk_slot::kTiBandHigh] && u > 0) tiSum += d.ti[r], tiN += 1;
    if (u > d.speed[iMax]) iMax = r;
    if (d.hubSpeed[r] > d.hubSpeed[iHubMax]) iHubMax = r;
  }
  // This also catches an empty store, before the divisions by n and the reads at iMax and iHubMax.
  if (power <= 0) return 20;
  const double mean = su / n;
  S[vesk_slot::kMeanSpeed] = static_cast<float>(mean);
  // Rounding can make the variance of nearly constant speeds slightly negative; the maximum keeps
  // the square root defined.
  S[vesk_slot::kSpeedStandardDeviation] = static_cast<float>(std::sqrt(std::max(0.0, suu / n - mean * mean)));
  // Mean TI at the reference speed (slot 19 +- slot 20 = slots 375..376) of the reference
  // anemometer; 0 when the band holds fewer records than a table cell needs.
  const double minRecords = MinimumBinRecords(S, sum.timeStepSeconds);
  S[vesk_slot::kMeanTi] = tiN > 0 && tiN >= minRecords ? static_cast<float>(100.0 * tiSum / tiN) : 0;
  S[vesk_slot::kMeanWindPower] = static_cast<float>(power / n);
  S[vesk_slot::kTotalWindEnergy] = static_cast<float>(power * stepH / 1000.0);
  S[vesk_slot::kExpectedProduction] = static_cast<float>(energy);
  S[vesk_slot::kRecordCount] = static_cast<float>(n);
  S[vesk_slot::kCalmCount] = static_cast<float>(calms);
  // Both ends count: 6000 s between the first and last record at a step of 600 s make 10 intervals
  // and 11 expected records.
  const double expected = std::floor(static_cast<double>(sum.lastTime - sum.firstTime) / sum.timeStepSeconds) + 1;
  sum.expectedRecords = expected;
  const double missing = std::max(0.0, expected - static_cast<double>(n));
  S[vesk_slot::kMissingCount] = static_cast<float>(missing);
  S[vesk_slot::kMissingPercent] = expected > 0 ? static_cast<float>(100.0 * missing / expected) : 0;
  S[vesk_slot::kLibraryVersion] = 1.0f;
  S[vesk_slot::kMeanSpeedHub] = static_cast<float>(hubSum / n);
  S[vesk_slot::kMeanAirDensity] = static_cast<float>(sum.energyDensity);  // the density of the energy figures
  S[vesk_slot::kMaxSpeedHub] = d.hubSpeed[iHubMax];
  S[vesk_slot::kAcceptedShearShare] = static_cast<float>(alphaN / n);
  S[vesk_slot::kMaxSpeed] = d.speed[iMax];
  WriteTimeSlots(S, vesk_slot::kMaxSpeedTime, st.time[iMax]);
  if (c.Present(kGust)) {
    const float* g = st.Series(c.position[kGust], c.Reference(kGust));
    // SIZE_MAX means that no valid gust has been met yet; if that remains so, the gust slots are
    // left untouched.
    size_t ig = SIZE_MAX;
    for (size_t r = 0; r < n; ++r)
      if (IsValid(g[r]) && (ig == SIZE_MAX || g[r] > g[ig])) ig = r;
    if (ig != SIZE_MAX) {
      S[vesk_slot::kMaxGust] = g[ig];
      WriteTimeSlots(S, vesk_slot::kMaxGustTime, st.time[ig]);
    }
  }
  WriteTimeSlots(S, vesk_slot::kFirstRecordTime, sum.firstTime);
  WriteTimeSlots(S, vesk_slot::kLastRecordTime, sum.lastTime);

  // Weibull fits of the reference speed: all data and per calendar month; hub height too.
  SpeedHistogram all, hubAll;
  // Months and sectors count from 1, hence the extra element; entry 0 stays unused.
  std::vector<SpeedHistogram> monthly(13), hubMonthly(13), bySector(static_cast<size_t>(ns) + 1);
  for (size_t r = 0; r < n; ++r) {
    all.Add(d.speed[r]);
    hubAll.Add(d.hubSpeed[r]);
    monthly[d.month[r]].Add(d.speed[r]);
    hubMonthly[d.month[r]].Add(d.hubSpeed[r]);
    if (d.sector[r] >= 1) bySector[d.sector[r]].Add(d.speed[r]);
  }
  sum.all = FitWeibull(all, method);
  // Later results rest on this fit, so a shape outside 0.3 to 20 or a scale not above 0 stops the
  // run.
  if (!sum.all.valid() || sum.all.k < 0.3f || sum.all.k > 20 || sum.all.c <= 0) return 11;
  S[vesk_slot::kWeibullK] = sum.all.k;
  S[vesk_slot::kWeibullC] = sum.all.c;
  sum.bySector.assign(static_cast<size_t>(ns) + 1, WeibullFit{});
  for (int s = 1; s <= ns; ++s) sum.bySector[static_cast<size_t>(s)] = FitWeibull(bySector[static_cast<size_t>(s)], method);
  for (int m = 1; m <= 12; ++m) {
    sum.monthly[static_cast<size_t>(m)] = FitWeibull(monthly[static_cast<size_t>(m)], method);
    S[vesk_slot::Month(vesk_slot::kMonthWeibullK, m)] = sum.monthly[static_cast<size_t>(m)].k;
    S[vesk_slot::Month(vesk_slot::kMonthWeibullC, m)] = sum.monthly[static_cast<size_t>(m)].c;
  }

  // Completeness of each calendar month over the covered period.
  sum.monthDays.fill(0);
  sum.monthRecords.fill(0);
  std::array<double, 13> expectedM{}, speedM{}, hubM{}, energyM{}, rhoM{}, rhoN{};
  {
    // Integer division rounds toward zero, so negative times need the shift to reach the day they
    // fall in: -1 gives day -1, not day 0.
    const int64_t firstDay = (sum.firstTime >= 0 ? sum.firstTime / 86400 : (sum.firstTime - 86399) / 86400);
    const int64_t lastDay = (sum.lastTime >= 0 ? sum.lastTime / 86400 : (sum.lastTime - 86399) / 86400);
    for (int64_t day = firstDay; day <= lastDay; ++day) {
      // Each day is clipped to the covered period before its records are counted. At a step of 600
      // s a full day expects 144 records, and a first day that starts at 12:00 expects 72.
      const int64_t from = std::max<int64_t>(day * 86400, sum.firstTime);
      const int64_t to = std::min<int64_t>(day * 86400 + 86399, sum.lastTime);
      const int m = UnpackTime(day * 86400).month;
      expectedM[static_cast<size_t>(m)] += std::floor(static_cast<double>(to - from) / sum.timeStepSeconds) + 1;
      sum.monthDays[static_cast<size_t>(m)] += 1;
    }
  }
  const float* temp = c.Present(kTemperature) ? st.Series(c.position[kTemperature], c.Reference(kTemperature)) : nullptr;
  const float* pres = c.Present(kPressure) ? st.Series(c.position[kPressure], c.Reference(kPressure)) : nullptr;
  for (size_t r = 0; r < n; ++r) {
    const size_t m = d.month[r];
    sum.monthRecords[m] += 1;
    speedM[m] += d.speed[r];
    hubM[m] += d.hubSpeed[r];
    energyM[m] += d.energyKwh[r];
    // The same test as in ComputeDerived, so that only densities from measured temperature and
    // pressure enter the monthly mean; for other records airDensity holds the site value.
    if (temp && pres && IsValid(temp[r]) && IsValid(pres[r]) && pres[r] > 100) {
      rhoM[m] += d.airDensity[r];
      rhoN[m] += 1;
    }
  }
  const double minCompleteness = S[vesk_slot::kMinMonthlyCompleteness] / 100.0;
  // Averages the monthly means weighted by month length, so a month with many records does not
  // dominate. January at 8 and February at 6 give (744 x 8 + 678 x 6) / 1422 = 7.05. The result is
  // NaN when no month qualifies.
  auto weighted = [&](const std::array<double, 13>& total, bool requireComplete) {
    double num = 0, den = 0;
    for (size_t m = 1; m <= 12; ++m) {
      if (sum.monthRecords[m] <= 0) continue;
      const double completeness = expectedM[m] > 0 ? sum.monthRecords[m] / expectedM[m] : 0;
      if (requireComplete && completeness < minCompleteness) continue;
      num += HoursOfMonth(static_cast<int>(m)) * total[m] / sum.monthRecords[m];
      den += HoursOfMonth(static_cast<int>(m));
    }
    return den > 0 ? num / den : std::nan("");
  };
  double annual = weighted(speedM, true);
  // When no month is complete enough, the months that have records are used regardless of
  // completeness.
  if (std::isnan(annual)) annual = weighted(speedM, false);
  S[vesk_slot::kAnnualMeanSpeed] = static_cast<float>(annual);
  double annualHub = weighted(hubM, true);
  if (std::isnan(annualHub)) annualHub = weighted(hubM, false);
  S[vesk_slot::kAnnualMeanSpeedHub] = static_cast<float>(annualHub);
  // The least complete calendar month below the completeness of slot 249 (slot 49, 0 = none).
  int thinnest = 0;
  // Starts above any full share so that the first month below the limit is taken. A month outside
  // the covered period has share 0 and counts as thin; among equal shares the earliest month
  // stays.
  double thinnestShare = 2;
  for (size_t m = 1; m <= 12; ++m) {
    const double share = expectedM[m] > 0 ? sum.monthRecords[m] / expectedM[m] : 0;
    if (share < minCompleteness && share < thinnestShare) thinnest = static_cast<int>(m), thinnestShare = share;
  }
  const bool seasonal = std::floor(S[vesk_slot::kRemoveSeasonalBias]) == 1;
  S[vesk_slot::kMainBlockNotTwelveMonths] = (seasonal && thinnest == 0) ? 0.0f : 1.0f;
  S[vesk_slot::kLeastCompleteMonth] = seasonal ? static_cast<float>(thinnest) : 0.0f;
  S[vesk_slot::kDirectionAtReferenceHeight] = c.Reference(kDirection) == c.Reference(kSpeed) ? 1.0f : 0.0f;
  for (int m = 1; m <= 12; ++m)
    S[vesk_slot::Month(vesk_slot::kMonthMeasuredAirDensity, m)] = rhoN[static_cast<size_t>(m)] > 0 ? static_cast<float>(rhoM[static_cast<size_t>(m)] / rhoN[static_cast<size_t>(m)]) : 0;

  // Energy production: from the data and from the Weibull distribution at hub height.
  const double rated = sum.ratedPowerKw;
  // Energy over measured hours is the mean power in kW, which is then scaled to a year of 8766
  // hours.
  const double aepData = energy / (n * stepH) * kHoursPerYear;
  S[vesk_slot::kProductionFromData] = static_cast<float>(aepData);
  S[vesk_slot::kCapacityFactorFromData] = rated > 0 ? static_cast<float>(100.0 * aepData / (rated * kHoursPerYear)) : 0;
  // The year cancels in the figure above, so both capacity factors agree apart from rounding.
  S[vesk_slot::kCapacityFactor] = rated > 0 ? static_cast<float>(100.0 * energy / (rated * n * stepH)) : 0;
  const WeibullFit hubFit = FitWeibull(hubAll, method);
  const double aepWeibull = WeibullMeanPower(hubFit, sum.curveSpeed, sum.curvePowerKw) * kHoursPerYear;
  S[vesk_slot::kProductionFromWeibull] = static_cast<float>(aepWeibull);
  S[vesk_slot::kCapacityFactorFromWeibull] = rated > 0 ? static_cast<float>(100.0 * aepWeibull / (rated * kHoursPerYear)) : 0;
  for (int m = 1; m <= 12; ++m) {
    const size_t mm = static_cast<size_t>(m);
    // The month's mean power is scaled to its full length, while aepData weights months by their
    // records. The twelve shares therefore need not add up to 1 when coverage is uneven.
    const double eData = sum.monthRecords[mm] > 0 ? energyM[mm] / (sum.monthRecords[mm] * stepH) * HoursOfMonth(m) : 0;
    S[vesk_slot::Month(vesk_slot::kMonthShareFromData, m)] = aepData > 0 ? static_cast<float>(eData / aepData) : 0;
    const WeibullFit fm = FitWeibull(hubMonthly[mm], method);
    const double eW = WeibullMeanPower(fm, sum.curveSpeed, sum.curvePowerKw) * HoursOfMonth(m);
    S[vesk_slot::Month(vesk_slot::kMonthShareFromWeibull, m)] = aepWeibull > 0 ? static_cast<float>(eW / aepWeibull) : 0;
  }
  // Time in which the slot-325 share of the turbine energy is produced.
  if (energy > 0) {
    // Works on a copy, because sorting d.energyKwh itself would separate the energies from their
    // records.
    std::vector<float> e(d.energyKwh);
    std::sort(e.begin(), e.end(), std::greater<float>());
    // Counts the most productive records until they reach the target, half the energy when no
    // share is set. Energies 5, 3, 1 and 1 have a target of 5, met by the first record, so the
    // time share is 0.25.
    const double target = (S[vesk_slot::kEnergyShareForTime] > 0 ? S[vesk_slot::kEnergyShareForTime] : 0.5) * energy;
    double acc = 0;
    size_t k = 0;
    while (k < e.size() && acc < target) acc += e[k++];
    S[vesk_slot::kEnergyShareTime] = static_cast<float>(static_cast<double>(k) / n);
  }
  S[vesk_slot::kAutocorrelationHour] = static_cast<float>(Autocorrelation(st.time, d.speed, 3600));
  S[vesk_slot::kAutocorrelationStep] = static_cast<float>(Autocorrelation(st.time, d.speed, sum.timeStepSeconds));

  // Vane rotations through north: longest runs of successive crossings in one sense.
  {
    // A crossing in one sense ends the run in the other; swings that do not pass north change
    // neither count. From 350 to 10 the unwrapped value is 370, a clockwise crossing; from 10 to
    // 350 it is -10, a counter-clockwise one.
    int ccw = 0, cw = 0, maxCcw = 0, maxCw = 0;
    for (size_t r = 1; r < n; ++r) {
      const float a = d.direction[r - 1], b = d.direction[r];
      // A pair with an invalid direction is passed over without ending the current run.
      if (!IsValid(a) || !IsValid(b)) continue;
      const double delta = DirectionDelta(b, a);
      const double unwrapped = a + delta;
      if (unwrapped >= 360 && a < 360) {  // clockwise through north (W-N-E)
        ++cw;
        ccw = 0;
        maxCw = std::max(maxCw, cw);
      } else if (unwrapped < 0 && a >= 0) {  // counter-clockwise through north (E-N-W)
        ++ccw;
        cw = 0;
        maxCcw = std::max(maxCcw, ccw);
      }
    }
    // The sign marks the sense: counter-clockwise runs are stored as negative numbers.
    S[vesk_slot::kCounterClockwiseRotations] = static_cast<float>(-maxCcw);
    S[vesk_slot::kClockwiseRotations] = static_cast<float>(maxCw);
  }

  // Per-sector block and main sectors.
  std::vector<double> cnt(static_cast<size_t>(ns) + 1, 0), spd(cnt), en(cnt), tiS(cnt), tiN2(cnt);
  double enAll = 0;
  for (size_t r = 0; r < n; ++r) {
    const size_t s = d.sector[r];
    // Sector 0 marks a record without a valid direction. It is left out of enAll as well, so the
    // energy shares of the sectors add up to 1.
    if (s < 1) continue;
    const double u = d.speed[r];
    cnt[s] += 1;
    spd[s] += u;
    const double e = 0.5 * d.airDensity[r] * u * u * u;
    en[s] += e;
    enAll += e;
    if (IsValid(d.ti[r]) && u >= S[vesk_slot::kTiBandLow] && u <= S[vesk_slot::kTiBandHigh]) tiS[s] += d.ti[r], tiN2[s] += 1;
  }
  // The sectors' shares of the records are of the binned records (a record without a valid
  // direction or outside the speed bins is in no sector's bar), as in the sector bar file, so
  // that they add up to 1.
  std::vector<double> binnedIn(static_cast<size_t>(ns) + 1, 0);
  double binned = 0;
  for (size_t r = 0; r < n; ++r) {
    if (d.sector[r] < 1 || d.bin[r] < 1) continue;
    binnedIn[d.sector[r]] += 1;
    binned += 1;
  }
  int main = 0, second = 0;
  for (int s = 1; s <= ns; ++s) {
    const size_t ss = static_cast<size_t>(s);
    const WeibullFit f = sum.bySector[ss];
    S[vesk_slot::SectorWeibullK(ns, s)] = f.k;
    S[vesk_slot::SectorWeibullC(ns, s)] = f.c;
    S[vesk_slot::SectorEnergyShare(ns, s)] = enAll > 0 ? static_cast<float>(en[ss] / enAll) : 0;
    // Uses the same minimum number of records as the overall mean TI; a thinner sector gets 0.
    S[vesk_slot::SectorTi(ns, s)] = tiN2[ss] > 0 && tiN2[ss] >= minRecords ? static_cast<float>(100.0 * tiS[ss] / tiN2[ss]) : 0;
    S[vesk_slot::SectorRecordShare(ns, s)] = binned > 0 ? static_cast<float>(binnedIn[ss] / binned) : 0;
    S[vesk_slot::SectorMeanSpeed(ns, s)] = cnt[ss] > 0 ? static_cast<float>(spd[ss] / cnt[ss]) : 0;
    // Keeps the two fullest sectors in one pass, the old main sector moving to second place.
    // Counts 5, 9 and 7 give main 1, then main 2 with second 1, then second 3. On equal counts the
    // lower sector number stays ahead.
    if (main == 0 || cnt[ss] > cnt[static_cast<size_t>(main)]) {
      second = main;
      main = s;
    } else if (second == 0 || cnt[ss] > cnt[static_cast<size_t>(second)]) {
      second = s;
    }
  }
  S[vesk_slot::kMainSector] = static_cast<float>(main);
  // The two main shares are of all n records, not of the binned ones, so they can be smaller than
  // the same sector's SectorRecordShare.
  S[vesk_slot::kMainSectorShare] = main > 0 ? static_cast<float>(cnt[static_cast<size_t>(main)] / n) : 0;
  S[vesk_slot::kSecondSector] = static_cast<float>(second);
  S[vesk_slot::kSecondSectorShare] = second > 0 ? static_cast<float>(cnt[static_cast<size_t>(second)] / n) : 0;
  return 0;
}

}  // namespace velantis::engine
