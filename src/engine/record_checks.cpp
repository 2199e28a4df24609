/*
 * Sorts staged measurement records by time, drops those that break the time-step rules or lie in
 * excluded periods, sets implausible values missing and copies the rest into the record store.
 * CheckRecords drives one RecordCheck, whose rules share the channels and the record count and
 * report through the tally and the log. The rules edit values in place, so each sees what earlier
 * ones rejected or corrected, and their order affects the result. A failed sort, a short interval
 * that may not be rejected or an implausible SDV column ends the check before the store is filled.
 */
#include "record_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

#include "record_sort.h"
#include "ti_detrending.h"
#include "velantis2_number_format.h"
#include "velantis2_slots.h"

namespace velantis::engine {

namespace {

// Settings are floats, so any value from 1 up to but not including 2 counts as on; 0, 2 and
// negative values count as off.
bool On(const float* s, int slot) { return std::floor(s[slot]) == 1; }

// Signed smallest difference a - b of two directions, in -180..180.
double AngleDiff(double a, double b) {
  // fmod keeps the sign of its first argument, so d lies strictly between -360 and 360 and one
  // added or subtracted turn is enough. 350 against 10 gives 340, then -20; 10 against 350 gives
  // -340, then 20. Exactly opposite directions come out as 180, because -180 is shifted up.
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Keeps the records whose mask is set, in order.
void Compact(StagedRecords& r, const std::vector<uint8_t>& keep) {
  // w is the next free place and cannot pass i, so the move in place overwrites only records
  // already moved or dropped. With the mask 1,0,1 record 2 moves to place 1 and the size becomes
  // 2. Channels of no instrument are empty and stay empty, which is how FillStore recognises them.
  size_t w = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    if (!keep[i]) continue;
    if (w != i) {
      r.time[w] = r.time[i];
      r.file[w] = r.file[i];
      r.line[w] = r.line[i];
      for (auto& ch : r.channels)
        if (!ch.empty()) ch[w] = ch[i];
    }
    ++w;
  }
  r.time.resize(w);
  r.file.resize(w);
  r.line.resize(w);
  for (auto& ch : r.channels)
    if (!ch.empty()) ch.resize(w);
}

bool HoldsNoValue(const StagedRecords& r, size_t i) {
  for (const auto& ch : r.channels)
    if (!ch.empty() && !std::isnan(ch[i])) return false;
  return true;
}

// Multiplier of the vertical-profile limits for the speed band of u (slots first..first+3).
double BandMultiplier(const float* s, int first, double u) {
  // The bands are half-open: 4.9 uses the first slot, 5 the second, 10 the third, 15 and above the
  // fourth. A multiplier of 0 or less leaves the limit as it is.
  const int band = u < 5 ? 0 : u < 10 ? 1 : u < 15 ? 2 : 3;
  const double m = s[first + band];
  return m > 0 ? m : 1.0;
}

// One pass of the data check over the sorted records: the rules in the order they apply, each
// setting the values it rejects missing, counting them and logging them.
struct RecordCheck {
  // The references and the settings pointer belong to the caller and must outlive the check;
  // rejections go straight into the caller's staged records.
  const RunConfig& config;
  const float* S;
  const CheckOptions& options;
  StagedRecords& r;
  CheckTally& tally;
  RunLog& log;
  const int refU = config.Reference(kSpeed);
  const double step = S[vesk_slot::kTimeStepSeconds];
  // The setting is a percentage and negative values count as 0. With a step of 600 s and a setting
  // of 10, an interval under 540 s is too short and one up to 660 s still counts as consecutive.
  const double tolerance = std::max(0.0, static_cast<double>(S[vesk_slot::kTimeStepTolerance])) / 100.0;
  const double calm = S[vesk_slot::kCalmSpeed];
  size_t n = 0;  // the records left after the time-step rules and the excluded periods

  // The values of instrument `inst` of quantity q; null when the data has no such instrument.
  std::vector<float>* Channel(int q, int inst) const {
    // Instruments and positions count from 1, while channels lie quantity after quantity with
    // maxLevels places each. Position 2, instrument 3 and maxLevels 4 give index 1 * 4 + 3 - 1 =
    // 6. A channel within the instrument count can still be unusable for pairing when another
    // quantity has fewer instruments, so callers that pair quantities test for null.
    if (!config.Present(q) || inst < 1 || inst > config.instrumentCount[q]) return nullptr;
    return &r.channels[static_cast<size_t>((config.position[q] - 1) * config.maxLevels + inst - 1)];
  }

  // A value rejected by a rule is set missing and logged.
  void Reject(std::vector<float>& ch, size_t i, int slot, const char* rule, double value) {
    // The value arrives as a copy, so callers can pass the element itself and the log still shows
    // the rejected number after it is overwritten. For ratio rules it is the ratio that is passed,
    // not the element.
    ch[i] = kMissing;
    tally.Error(slot);
    log.Add(rule, r.file[i], r.line[i], r.time[i], "value " + numbers::FormatFixed(value, 6));
  }

  // Rejects every value of each instrument of quantity q that lies outside [low, high].
  void RejectOutside(int q, float low, float high, int slot, const char* rule) {
    for (int i = 1; i <= config.Instruments(q); ++i) {
      // Dereferencing without a test relies on Instruments(q) being 0 for an absent quantity and
      // otherwise not exceeding its instrument count. Values equal to a limit are kept.
      auto& ch = *Channel(q, i);
      for (size_t k = 0; k < n; ++k)
        if (!std::isnan(ch[k]) && (ch[k] < low || ch[k] > high)) Reject(ch, k, slot, rule, ch[k]);
    }
  }

  // True when record b follows record a by at most one time step (with its tolerance).
  bool Consecutive(size_t a, size_t b) const {
    // A step of 0 or less switches the time test off, so any two neighbouring records count as
    // consecutive. The caller passes a before b, as the records are sorted and the difference is
    // taken without its absolute value.
    return step <= 0 || r.time[b] - r.time[a] <= static_cast<int64_t>(step * (1 + tolerance));
  }

  bool DropReplicatesAndShortIntervals(std::vector<uint8_t>& keep, CheckFailure& failure);
  void LeaveOutExcludedPeriods(const std::vector<ExcludedPeriod>& excluded, std::vector<uint8_t>& keep);
  bool SdvColumnIsPlausible(CheckFailure& failure);
  void CheckValueRanges();
  void CheckSpeedDirectionAndGustRanges();
  void RejectFrozenCups();
  void RejectGustSpreadOverSdv();
  void CheckTurbulenceIntensities();
  void CheckOtherRanges();
  void RejectIcing();
  void RejectFrozenVanes();
  void Despike(int q, int slot, float limit, const char* rule);
  void CorrectSpikes();
  void CheckVerticalProfile();
  void CheckRatiosBetweenHeights();
  void CheckNeighbouringVanes();
  void CheckDirectionSdvsAgainstReference();
  void CheckFlowAngleSpread();
  void DetrendTurbulenceSdvs();
  void FillStore(RecordStore& store) const;
};

// Time-step rules: replicates, intervals shorter than the time step.
bool RecordCheck::DropReplicatesAndShortIntervals(std::vector<uint8_t>& keep, CheckFailure& failure) {
  const bool rejectShort = On(S, vesk_slot::kRejectShortTimeStep);
  const std::vector<float>* u = Channel(kSpeed, refU);
  // prev is the last accepted record that holds a value, not simply the line before. With a step
  // of 600 s and records at 0, 300 and 600 s, the one at 300 is rejected and the one at 600 is
  // measured from 0 and kept; measured from 300 it would be lost too.
  size_t prev = SIZE_MAX;
  for (size_t i = 0; i < r.size(); ++i) {
    if (prev == SIZE_MAX) {
      // Leading records without values stay in the mask; they have no reference speed, so
      // FillStore leaves them out.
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
    // Equal times with equal or equally missing reference speeds make a replicate, and the first
    // one stays. Equal times with different speeds are no replicate: they fall through to the
    // interval test, where a difference of 0 is too short whenever a step is set.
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
      // Without leave to reject short intervals the whole check stops at the first one, and the
      // failure carries both record times for the message.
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
  return true;
}

// Excluded periods.
void RecordCheck::LeaveOutExcludedPeriods(const std::vector<ExcludedPeriod>& excluded, std::vector<uint8_t>& keep) {
  // The number of periods is stored even when it is 0. This rule runs after the time-step rules,
  // so a record inside a period can still have been the one a later record was measured from.
  tally.count[vesk_slot::kExcludedPeriods] = static_cast<double>(excluded.size());
  if (!excluded.empty()) {
    for (size_t i = 0; i < r.size(); ++i) {
      if (!keep[i]) continue;
      for (const auto& p : excluded) {
        // Both ends of a period belong to it. The break counts a record once even if periods
        // overlap.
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
}

// Wrong SDV column: most SDVs above their mean speeds.
bool RecordCheck::SdvColumnIsPlausible(CheckFailure& failure) {
  // This test runs before any value rule, and regardless of whether the general checks are on,
  // since those rules would otherwise reject the values one by one and hide the pattern. It looks
  // at the reference instrument alone and is passed when that has no SDV channel.
  if (std::vector<float>* sd = Channel(kSpeedSdv, refU)) {
    const std::vector<float>& u = *Channel(kSpeed, refU);
    size_t above = 0, with = 0, first = SIZE_MAX;
    for (size_t i = 0; i < n; ++i) {
      if (std::isnan((*sd)[i]) || std::isnan(u[i]) || u[i] < 1) continue;
      ++with;
      if ((*sd)[i] > u[i]) {
        ++above;
        if (first == SIZE_MAX) first = i;
      }
    }
    // At least 10 usable pairs are needed, and exactly half is still accepted: of 10 pairs, 5 with
    // the SDV above the speed pass and 6 fail. The failure points at the first such record.
    if (with >= 10 && above * 2 > with) {
      failure = {8, r.file[first], r.line[first], 0, 0};
      log.Add("SDV above the mean speed in most records", r.file[first], r.line[first], r.time[first], "");
      return false;
    }
  }
  return true;
}

// The values against their ranges and against each other, instrument by instrument.
void RecordCheck::CheckValueRanges() {
  // Speeds are limited first, so that gusts, SDVs and intensities are compared with speeds that
  // passed their range. Spikes come last: the mean that replaces a speed or gust spike is built
  // from neighbours that survived the earlier rules and so lies within the same limits.
  CheckSpeedDirectionAndGustRanges();
  RejectFrozenCups();
  RejectGustSpreadOverSdv();
  CheckTurbulenceIntensities();
  CheckOtherRanges();
  RejectIcing();
  RejectFrozenVanes();
  CorrectSpikes();
}

void RecordCheck::CheckSpeedDirectionAndGustRanges() {
  RejectOutside(kSpeed, S[vesk_slot::kSpeedLowLimit], S[vesk_slot::kSpeedHighLimit], vesk_slot::kSpeedRangeErrors,
                "wind speed out of range");
  for (int i = 1; i <= config.Instruments(kDirection); ++i) {
    auto& d = *Channel(kDirection, i);
    for (size_t k = 0; k < n; ++k) {
      if (std::isnan(d[k])) continue;
      if (d[k] < S[vesk_slot::kDirectionLowLimit] || d[k] > S[vesk_slot::kDirectionHighLimit]) {
        Reject(d, k, vesk_slot::kDirectionRangeErrors, "wind direction out of range", d[k]);
        continue;
      }
      // Wrapping follows the limit test, which therefore sees the direction as recorded. If the
      // limits admit them, -10 becomes 350 and 360 becomes 0, so later rules can compare
      // directions for equality.
      double v = std::fmod(static_cast<double>(d[k]), 360.0);
      if (v < 0) v += 360;
      d[k] = static_cast<float>(v);
    }
  }
  for (int i = 1; i <= config.Instruments(kGust); ++i) {
    auto& g = *Channel(kGust, i);
    // Gust and speed are paired by instrument number. Without a speed instrument of that number,
    // or with its speed missing, just the range test applies.
    const std::vector<float>* u = Channel(kSpeed, i);
    for (size_t k = 0; k < n; ++k) {
      if (std::isnan(g[k])) continue;
      if (g[k] < S[vesk_slot::kGustLowLimit] || g[k] > S[vesk_slot::kGustHighLimit]) {
        Reject(g, k, vesk_slot::kGustRangeErrors, "gust out of range", g[k]);
      } else if (On(S, vesk_slot::kCheckGustAboveMean) && u && !std::isnan((*u)[k]) && g[k] < (*u)[k]) {
        Reject(g, k, vesk_slot::kGustBelowMeanErrors, "gust (Umax) below the mean speed", g[k]);
      }
    }
  }
  if (options.controlBIsUmin) {
    for (int i = 1; i <= config.Instruments(kControlB); ++i) {
      auto& m = *Channel(kControlB, i);
      const std::vector<float>* u = Channel(kSpeed, i);
      for (size_t k = 0; k < n; ++k)
        if (u && !std::isnan(m[k]) && !std::isnan((*u)[k]) && m[k] > (*u)[k])
          Reject(m, k, vesk_slot::kMinimumAboveMeanErrors, "Umin above the mean speed", m[k]);
    }
  }
}

// Frozen cup: successive identical speeds with an SDV of 0.
void RecordCheck::RejectFrozenCups() {
  if (On(S, vesk_slot::kRejectFrozenCup)) {
    const std::vector<float>* temp = Channel(kTemperature, config.Reference(kTemperature));
    for (int i = 1; i <= config.Instruments(kSpeedSdv); ++i) {
      auto* u = Channel(kSpeed, i);
      auto& sd = *Channel(kSpeedSdv, i);
      if (!u) continue;
      // Marks are collected first and applied afterwards. Clearing values at once would make the
      // next comparison meet a missing value, so the third of three identical records would
      // escape. It also counts each frozen record once per anemometer.
      std::vector<uint8_t> frozen(n, 0);
      for (size_t k = 1; k < n; ++k) {
        if (!Consecutive(k - 1, k)) continue;
        // At or below this temperature a pair is not judged. A missing temperature, or no
        // thermometer at all, does not hold the rule back.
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
}

// (Umax - Umin) / Usdv above calms.
void RecordCheck::RejectGustSpreadOverSdv() {
  if (options.controlBIsUmin && config.Present(kGust) && config.Present(kSpeedSdv)) {
    for (int i = 1; i <= config.Instruments(kSpeed); ++i) {
      auto* u = Channel(kSpeed, i);
      auto* g = Channel(kGust, i);
      auto* m = Channel(kControlB, i);
      auto* sd = Channel(kSpeedSdv, i);
      if (!u || !g || !m || !sd) continue;
      for (size_t k = 0; k < n; ++k) {
        // The SDV must be above 0 because it is the divisor below. A gust of 12, a minimum of 4
        // and an SDV of 2 give a ratio of 4; outside the limits it is the mean speed that is set
        // missing.
        if (std::isnan((*u)[k]) || (*u)[k] <= calm || std::isnan((*g)[k]) || std::isnan((*m)[k]) ||
            std::isnan((*sd)[k]) || (*sd)[k] <= 0)
          continue;
        const double f = ((*g)[k] - (*m)[k]) / (*sd)[k];
        if (f < S[vesk_slot::kSpeedRangeRatioLow] || f > S[vesk_slot::kSpeedRangeRatioHigh]) Reject(*u, k, vesk_slot::kSpeedRangeRatioErrors, "(Umax-Umin)/Usdv out of range", f);
      }
    }
  }
}

// Turbulence intensity.
void RecordCheck::CheckTurbulenceIntensities() {
  for (int i = 1; i <= config.Instruments(kSpeedSdv); ++i) {
    auto& sd = *Channel(kSpeedSdv, i);
    const std::vector<float>* u = Channel(kSpeed, i);
    for (size_t k = 0; k < n; ++k) {
      if (std::isnan(sd[k])) continue;
      if (sd[k] < 0) {
        Reject(sd, k, vesk_slot::kTiRangeErrors, "negative speed SDV", sd[k]);
        continue;
      }
      // A negative SDV is rejected above whatever the speed, but the intensity needs a speed above
      // calm and above 0 to divide by. An SDV of 1.2 at a speed of 8 gives 15 %.
      if (!u || std::isnan((*u)[k]) || (*u)[k] <= calm || (*u)[k] <= 0) continue;
      const double ti = 100.0 * sd[k] / (*u)[k];
      if (ti < S[vesk_slot::kTiLowLimit] || ti > S[vesk_slot::kTiHighLimit]) Reject(sd, k, vesk_slot::kTiRangeErrors, "turbulence intensity out of range (%)", ti);
    }
  }
}

// Temperature, humidity, the control signals and the rotor speed.
void RecordCheck::CheckOtherRanges() {
  RejectOutside(kTemperature, S[vesk_slot::kTemperatureLowLimit], S[vesk_slot::kTemperatureHighLimit],
                vesk_slot::kTemperatureRangeErrors, "temperature out of range");
  RejectOutside(kHumidity, 0, 103, vesk_slot::kHumidityRangeErrors, "humidity out of 0..103 %");
  for (int i = 1; i <= config.Instruments(kControlA); ++i) {
    auto& a = *Channel(kControlA, i);
    const std::vector<float>* u = Channel(kSpeed, refU);
    for (size_t k = 0; k < n; ++k) {
      if (std::isnan(a[k])) continue;
      // As a direction SDV the signal has three separate counters, tried in this order: negative,
      // too high, too low. A too low value is rejected just when the reference speed is known and
      // above calm; otherwise it stays. Any other signal has a plain range test with one counter.
      if (options.controlAIsDirSdv) {
        if (a[k] < 0) Reject(a, k, vesk_slot::kNegativeDirectionSdvErrors, "negative direction SDV", a[k]);
        else if (a[k] > S[vesk_slot::kControlAHighLimit]) Reject(a, k, vesk_slot::kControlARangeErrors, "control signal A out of range", a[k]);
        else if (a[k] < S[vesk_slot::kControlALowLimit] && u && !std::isnan((*u)[k]) && (*u)[k] > calm)
          Reject(a, k, vesk_slot::kLowDirectionSdvErrors, "direction SDV below its limit above calms", a[k]);
      } else if (a[k] < S[vesk_slot::kControlALowLimit] || a[k] > S[vesk_slot::kControlAHighLimit]) {
        Reject(a, k, vesk_slot::kControlARangeErrors, "control signal A out of range", a[k]);
      }
    }
  }
  RejectOutside(kControlB, S[vesk_slot::kControlBLowLimit], S[vesk_slot::kControlBHighLimit],
                vesk_slot::kControlBRangeErrors, "control signal B out of range");
  RejectOutside(kControlC, S[vesk_slot::kControlCLowLimit], S[vesk_slot::kControlCHighLimit],
                vesk_slot::kControlCRangeErrors, "control signal C out of range");
  RejectOutside(kRpm, 0, std::numeric_limits<float>::infinity(), vesk_slot::kRotorSpeedErrors, "negative rotor speed");
}

// Icing: temperature below 2 degC while the humidity is above 80 %.
void RecordCheck::RejectIcing() {
  if (On(S, vesk_slot::kIcingCheck) && config.Present(kTemperature) && config.Present(kHumidity)) {
    const auto& t = *Channel(kTemperature, config.Reference(kTemperature));
    const auto& h = *Channel(kHumidity, config.Reference(kHumidity));
    for (size_t k = 0; k < n; ++k) {
      // Both readings must be present at the reference instruments. The event is counted once per
      // record, although it clears the wind values of every instrument, because one thermometer
      // and one hygrometer speak for the whole mast.
      if (std::isnan(t[k]) || std::isnan(h[k]) || !(t[k] < 2 && h[k] > 80)) continue;
      tally.Error(vesk_slot::kIcingRecords);
      log.Add("icing conditions", r.file[k], r.line[k], r.time[k],
              "T " + numbers::FormatFixed(t[k], 6) + " RH " + numbers::FormatFixed(h[k], 6));
      for (int q : {kSpeed, kSpeedSdv, kGust, kDirection, kControlA, kControlB})
        for (int i = 1; i <= config.Instruments(q); ++i) (*Channel(q, i))[k] = kMissing;
    }
  }
}

// Frozen vane: the same direction for three successive time steps.
void RecordCheck::RejectFrozenVanes() {
  if (On(S, vesk_slot::kRejectFrozenVane)) {
    for (int i = 1; i <= config.Instruments(kDirection); ++i) {
      auto& d = *Channel(kDirection, i);
      // As with the cups, marking before clearing keeps long runs whole: in five equal directions
      // each later triple still finds its earlier values. Both intervals of a triple must be
      // consecutive, so equal values across a gap do not count.
      std::vector<uint8_t> frozen(n, 0);
      for (size_t k = 2; k < n; ++k) {
        if (std::isnan(d[k]) || !Consecutive(k - 1, k) || !Consecutive(k - 2, k - 1)) continue;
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
}

// Spikes: a value that jumps away from both neighbours by more than the limit.
void RecordCheck::Despike(int q, int slot, float limit, const char* rule) {
  // A limit of 0 or less turns this correction off.
  if (limit <= 0) return;
  for (int i = 1; i <= config.Instruments(q); ++i) {
    auto& v = *Channel(q, i);
    for (size_t k = 1; k + 1 < n; ++k) {
      if (std::isnan(v[k - 1]) || std::isnan(v[k]) || std::isnan(v[k + 1])) continue;
      if (!Consecutive(k - 1, k) || !Consecutive(k, k + 1)) continue;
      // Both differences must have the same sign, so a step to a new level is no spike. With a
      // limit of 5, the speeds 6, 15, 7 give 9 and 8, and 15 becomes 6.5; 6, 15, 16 stays. The
      // replacement is in place, so the next record is compared with the corrected value.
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
}

void RecordCheck::CorrectSpikes() {
  Despike(kSpeed, vesk_slot::kSpeedSpikes, S[vesk_slot::kSpeedSpikeLimit], "wind speed spike corrected");
  Despike(kGust, vesk_slot::kGustSpikes, S[vesk_slot::kGustSpikeLimit], "gust spike corrected");
  const float spikeLimit = S[vesk_slot::kDirectionSpikeLimit];
  if (spikeLimit > 0) {
    for (int i = 1; i <= config.Instruments(kDirection); ++i) {
      auto& d = *Channel(kDirection, i);
      // Direction spikes are set missing instead of averaged: the plain mean of 350 and 10 would
      // be 180. Marks are applied after the scan, so that one rejection does not keep the
      // following record from being tested.
      std::vector<uint8_t> spike(n, 0);
      for (size_t k = 1; k + 1 < n; ++k) {
        if (std::isnan(d[k - 1]) || std::isnan(d[k]) || std::isnan(d[k + 1])) continue;
        if (!Consecutive(k - 1, k) || !Consecutive(k, k + 1)) continue;
        const double a = AngleDiff(d[k], d[k - 1]), b = AngleDiff(d[k], d[k + 1]);
        if ((a > spikeLimit && b > spikeLimit) || (a < -spikeLimit && b < -spikeLimit)) spike[k] = 1;
      }
      for (size_t k = 0; k < n; ++k)
        if (spike[k]) Reject(d, k, vesk_slot::kDirectionSpikes, "wind direction spike", d[k]);
    }
  }
}

// Vertical profile checks.
void RecordCheck::CheckVerticalProfile() {
  CheckRatiosBetweenHeights();
  CheckNeighbouringVanes();
  CheckDirectionSdvsAgainstReference();
  CheckFlowAngleSpread();
}

// Speeds and gusts of neighbouring heights.
void RecordCheck::CheckRatiosBetweenHeights() {
  const int ic = config.Instruments(kSpeed);
  // Holds instrument numbers from 1, ordered by height. Heights are indexed from 0, and the stable
  // sort leaves instruments of equal height in number order.
  std::vector<int> byHeight(ic);
  std::iota(byHeight.begin(), byHeight.end(), 1);
  std::stable_sort(byHeight.begin(), byHeight.end(),
                   [&](int a, int b) { return config.heights[a - 1] < config.heights[b - 1]; });
  auto ratioCheck = [&](int q, int warnSlot, int rejectSlot, int counter, const char* rule) {
    if (!config.Present(q)) return;
    // Pairs are handled from the bottom up. A rejection clears both values, so the next pair up
    // skips that record instead of rejecting a third instrument for the same cause.
    for (size_t p = 0; p + 1 < byHeight.size(); ++p) {
      auto* lo = Channel(q, byHeight[p]);
      auto* hi = Channel(q, byHeight[p + 1]);
      if (!lo || !hi) continue;
      for (size_t k = 0; k < n; ++k) {
        const double a = (*lo)[k], b = (*hi)[k];
        if (std::isnan(a) || std::isnan(b) || a <= calm || b <= calm || a < 1 || b < 1) continue;
        // Taking the larger quotient makes the test independent of which height is faster. 4 and
        // 10 give 2.5, and the lower speed, 4, selects the multiplier of the first band. Speeds
        // below 1 were skipped, as small values give large ratios.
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
}

// Directions of neighbouring vanes.
void RecordCheck::CheckNeighbouringVanes() {
  if (config.Instruments(kDirection) >= 2) {
    const auto& u = *Channel(kSpeed, refU);
    for (int i = 1; i < config.Instruments(kDirection); ++i) {
      auto& a = *Channel(kDirection, i);
      auto& b = *Channel(kDirection, i + 1);
      for (size_t k = 0; k < n; ++k) {
        // Directions are compared just above calm and from a speed of 1, judged by the reference
        // anemometer. A vane cleared in one pair is skipped in the next.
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
}

// Direction SDV of each vane against the reference vane's.
void RecordCheck::CheckDirectionSdvsAgainstReference() {
  if (options.controlAIsDirSdv && config.Instruments(kControlA) >= 2) {
    const int ref = config.Reference(kControlA);
    const auto& u = *Channel(kSpeed, refU);
    const auto& sref = *Channel(kControlA, ref);
    for (int i = 1; i <= config.Instruments(kControlA); ++i) {
      if (i == ref) continue;
      auto& s = *Channel(kControlA, i);
      for (size_t k = 0; k < n; ++k) {
        // A speed of 0 or less is skipped even if the calm limit would let it through, because pow
        // with a negative exponent has no finite result at 0.
        if (std::isnan(s[k]) || std::isnan(sref[k]) || std::isnan(u[k]) || u[k] <= calm || u[k] <= 0) continue;
        if (s[k] - sref[k] > S[vesk_slot::kDirectionSdvAlpha] * std::pow(static_cast<double>(u[k]), static_cast<double>(S[vesk_slot::kDirectionSdvBeta])))
          Reject(s, k, vesk_slot::kDirectionSdvHeightErrors, "direction SDV differs from the reference vane's", s[k] - sref[k]);
      }
    }
  }
}

// Flow angles at different heights.
void RecordCheck::CheckFlowAngleSpread() {
  if (config.Instruments(kInclination) >= 2 && S[vesk_slot::kFlowAngleSpreadLimit] > 0) {
    for (size_t k = 0; k < n; ++k) {
      // The start values lie outside any real angle, so the first valid reading replaces both.
      // With fewer than two readings there is no spread to judge. Nothing here tells which
      // instrument is off, so all angles of the record are cleared.
      double lo = 1e9, hi = -1e9;
      int count = 0;
      for (int i = 1; i <= config.Instruments(kInclination); ++i) {
        const float v = (*Channel(kInclination, i))[k];
        if (std::isnan(v)) continue;
        lo = std::min(lo, static_cast<double>(v));
        hi = std::max(hi, static_cast<double>(v));
        ++count;
      }
      if (count >= 2 && hi - lo > S[vesk_slot::kFlowAngleSpreadLimit]) {
        tally.Error(vesk_slot::kFlowAngleSpreadErrors);
        log.Add("flow angles at different heights", r.file[k], r.line[k], r.time[k],
                "spread " + numbers::FormatFixed(hi - lo, 6));
        for (int i = 1; i <= config.Instruments(kInclination); ++i) (*Channel(kInclination, i))[k] = kMissing;
      }
    }
  }
}

// Detrended speed SDVs for the turbulence intensities.
void RecordCheck::DetrendTurbulenceSdvs() {
  int64_t detrended = 0;
  for (int i = 1; i <= config.Instruments(kSpeedSdv); ++i)
    if (const std::vector<float>* u = Channel(kSpeed, i))
      detrended += DetrendSpeedSdvs(r, *u, *Channel(kSpeedSdv, i), i, step, tolerance, log);
  log.Note(std::to_string(detrended) + " speed SDVs detrended (trend of the mean speed removed)");
}

// The store keeps the records with a valid reference speed.
void RecordCheck::FillStore(RecordStore& store) const {
  const std::vector<float>& uref = *Channel(kSpeed, refU);
  std::vector<uint8_t> valid(n, 0);
  size_t count = 0;
  for (size_t k = 0; k < n; ++k)
    if (!std::isnan(uref[k])) valid[k] = 1, ++count;
  store.slotCount = config.quantityCount;
  store.maxLevels = config.maxLevels;
  store.time.clear();
  store.time.reserve(count);
  for (size_t k = 0; k < n; ++k)
    if (valid[k]) store.time.push_back(static_cast<int32_t>(r.time[k]));
  // A block of its own for every channel with values and for the two slots the run derives (air
  // density and production); one block of missing values for the channels of no instrument.
  const int channels = store.ChannelCount();
  // own marks the channels that get a block. Derived slots have no staged data but are written
  // later, so they need one; without it they would fall into the common block and their values
  // would appear in every channel that shares it.
  std::vector<uint8_t> own(static_cast<size_t>(channels), 0);
  for (int c = 0; c < channels; ++c) own[static_cast<size_t>(c)] = !r.channels[static_cast<size_t>(c)].empty();
  for (const int slot : {config.extraPosition, config.productionPosition})
    if (slot >= 1 && slot <= store.slotCount) own[static_cast<size_t>(store.Channel(slot, 1))] = 1;
  store.block.assign(static_cast<size_t>(channels), 0);
  int32_t blocks = 0;
  // Own blocks are numbered without gaps, and the common one comes after them. With own =
  // 1,0,1,0,1 the block numbers become 0,3,1,3,2, and four blocks are allocated instead of five.
  for (int c = 0; c < channels; ++c)
    if (own[static_cast<size_t>(c)]) store.block[static_cast<size_t>(c)] = blocks++;
  const bool shared = std::count(own.begin(), own.end(), 0) > 0;
  for (int c = 0; c < channels; ++c)
    if (!own[static_cast<size_t>(c)]) store.block[static_cast<size_t>(c)] = blocks;
  // Filling everything with missing values covers the common block and the derived slots, which
  // the copy loop below skips.
  store.values.assign(static_cast<size_t>(blocks + (shared ? 1 : 0)) * count, kMissing);
  for (int c = 0; c < channels; ++c) {
    const auto& src = r.channels[static_cast<size_t>(c)];
    if (src.empty()) continue;  // no instrument: every value missing
    float* dst = store.values.data() + store.Start(c);
    // w counts valid records alone, in the same order as the time list, so place w of every
    // channel belongs to time w.
    size_t w = 0;
    for (size_t k = 0; k < n; ++k)
      if (valid[k]) dst[w++] = src[k];
  }
}

}  // namespace

bool CheckRecords(const RunConfig& config, const float* S, const CheckOptions& options,
                  const std::vector<ExcludedPeriod>& excluded, StagedRecords& r, RecordStore& store,
                  CheckTally& tally, RunLog& log, CheckFailure& failure) {
  // The following rules subtract neighbouring times and need them ascending. A failed sort has no
  // single record to blame, so the failure carries no place.
  if (!SortStagedByTime(r, options.memoryCap, log)) {
    failure = {10, 0, 0, 0, 0};
    return false;
  }
  RecordCheck check{config, S, options, r, tally, log};
  std::vector<uint8_t> keep(r.size(), 1);
  if (!check.DropReplicatesAndShortIntervals(keep, failure)) return false;
  check.LeaveOutExcludedPeriods(excluded, keep);
  Compact(r, keep);
  // n starts at 0 and the value rules loop up to it, so without this line they would find nothing
  // and the store would stay empty. It must follow Compact, which changes the indices.
  check.n = r.size();
  if (!check.SdvColumnIsPlausible(failure)) return false;
  if (On(S, vesk_slot::kGeneralChecks)) check.CheckValueRanges();
  if (On(S, vesk_slot::kVerticalProfileChecks)) check.CheckVerticalProfile();
  // Detrending comes after the intensity limits, which therefore judge the SDVs as measured, and
  // before the store is filled, which thus receives the detrended ones.
  if (On(S, vesk_slot::kTiDetrending)) check.DetrendTurbulenceSdvs();
  check.FillStore(store);
  return true;
}

}  // namespace velantis::engine
