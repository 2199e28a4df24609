#include "run_derived.h"
#include "velantis2_slots.h"

#include <algorithm>
#include <cmath>

namespace velantis::engine {

double SiteDensityRatio(const float* S, int month) {
  const int method = static_cast<int>(std::lround(S[vesk_slot::kAirDensityMethod]));
  const double z = S[vesk_slot::kSiteElevation];
  if (method == 2) {
    const double gamma = S[vesk_slot::kLapseRate] / 1000.0;
    const double theta = S[vesk_slot::kMeanTemperature] + 273.0;
    if (gamma > 0 && theta > 0 && 1 - gamma * z / 288 > 0)
      return std::pow(1 - gamma * z / 288, 9.81 / gamma / 287.05) * 288 / theta;
  } else if (method == 3 && month >= 1 && month <= 12 && S[vesk_slot::Month(vesk_slot::kMonthlyAirDensity, month)] > 0) {
    return S[vesk_slot::Month(vesk_slot::kMonthlyAirDensity, month)] / 1.225;
  }
  // The constant of the exponential is per foot: the elevation is taken in feet.
  return std::exp(-0.0000310898 * z * kFeetPerMetre) * 1.226 / 1.225;
}

double EnergyDensity(const float* S, double recordDensity, int month) {
  return EnergyDensityAtSite(S, recordDensity, 1.225 * SiteDensityRatio(S, month));
}

double EnergyDensityAtSite(const float* S, double recordDensity, double siteDensity) {
  if (std::lround(S[vesk_slot::kAirDensityMethod]) == 0) return recordDensity;
  return siteDensity;
}

HubPair ChooseHubPair(const std::vector<float>& heights, int anemometers, double hub) {
  // Anemometers by rising height, one per height (the first listed wins).
  std::vector<std::pair<double, int>> byHeight;
  for (int i = 1; i <= anemometers && i <= static_cast<int>(heights.size()); ++i) {
    const double h = heights[static_cast<size_t>(i - 1)];
    if (!(h > 0)) continue;
    bool seen = false;
    for (const auto& e : byHeight) seen = seen || e.first == h;
    if (!seen) byHeight.emplace_back(h, i);
  }
  std::stable_sort(byHeight.begin(), byHeight.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  HubPair p;
  const size_t m = byHeight.size();
  if (m < 2 || !(hub > 0)) return p;
  size_t lo = 0;
  if (hub >= byHeight[m - 1].first) {
    lo = m - 2;  // above the top: the upper pair, from the top anemometer
  } else if (hub > byHeight[0].first) {
    while (lo + 2 < m && byHeight[lo + 1].first <= hub) ++lo;  // the neighbours around the hub
  }
  p.lower = byHeight[lo].second;
  p.upper = byHeight[lo + 1].second;
  p.lowerHeight = byHeight[lo].first;
  p.upperHeight = byHeight[lo + 1].first;
  const bool fromUpper = hub >= byHeight[m - 1].first || hub - p.lowerHeight > p.upperHeight - hub;
  p.base = fromUpper ? p.upper : p.lower;
  p.baseHeight = fromUpper ? p.upperHeight : p.lowerHeight;
  return p;
}

double CurvePower(const PowerCurveInput& c, double u) {
  if (c.points < 1 || std::isnan(u)) return 0;
  if (u < c.speed[0] || u > c.speed[c.points - 1]) return 0;
  const float* hi = std::upper_bound(c.speed, c.speed + c.points, static_cast<float>(u));
  if (hi == c.speed + c.points) return c.power[c.points - 1];
  if (hi == c.speed) return c.power[0];
  const int j = static_cast<int>(hi - c.speed);
  const double u0 = c.speed[j - 1], u1 = c.speed[j];
  const double t = u1 > u0 ? (u - u0) / (u1 - u0) : 0;
  return c.power[j - 1] + t * (c.power[j] - c.power[j - 1]);
}

void ComputeDerived(const RunConfig& config, const float* S, const SectorTable& sectors,
                    const SectorTable& polar, const PowerCurveInput& curve, RecordStore& store,
                    RunDerived& d, RunSummary& sum, const WindShearTable* importedShear) {
  const size_t n = store.size();
  const int refU = config.Reference(kSpeed);
  const int refD = config.Reference(kDirection);
  const float* u = store.Series(config.position[kSpeed], refU);
  const float* dir = store.Series(config.position[kDirection], refD);
  const float* sdv = config.Present(kSpeedSdv) ? store.Series(config.position[kSpeedSdv], refU) : nullptr;
  const float* temp = config.Present(kTemperature) ? store.Series(config.position[kTemperature], config.Reference(kTemperature)) : nullptr;
  const float* pres = config.Present(kPressure) ? store.Series(config.position[kPressure], config.Reference(kPressure)) : nullptr;

  sum.timeStepSeconds = S[vesk_slot::kTimeStepSeconds] > 0 ? static_cast<int32_t>(std::lround(S[vesk_slot::kTimeStepSeconds])) : 0;
  if (sum.timeStepSeconds <= 0) {
    // No time step given: the most common interval between successive records.
    std::vector<int32_t> gaps;
    for (size_t r = 1; r < n; ++r) gaps.push_back(store.time[r] - store.time[r - 1]);
    std::sort(gaps.begin(), gaps.end());
    int32_t best = 600, bestRun = 0;
    for (size_t i = 0; i < gaps.size();) {
      size_t j = i;
      while (j < gaps.size() && gaps[j] == gaps[i]) ++j;
      if (static_cast<int32_t>(j - i) > bestRun && gaps[i] > 0) best = gaps[i], bestRun = static_cast<int32_t>(j - i);
      i = j;
    }
    sum.timeStepSeconds = best;
  }
  sum.calmSpeed = S[vesk_slot::kCalmSpeed];
  sum.hubHeight = S[vesk_slot::kHubHeight];
  for (int k = 1; k <= kSpeedBins; ++k) sum.binEdges[k] = static_cast<float>(k - 1);  // width 1 m/s
  if (S[vesk_slot::kSpeedBinWidth] > 0)
    for (int k = 1; k <= kSpeedBins; ++k) sum.binEdges[k] = static_cast<float>(static_cast<double>(S[vesk_slot::kSpeedBinWidth]) * (k - 1));
  sum.binEdges[kSpeedBins + 1] = 99;
  sum.ratedPowerKw = 0;
  for (int j = 0; j < curve.points; ++j) sum.ratedPowerKw = std::max(sum.ratedPowerKw, curve.power[j]);
  const bool pitch = std::lround(S[vesk_slot::kPowerControlType]) == 2;

  d.speed.assign(u, u + n);
  d.direction.assign(dir, dir + n);
  d.sector.assign(n, 0);
  d.polarSector.assign(n, 0);
  d.bin.assign(n, 0);
  d.ti.assign(n, kMissing);
  d.hubSpeed.assign(n, kMissing);
  d.alpha.assign(n, kMissing);
  d.airDensity.assign(n, kMissing);
  d.energyKwh.assign(n, 0);
  d.month.assign(n, 1);
  d.hour.assign(n, 0);

  for (size_t r = 0; r < n; ++r) {
    const CivilTime t = UnpackTime(store.time[r]);
    d.month[r] = static_cast<uint8_t>(t.month);
    d.hour[r] = static_cast<uint8_t>(t.hour);
    if (IsValid(dir[r])) {
      d.sector[r] = static_cast<uint8_t>(sectors.Find(dir[r]));
      d.polarSector[r] = static_cast<uint8_t>(polar.Find(dir[r]));
    }
    int b = 0;
    for (int k = 1; k <= kSpeedBins; ++k)
      if (u[r] >= sum.binEdges[k] && u[r] < sum.binEdges[k + 1]) b = k;
    d.bin[r] = static_cast<uint8_t>(b);
    if (sdv && IsValid(sdv[r]) && u[r] > 0) d.ti[r] = sdv[r] / u[r];
  }

  // Shear exponent of each record: least squares of ln U against ln z over the anemometers.
  const int ic = config.Instruments(kSpeed);
  const double refHeight = ic >= 1 && refU <= static_cast<int>(config.heights.size()) ? config.heights[refU - 1] : 0;
  const double minR2 = S[vesk_slot::kShearMinimumR2];
  if (ic >= 2) {
    std::vector<const float*> speeds;
    std::vector<double> logHeights;
    for (int i = 1; i <= ic; ++i) {
      speeds.push_back(store.Series(config.position[kSpeed], i));
      const double h = config.heights[i - 1];
      logHeights.push_back(h > 0 ? std::log(h) : 0.0);
    }
    for (size_t r = 0; r < n; ++r) {
      double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
      int m = 0;
      for (int i = 1; i <= ic; ++i) {
        const float v = speeds[static_cast<size_t>(i - 1)][r];
        const double h = config.heights[i - 1];
        if (!IsValid(v) || v < 0.5f || h <= 0) continue;
        const double x = logHeights[static_cast<size_t>(i - 1)], y = std::log(static_cast<double>(v));
        sx += x; sy += y; sxx += x * x; sxy += x * y; syy += y * y;
        ++m;
      }
      if (m < 2) continue;
      const double vx = sxx - sx * sx / m, vy = syy - sy * sy / m, cxy = sxy - sx * sy / m;
      if (vx <= 1e-12) continue;
      const double a = cxy / vx;
      const double r2 = vy <= 1e-15 ? 1.0 : cxy * cxy / (vx * vy);
      if (std::isfinite(a) && r2 >= minR2) d.alpha[r] = static_cast<float>(a);
    }
  }
  // Hub speed. With two or more anemometers the hub is carried from its neighbouring pair of
  // heights (the upper pair above the top, the lower pair below the lowest): from the nearer of
  // the two with the pair's own exponent of the record, so a hub between two anemometers lies
  // between their speeds. A record without both speeds of the pair takes the mean pair exponent
  // of its sector and bin, else of all records, else U22 (slot 17), from the nearer anemometer
  // when it measured, else from the reference. An imported table (mode 2) replaces the measured
  // exponents and carries the reference speed.
  const double hub = sum.hubHeight;
  const HubPair pair = importedShear ? HubPair{} : ChooseHubPair(config.heights, ic, hub);
  if (pair.valid()) {
    const float* uLo = store.Series(config.position[kSpeed], pair.lower);
    const float* uHi = store.Series(config.position[kSpeed], pair.upper);
    const float* uBase = pair.base == pair.lower ? uLo : uHi;
    const double lnHeights = std::log(pair.upperHeight / pair.lowerHeight);
    const double lnToHub = std::log(hub / pair.baseHeight);
    const double lnRefToHub = refHeight > 0 ? std::log(hub / refHeight) : 0.0;
    std::vector<float> pairAlpha(n, kMissing);
    for (size_t r = 0; r < n; ++r)
      if (IsValid(uLo[r]) && IsValid(uHi[r]) && uLo[r] >= 0.5f && uHi[r] >= 0.5f)
        pairAlpha[r] = static_cast<float>(std::log(static_cast<double>(uHi[r]) / uLo[r]) / lnHeights);
    RunDerived pairs;
    pairs.alpha = pairAlpha;
    pairs.sector = d.sector;
    pairs.bin = d.bin;
    const WindShearTable pairTable = BuildWindShearTable(pairs, sectors.count);
    for (size_t r = 0; r < n; ++r) {
      if (IsValid(pairAlpha[r])) {
        d.hubSpeed[r] = static_cast<float>(uBase[r] * std::exp(pairAlpha[r] * lnToHub));
        continue;
      }
      const double a = pairTable.ExponentFor(d.sector[r], d.bin[r], S[vesk_slot::kShearCoefficient]);
      if (IsValid(uBase[r]))
        d.hubSpeed[r] = static_cast<float>(uBase[r] * std::exp(a * lnToHub));
      else
        d.hubSpeed[r] = static_cast<float>(u[r] * std::exp(a * lnRefToHub));
    }
  } else {
    const WindShearTable measured = importedShear ? WindShearTable{} : BuildWindShearTable(d, sectors.count);
    for (size_t r = 0; r < n; ++r) {
      double a;
      if (importedShear)
        a = importedShear->ExponentFor(d.sector[r], d.bin[r], S[vesk_slot::kShearCoefficient]);
      else
        a = IsValid(d.alpha[r]) ? d.alpha[r] : measured.ExponentFor(d.sector[r], d.bin[r], S[vesk_slot::kShearCoefficient]);
      if (hub > 0 && refHeight > 0)
        d.hubSpeed[r] = static_cast<float>(u[r] * std::pow(hub / refHeight, a));
      else
        d.hubSpeed[r] = u[r];
    }
  }

  // Air density and turbine energy. Every energy figure uses the density of the method
  // (method 0: each record's measured density, else the site's); the Weibull energy takes the
  // curve corrected to the mean of those densities.
  const double hours = sum.timeStepSeconds / 3600.0;
  float* extra = store.Series(config.extraPosition, 1);
  float* production = store.Series(config.productionPosition, 1);
  double usedSum = 0;
  // The site's density of each month (0: of no month), the same for every record of it.
  double siteDensity[13];
  for (int m = 0; m <= 12; ++m) siteDensity[m] = 1.225 * SiteDensityRatio(S, m);
  for (size_t r = 0; r < n; ++r) {
    double measured = std::nan("");
    if (temp && pres && IsValid(temp[r]) && IsValid(pres[r]) && pres[r] > 100) measured = AirDensity(temp[r], pres[r]);
    const double site = siteDensity[d.month[r] <= 12 ? d.month[r] : 0];
    const double rho = std::isnan(measured) ? site : measured;
    d.airDensity[r] = static_cast<float>(rho);
    extra[r] = static_cast<float>(rho);
    const double used = EnergyDensityAtSite(S, rho, site);
    usedSum += used;
    const double uh = d.hubSpeed[r];
    double p;
    if (pitch)
      p = CurvePower(curve, uh * std::cbrt(used / 1.225));
    else
      p = CurvePower(curve, uh) * used / 1.225;
    d.energyKwh[r] = static_cast<float>(p * hours);
    production[r] = d.energyKwh[r];
  }
  sum.energyDensity = n > 0 ? usedSum / static_cast<double>(n) : 1.225 * SiteDensityRatio(S, 0);
  sum.densityRatio = static_cast<float>(sum.energyDensity / 1.225);
  sum.curveSpeed.clear();
  sum.curvePowerKw.clear();
  for (int j = 0; j < curve.points; ++j) {
    sum.curveSpeed.push_back(pitch ? static_cast<float>(curve.speed[j] * std::pow(sum.densityRatio, -0.33333333)) : curve.speed[j]);
    sum.curvePowerKw.push_back(pitch ? curve.power[j] : static_cast<float>(curve.power[j] * sum.densityRatio));
  }
  if (n > 0) {
    sum.firstTime = store.time.front();
    sum.lastTime = store.time.back();
  }
}

}  // namespace velantis::engine
