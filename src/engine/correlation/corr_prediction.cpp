/*
 * Predicts the target series from the reference series and measures the errors of that prediction.
 * PredictTarget reads the fitted model and fills run.prediction with one entry per reference
 * record; WritePredictionErrors then looks entries up through the pairs' reference index, so it
 * must run second. Missing values stay NAN throughout the prediction, while the error slots use
 * kNoValue.
 */
#include "correlation/corr_prediction.h"
#include "velantis2_slots.h"

#include <algorithm>
#include <cmath>

namespace velantis::engine::correlation {

void PredictTarget(CorrRun& run) {
  const CorrModel& m = run.model;
  const size_t n = run.ref.size();
  CorrPrediction& p = run.prediction;
  p.speed.assign(n, NAN);
  p.direction.assign(n, NAN);
  const bool sdv = run.ref.hasSdv && run.target.hasSdv;
  const bool gust = run.ref.hasGust && run.target.hasGust;
  p.sdv.assign(sdv ? n : 0, NAN);
  p.gust.assign(gust ? n : 0, NAN);
  // Without a model the arrays keep their full length and stay NAN, so code indexing them by
  // reference record still works.
  if (m.speed.empty()) return;
  for (size_t i = 0; i < n; ++i) {
    const float u = run.ref.speed[i];
    const float d = run.ref.direction[i];
    const size_t s = static_cast<size_t>(run.Sector(d));
    // Element 0 is the fallback when the sector has no valid line.
    const CorrLine& line = m.speed[s].valid ? m.speed[s] : m.speed[0];
    // Low winds can fall below zero: slope 1.1 and offset -0.5 at 0.3 give -0.17, stored as 0.
    if (Valid(u) && line.valid) p.speed[i] = static_cast<float>(std::max(0.0, line.slope * u + line.offset));
    if (Valid(d)) {
      // The 720 keeps fmod's argument positive for negative shifts: 10 - 30 + 720 = 700 gives 340.
      double pd = std::fmod(d + m.directionShift[s] + 720.0, 360.0);
      p.direction[i] = static_cast<float>(pd);
    }
    if (sdv) {
      const CorrLine& ls = m.sdv[s].valid ? m.sdv[s] : m.sdv[0];
      const float x = run.ref.sdv[i];
      if (Valid(x) && ls.valid) p.sdv[i] = static_cast<float>(std::max(0.0, ls.slope * x + ls.offset));
    }
    // Uses the speed predicted just above, so this step must stay after it.
    if (gust && Valid(p.speed[i]) && m.gustFactor > 0) p.gust[i] = static_cast<float>(p.speed[i] * m.gustFactor);
  }
}

void WritePredictionErrors(const CorrRun& run, float* S) {
  double n = 0, sum = 0, sumAbs = 0, sumSq = 0;
  for (const CorrPair& pr : run.pairs) {
    const float predicted = run.prediction.speed.empty() ? NAN : run.prediction.speed[pr.ref];
    const float measured = run.target.speed[pr.target];
    if (!Valid(predicted) || !Valid(measured)) continue;
    const double e = static_cast<double>(predicted) - measured;
    n += 1, sum += e, sumAbs += std::abs(e), sumSq += e * e;
  }
  if (n < 1) {
    S[belvanne_slot::kMeanDeviation] = S[belvanne_slot::kMeanAbsDeviation] = S[belvanne_slot::kRmsDeviation] = S[belvanne_slot::kStdUncertainty] = kNoValue;
    return;
  }
  const double mean = sum / n;
  S[belvanne_slot::kMeanDeviation] = static_cast<float>(mean);
  S[belvanne_slot::kMeanAbsDeviation] = static_cast<float>(sumAbs / n);
  S[belvanne_slot::kRmsDeviation] = static_cast<float>(std::sqrt(sumSq / n));
  // For errors 1, 2, 3 the mean is 2 and the variance (14 - 12) / 2 = 1, giving sqrt(1 / 3) =
  // 0.577. The max guards against a tiny negative from rounding; a single error has no spread and
  // gives kNoValue.
  S[belvanne_slot::kStdUncertainty] = n >= 2 ? static_cast<float>(std::sqrt(std::max(0.0, (sumSq - n * mean * mean) / (n - 1)) / n)) : kNoValue;
}

}  // namespace velantis::engine::correlation
