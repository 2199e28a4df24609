#include "record_checks.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "record_sort.h"
#include "ti_detrending.h"
#include "velantis2_number_format.h"
#include "velantis2_slots.h"

namespace velantis::engine {

namespace {

bool On(const float* s, int slot) { return std::floor(s[slot]) == 1; }

// Signed smallest difference a - b of two directions, in -180..180.
double AngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Keeps the records whose mask is set, in order.
void Compact(StagedRecords& r, const std::vector<uint8_t>& keep) {
  size_t w = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    if (!keep[i]) continue;
    if (w != i) {
      r.time[w] = r.time[i];
      r.file[w] = r.file[i];
      r.line[w] = r.line[i];
      for (auto& ch : r.channels) ch[w] = ch[i];
    }
    ++w;
  }
  r.time.resize(w);
  r.file.resize(w);
  r.line.resize(w);
  for (auto& ch : r.channels) ch.resize(w);
}

bool HoldsNoValue(const StagedRecords& r, size_t i) {
  for (const auto& ch : r.channels)
    if (!std::isnan(ch[i])) return false;
  return true;
}

// Multiplier of the vertical-profile limits for the speed band of u (slots first..first+3).
double BandMultiplier(const float* s, int first, double u) {
  const int band = u < 5 ? 0 : u < 10 ? 1 : u < 15 ? 2 : 3;
  const double m = s[first + band];
  return m > 0 ? m : 1.0;
}

}  // namespace

bool CheckRecords(const RunConfig& config, const float* S, const CheckOptions& options,
                  const std::vector<ExcludedPeriod>& excluded, StagedRecords& r, RecordStore& store,
                  CheckTally& tally, RunLog& log, CheckFailure& failure) {
  const int ml = config.maxLevels;
  auto channel = [&](int q, int inst) -> std::vector<float>* {
    if (!config.Present(q) || inst < 1 || inst > config.instrumentCount[q]) return nullptr;
    return &r.channels[static_cast<size_t>((config.position[q] - 1) * ml + inst - 1)];
  };
  const int refU = config.Reference(kSpeed);

  if (!SortStagedByTime(r, options.memoryCap, log)) {
    failure = {10, 0, 0, 0, 0};
    return false;
  }

  // Time-step rules: replicates, intervals shorter than the time step.
  const double step = S[vesk_slot::kTimeStepSeconds];
  const double tolerance = std::max(0.0, static_cast<double>(S[vesk_slot::kTimeStepTolerance])) / 100.0;
  const bool rejectShort = On(S, vesk_slot::kRejectShortTimeStep);
  std::vector<uint8_t> keep(r.size(), 1);
  {
    const std::vector<float>* u = channel(kSpeed, refU);
    size_t prev = SIZE_MAX;
    for (size_t i = 0; i < r.size(); ++i) {
      if (prev == SIZE_MAX) {
        if (!HoldsNoValue(r, i)) prev = i;
        continue;
      }
      const int64_t dt = r.time[i] - r.time[prev];
      // A line without any value (an off-grid time stamp of a logger that wrote nothing) is never
      // the record a later one is measured from; one closer than the step holds nothing to lose.
      if (HoldsNoValue(r, i)) {
        if (step > 0 && static_cast<double>(dt) < step * (1.0 - tolerance)) keep[i] = 0;
        continue;
      }
      if (dt == 0) {
        const float a = (*u)[prev], b = (*u)[i];
        if (a == b || (std::isnan(a) && std::isnan(b))) {
          keep[i] = 0;
          tally.Warning(vesk_slot::kReplicateRecords);
          log.Add("replicate record discarded", r.file[i], r.line[i], r.time[i], "same time and speed");
          continue;
        }
      }
      if (step > 0 && static_cast<double>(dt) < step * (1.0 - tolerance)) {
        if (!rejectShort) {
          failure = {21, r.file[i], r.line[i], r.time[prev], r.time[i]};
          log.Add("interval shorter than the time step", r.file[i], r.line[i], r.time[i],
                  "previous record " + FormatPackedTime(r.time[prev]));
          return false;
        }
        keep[i] = 0;
        tally.Warning(vesk_slot::kShortTimeStepWarnings);
        log.Add("interval shorter than the time step: record rejected", r.file[i], r.line[i], r.time[i],
                std::to_string(dt) + " s after the previous record");
        continue;
      }
      prev = i;
    }
  }
  // Excluded periods.
  tally.count[vesk_slot::kExcludedPeriods] = static_cast<double>(excluded.size());
  if (!excluded.empty()) {
    for (size_t i = 0; i < r.size(); ++i) {
      if (!keep[i]) continue;
      for (const auto& p : excluded) {
        if (r.time[i] >= p.from && r.time[i] <= p.to) {
          keep[i] = 0;
          tally.Warning(vesk_slot::kExcludedRecords);
          break;
        }
      }
    }
    if (tally.count[vesk_slot::kExcludedRecords] > 0)
      log.Note(std::to_string(static_cast<int64_t>(tally.count[vesk_slot::kExcludedRecords])) + " records inside the excluded periods left out");
  }
  Compact(r, keep);
  const size_t n = r.size();

  // A value rejected by a rule is set missing and logged.
  auto reject = [&](std::vector<float>& ch, size_t i, int slot, const char* rule, double value) {
    ch[i] = kMissing;
    tally.Error(slot);
    log.Add(rule, r.file[i], r.line[i], r.time[i], "value " + numbers::FormatFixed(value, 6));
  };
  auto consecutive = [&](size_t a, size_t b) { return step <= 0 || r.time[b] - r.time[a] <= static_cast<int64_t>(step * (1 + tolerance)); };
  const double calm = S[vesk_slot::kCalmSpeed];

  // Wrong SDV column: most SDVs above their mean speeds.
  if (std::vector<float>* sd = channel(kSpeedSdv, refU)) {
    const std::vector<float>& u = *channel(kSpeed, refU);
    size_t above = 0, with = 0, first = SIZE_MAX;
    for (size_t i = 0; i < n; ++i) {
      if (std::isnan((*sd)[i]) || std::isnan(u[i]) || u[i] < 1) continue;
      ++with;
      if ((*sd)[i] > u[i]) {
        ++above;
        if (first == SIZE_MAX) first = i;
      }
    }
    if (with >= 10 && above * 2 > with) {
      failure = {8, r.file[first], r.line[first], 0, 0};
      log.Add("SDV above the mean speed in most records", r.file[first], r.line[first], r.time[first], "");
      return false;
    }
  }

  if (On(S, vesk_slot::kGeneralChecks)) {
    for (int i = 1; i <= config.Instruments(kSpeed); ++i) {
      auto& u = *channel(kSpeed, i);
      for (size_t k = 0; k < n; ++k)
        if (!std::isnan(u[k]) && (u[k] < S[vesk_slot::kSpeedLowLimit] || u[k] > S[vesk_slot::kSpeedHighLimit])) reject(u, k, vesk_slot::kSpeedRangeErrors, "wind speed out of range", u[k]);
    }
    for (int i = 1; i <= config.Instruments(kDirection); ++i) {
      auto& d = *channel(kDirection, i);
      for (size_t k = 0; k < n; ++k) {
        if (std::isnan(d[k])) continue;
        if (d[k] < S[vesk_slot::kDirectionLowLimit] || d[k] > S[vesk_slot::kDirectionHighLimit]) {
          reject(d, k, vesk_slot::kDirectionRangeErrors, "wind direction out of range", d[k]);
          continue;
        }
        double v = std::fmod(static_cast<double>(d[k]), 360.0);
        if (v < 0) v += 360;
        d[k] = static_cast<float>(v);
      }
    }
    for (int i = 1; i <= config.Instruments(kGust); ++i) {
      auto& g = *channel(kGust, i);
      const std::vector<float>* u = channel(kSpeed, i);
      for (size_t k = 0; k < n; ++k) {
        if (std::isnan(g[k])) continue;
        if (g[k] < S[vesk_slot::kGustLowLimit] || g[k] > S[vesk_slot::kGustHighLimit]) {
          reject(g, k, vesk_slot::kGustRangeErrors, "gust out of range", g[k]);
        } else if (On(S, vesk_slot::kCheckGustAboveMean) && u && !std::isnan((*u)[k]) && g[k] < (*u)[k]) {
          reject(g, k, vesk_slot::kGustBelowMeanErrors, "gust (Umax) below the mean speed", g[k]);
        }
      }
    }
    if (options.controlBIsUmin) {
      for (int i = 1; i <= config.Instruments(kControlB); ++i) {
        auto& m = *channel(kControlB, i);
        const std::vector<float>* u = channel(kSpeed, i);
        for (size_t k = 0; k < n; ++k)
          if (u && !std::isnan(m[k]) && !std::isnan((*u)[k]) && m[k] > (*u)[k])
            reject(m, k, vesk_slot::kMinimumAboveMeanErrors, "Umin above the mean speed", m[k]);
      }
    }
    // Frozen cup: successive identical speeds with an SDV of 0.
    if (On(S, vesk_slot::kRejectFrozenCup)) {
      const std::vector<float>* temp = channel(kTemperature, config.Reference(kTemperature));
      for (int i = 1; i <= config.Instruments(kSpeedSdv); ++i) {
        auto* u = channel(kSpeed, i);
        auto& sd = *channel(kSpeedSdv, i);
        if (!u) continue;
        std::vector<uint8_t> frozen(n, 0);
        for (size_t k = 1; k < n; ++k) {
          if (!consecutive(k - 1, k)) continue;
          if (temp && !std::isnan((*temp)[k]) && (*temp)[k] <= S[vesk_slot::kFrozenCupMinTemperature]) continue;
          if (!std::isnan((*u)[k]) && (*u)[k] == (*u)[k - 1] && sd[k] == 0 && sd[k - 1] == 0) frozen[k - 1] = frozen[k] = 1;
        }
        for (size_t k = 0; k < n; ++k) {
          if (!frozen[k]) continue;
          tally.Error(vesk_slot::kFrozenCupErrors);
          log.Add("Usdv close to 0 with a constant speed (frozen cup)", r.file[k], r.line[k], r.time[k],
                  "anemometer " + std::to_string(i));
          (*u)[k] = kMissing;
          sd[k] = kMissing;
        }
      }
    }
    // (Umax - Umin) / Usdv above calms.
    if (options.controlBIsUmin && config.Present(kGust) && config.Present(kSpeedSdv)) {
      for (int i = 1; i <= config.Instruments(kSpeed); ++i) {
        auto* u = channel(kSpeed, i);
        auto* g = channel(kGust, i);
        auto* m = channel(kControlB, i);
        auto* sd = channel(kSpeedSdv, i);
        if (!u || !g || !m || !sd) continue;
        for (size_t k = 0; k < n; ++k) {
          if (std::isnan((*u)[k]) || (*u)[k] <= calm || std::isnan((*g)[k]) || std::isnan((*m)[k]) ||
              std::isnan((*sd)[k]) || (*sd)[k] <= 0)
            continue;
          const double f = ((*g)[k] - (*m)[k]) / (*sd)[k];
          if (f < S[vesk_slot::kSpeedRangeRatioLow] || f > S[vesk_slot::kSpeedRangeRatioHigh]) reject(*u, k, vesk_slot::kSpeedRangeRatioErrors, "(Umax-Umin)/Usdv out of range", f);
        }
      }
    }
    // Turbulence intensity.
    for (int i = 1; i <= config.Instruments(kSpeedSdv); ++i) {
      auto& sd = *channel(kSpeedSdv, i);
      const std::vector<float>* u = channel(kSpeed, i);
      for (size_t k = 0; k < n; ++k) {
        if (std::isnan(sd[k])) continue;
        if (sd[k] < 0) {
          reject(sd, k, vesk_slot::kTiRangeErrors, "negative speed SDV", sd[k]);
          continue;
        }
        if (!u || std::isnan((*u)[k]) || (*u)[k] <= calm || (*u)[k] <= 0) continue;
        const double ti = 100.0 * sd[k] / (*u)[k];
        if (ti < S[vesk_slot::kTiLowLimit] || ti > S[vesk_slot::kTiHighLimit]) reject(sd, k, vesk_slot::kTiRangeErrors, "turbulence intensity out of range (%)", ti);
      }
    }
    for (int i = 1; i <= config.Instruments(kTemperature); ++i) {
      auto& t = *channel(kTemperature, i);
      for (size_t k = 0; k < n; ++k)
        if (!std::isnan(t[k]) && (t[k] < S[vesk_slot::kTemperatureLowLimit] || t[k] > S[vesk_slot::kTemperatureHighLimit])) reject(t, k, vesk_slot::kTemperatureRangeErrors, "temperature out of range", t[k]);
    }
    for (int i = 1; i <= config.Instruments(kHumidity); ++i) {
      auto& h = *channel(kHumidity, i);
      for (size_t k = 0; k < n; ++k)
        if (!std::isnan(h[k]) && (h[k] < 0 || h[k] > 103)) reject(h, k, vesk_slot::kHumidityRangeErrors, "humidity out of 0..103 %", h[k]);
    }
    for (int i = 1; i <= config.Instruments(kControlA); ++i) {
      auto& a = *channel(kControlA, i);
      const std::vector<float>* u = channel(kSpeed, refU);
      for (size_t k = 0; k < n; ++k) {
        if (std::isnan(a[k])) continue;
        if (options.controlAIsDirSdv) {
          if (a[k] < 0) reject(a, k, vesk_slot::kNegativeDirectionSdvErrors, "negative direction SDV", a[k]);
          else if (a[k] > S[vesk_slot::kControlAHighLimit]) reject(a, k, vesk_slot::kControlARangeErrors, "control signal A out of range", a[k]);
          else if (a[k] < S[vesk_slot::kControlALowLimit] && u && !std::isnan((*u)[k]) && (*u)[k] > calm)
            reject(a, k, vesk_slot::kLowDirectionSdvErrors, "direction SDV below its limit above calms", a[k]);
        } else if (a[k] < S[vesk_slot::kControlALowLimit] || a[k] > S[vesk_slot::kControlAHighLimit]) {
          reject(a, k, vesk_slot::kControlARangeErrors, "control signal A out of range", a[k]);
        }
      }
    }
    for (int i = 1; i <= config.Instruments(kControlB); ++i) {
      auto& b = *channel(kControlB, i);
      for (size_t k = 0; k < n; ++k)
        if (!std::isnan(b[k]) && (b[k] < S[vesk_slot::kControlBLowLimit] || b[k] > S[vesk_slot::kControlBHighLimit])) reject(b, k, vesk_slot::kControlBRangeErrors, "control signal B out of range", b[k]);
    }
    for (int i = 1; i <= config.Instruments(kControlC); ++i) {
      auto& c = *channel(kControlC, i);
      for (size_t k = 0; k < n; ++k)
        if (!std::isnan(c[k]) && (c[k] < S[vesk_slot::kControlCLowLimit] || c[k] > S[vesk_slot::kControlCHighLimit])) reject(c, k, vesk_slot::kControlCRangeErrors, "control signal C out of range", c[k]);
    }
    for (int i = 1; i <= config.Instruments(kRpm); ++i) {
      auto& v = *channel(kRpm, i);
      for (size_t k = 0; k < n; ++k)
        if (!std::isnan(v[k]) && v[k] < 0) reject(v, k, vesk_slot::kRotorSpeedErrors, "negative rotor speed", v[k]);
    }
    // Icing: temperature below 2 degC while the humidity is above 80 %.
    if (On(S, vesk_slot::kIcingCheck) && config.Present(kTemperature) && config.Present(kHumidity)) {
      const auto& t = *channel(kTemperature, config.Reference(kTemperature));
      const auto& h = *channel(kHumidity, config.Reference(kHumidity));
      for (size_t k = 0; k < n; ++k) {
        if (std::isnan(t[k]) || std::isnan(h[k]) || !(t[k] < 2 && h[k] > 80)) continue;
        tally.Error(vesk_slot::kIcingRecords);
        log.Add("icing conditions", r.file[k], r.line[k], r.time[k],
                "T " + numbers::FormatFixed(t[k], 6) + " RH " + numbers::FormatFixed(h[k], 6));
        for (int q : {kSpeed, kSpeedSdv, kGust, kDirection, kControlA, kControlB})
          for (int i = 1; i <= config.Instruments(q); ++i) (*channel(q, i))[k] = kMissing;
      }
    }
    // Frozen vane: the same direction for three successive time steps.
    if (On(S, vesk_slot::kRejectFrozenVane)) {
      for (int i = 1; i <= config.Instruments(kDirection); ++i) {
        auto& d = *channel(kDirection, i);
        std::vector<uint8_t> frozen(n, 0);
        for (size_t k = 2; k < n; ++k) {
          if (std::isnan(d[k]) || !consecutive(k - 1, k) || !consecutive(k - 2, k - 1)) continue;
          if (d[k] == d[k - 1] && d[k] == d[k - 2]) frozen[k] = frozen[k - 1] = frozen[k - 2] = 1;
        }
        for (size_t k = 0; k < n; ++k) {
          if (!frozen[k]) continue;
          tally.Error(vesk_slot::kFrozenVaneErrors);
          log.Add("no direction change within 3 time steps (frozen vane)", r.file[k], r.line[k], r.time[k],
                  "vane " + std::to_string(i));
          d[k] = kMissing;
        }
      }
    }
    // Spikes: a value that jumps away from both neighbours by more than the limit.
    auto despike = [&](int q, int slot, float limit, const char* rule) {
      if (limit <= 0) return;
      for (int i = 1; i <= config.Instruments(q); ++i) {
        auto& v = *channel(q, i);
        for (size_t k = 1; k + 1 < n; ++k) {
          if (std::isnan(v[k - 1]) || std::isnan(v[k]) || std::isnan(v[k + 1])) continue;
          if (!consecutive(k - 1, k) || !consecutive(k, k + 1)) continue;
          const double a = v[k] - v[k - 1], b = v[k] - v[k + 1];
          if ((a > limit && b > limit) || (a < -limit && b < -limit)) {
            const float old = v[k];
            v[k] = 0.5f * (v[k - 1] + v[k + 1]);
            tally.Warning(slot);
            log.Add(rule, r.file[k], r.line[k], r.time[k],
                    "instrument " + std::to_string(i) + " " + numbers::FormatFixed(old, 6) + " replaced by " + numbers::FormatFixed(v[k], 6));
          }
        }
      }
    };
    despike(kSpeed, vesk_slot::kSpeedSpikes, S[vesk_slot::kSpeedSpikeLimit], "wind speed spike corrected");
    despike(kGust, vesk_slot::kGustSpikes, S[vesk_slot::kGustSpikeLimit], "gust spike corrected");
    const float spikeLimit = S[vesk_slot::kDirectionSpikeLimit];
    if (spikeLimit > 0) {
      for (int i = 1; i <= config.Instruments(kDirection); ++i) {
        auto& d = *channel(kDirection, i);
        std::vector<uint8_t> spike(n, 0);
        for (size_t k = 1; k + 1 < n; ++k) {
          if (std::isnan(d[k - 1]) || std::isnan(d[k]) || std::isnan(d[k + 1])) continue;
          if (!consecutive(k - 1, k) || !consecutive(k, k + 1)) continue;
          const double a = AngleDiff(d[k], d[k - 1]), b = AngleDiff(d[k], d[k + 1]);
          if ((a > spikeLimit && b > spikeLimit) || (a < -spikeLimit && b < -spikeLimit)) spike[k] = 1;
        }
        for (size_t k = 0; k < n; ++k)
          if (spike[k]) reject(d, k, vesk_slot::kDirectionSpikes, "wind direction spike", d[k]);
      }
    }
  }

  // Vertical profile checks.
  if (On(S, vesk_slot::kVerticalProfileChecks)) {
    const int ic = config.Instruments(kSpeed);
    std::vector<int> byHeight(ic);
    std::iota(byHeight.begin(), byHeight.end(), 1);
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [&](int a, int b) { return config.heights[a - 1] < config.heights[b - 1]; });
    auto ratioCheck = [&](int q, int warnSlot, int rejectSlot, int counter, const char* rule) {
      if (!config.Present(q)) return;
      for (size_t p = 0; p + 1 < byHeight.size(); ++p) {
        auto* lo = channel(q, byHeight[p]);
        auto* hi = channel(q, byHeight[p + 1]);
        if (!lo || !hi) continue;
        for (size_t k = 0; k < n; ++k) {
          const double a = (*lo)[k], b = (*hi)[k];
          if (std::isnan(a) || std::isnan(b) || a <= calm || b <= calm || a < 1 || b < 1) continue;
          const double ratio = std::max(b / a, a / b);
          const double m = BandMultiplier(S, vesk_slot::kRatioBandMultipliers, std::min(a, b));
          if (ratio > S[rejectSlot] * m) {
            tally.Error(counter);
            log.Add(rule, r.file[k], r.line[k], r.time[k],
                    "instruments " + std::to_string(byHeight[p]) + " and " + std::to_string(byHeight[p + 1]) +
                        " ratio " + numbers::FormatFixed(ratio, 6));
            (*lo)[k] = kMissing;
            (*hi)[k] = kMissing;
          } else if (ratio > S[warnSlot] * m) {
            tally.warnings += 1;
            log.Add(std::string(rule) + " (warning)", r.file[k], r.line[k], r.time[k], "ratio " + numbers::FormatFixed(ratio, 6));
          }
        }
      }
    };
    ratioCheck(kSpeed, vesk_slot::kSpeedRatioWarn, vesk_slot::kSpeedRatioReject, vesk_slot::kSpeedProfileErrors, "vertical profile of the wind speed");
    ratioCheck(kGust, vesk_slot::kGustRatioWarn, vesk_slot::kGustRatioReject, vesk_slot::kGustProfileErrors, "vertical profile of the gust");
    // Directions of neighbouring vanes.
    if (config.Instruments(kDirection) >= 2) {
      const auto& u = *channel(kSpeed, refU);
      for (int i = 1; i < config.Instruments(kDirection); ++i) {
        auto& a = *channel(kDirection, i);
        auto& b = *channel(kDirection, i + 1);
        for (size_t k = 0; k < n; ++k) {
          if (std::isnan(a[k]) || std::isnan(b[k]) || std::isnan(u[k]) || u[k] <= calm || u[k] < 1) continue;
          const double diff = std::fabs(AngleDiff(a[k], b[k]));
          const double m = BandMultiplier(S, vesk_slot::kDirectionBandMultipliers, u[k]);
          if (diff > S[vesk_slot::kDirectionDiffReject] * m) {
            tally.Error(vesk_slot::kDirectionProfileErrors);
            log.Add("vertical profile of the wind direction", r.file[k], r.line[k], r.time[k],
                    "vanes " + std::to_string(i) + " and " + std::to_string(i + 1) + " differ by " + numbers::FormatFixed(diff, 6));
            a[k] = kMissing;
            b[k] = kMissing;
          } else if (diff > S[vesk_slot::kDirectionDiffWarn] * m) {
            tally.warnings += 1;
            log.Add("vertical profile of the wind direction (warning)", r.file[k], r.line[k], r.time[k],
                    "difference " + numbers::FormatFixed(diff, 6));
          }
        }
      }
    }
    // Direction SDV of each vane against the reference vane's.
    if (options.controlAIsDirSdv && config.Instruments(kControlA) >= 2) {
      const int ref = config.Reference(kControlA);
      const auto& u = *channel(kSpeed, refU);
      const auto& sref = *channel(kControlA, ref);
      for (int i = 1; i <= config.Instruments(kControlA); ++i) {
        if (i == ref) continue;
        auto& s = *channel(kControlA, i);
        for (size_t k = 0; k < n; ++k) {
          if (std::isnan(s[k]) || std::isnan(sref[k]) || std::isnan(u[k]) || u[k] <= calm || u[k] <= 0) continue;
          if (s[k] - sref[k] > S[vesk_slot::kDirectionSdvAlpha] * std::pow(static_cast<double>(u[k]), static_cast<double>(S[vesk_slot::kDirectionSdvBeta])))
            reject(s, k, vesk_slot::kDirectionSdvHeightErrors, "direction SDV differs from the reference vane's", s[k] - sref[k]);
        }
      }
    }
    // Flow angles at different heights.
    if (config.Instruments(kInclination) >= 2 && S[vesk_slot::kFlowAngleSpreadLimit] > 0) {
      for (size_t k = 0; k < n; ++k) {
        double lo = 1e9, hi = -1e9;
        int count = 0;
        for (int i = 1; i <= config.Instruments(kInclination); ++i) {
          const float v = (*channel(kInclination, i))[k];
          if (std::isnan(v)) continue;
          lo = std::min(lo, static_cast<double>(v));
          hi = std::max(hi, static_cast<double>(v));
          ++count;
        }
        if (count >= 2 && hi - lo > S[vesk_slot::kFlowAngleSpreadLimit]) {
          tally.Error(vesk_slot::kFlowAngleSpreadErrors);
          log.Add("flow angles at different heights", r.file[k], r.line[k], r.time[k],
                  "spread " + numbers::FormatFixed(hi - lo, 6));
          for (int i = 1; i <= config.Instruments(kInclination); ++i) (*channel(kInclination, i))[k] = kMissing;
        }
      }
    }
  }

  // Detrended speed SDVs for the turbulence intensities.
  if (On(S, vesk_slot::kTiDetrending)) {
    int64_t detrended = 0;
    for (int i = 1; i <= config.Instruments(kSpeedSdv); ++i)
      if (const std::vector<float>* u = channel(kSpeed, i))
        detrended += DetrendSpeedSdvs(r, *u, *channel(kSpeedSdv, i), i, step, tolerance, log);
    log.Note(std::to_string(detrended) + " speed SDVs detrended (trend of the mean speed removed)");
  }

  // The store keeps the records with a valid reference speed.
  const std::vector<float>& uref = *channel(kSpeed, refU);
  std::vector<uint8_t> valid(n, 0);
  size_t count = 0;
  for (size_t k = 0; k < n; ++k)
    if (!std::isnan(uref[k])) valid[k] = 1, ++count;
  store.slotCount = config.quantityCount;
  store.maxLevels = ml;
  store.time.clear();
  store.time.reserve(count);
  for (size_t k = 0; k < n; ++k)
    if (valid[k]) store.time.push_back(static_cast<int32_t>(r.time[k]));
  store.values.assign(static_cast<size_t>(store.ChannelCount()) * count, kMissing);
  for (int c = 0; c < store.ChannelCount(); ++c) {
    const auto& src = r.channels[static_cast<size_t>(c)];
    float* dst = store.values.data() + static_cast<size_t>(c) * count;
    size_t w = 0;
    for (size_t k = 0; k < n; ++k)
      if (valid[k]) dst[w++] = src[k];
  }
  return true;
}

}  // namespace velantis::engine
