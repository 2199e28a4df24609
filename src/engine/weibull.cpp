/*
 * Fits Weibull shape k and scale c to wind speeds and evaluates the fitted curve. Histogram bins
 * and single samples both become weighted points for Fit, which starts from the moments and,
 * unless method 2 is asked for, refines k by Newton steps.
 */
#include "weibull.h"

#include <algorithm>
#include <cmath>

namespace velantis::engine {

namespace {

struct Point {
  double x, w;
};

// Mean 8 and deviation 4 give k = 0.5^-1.086, about 2.12, and c about 9.03. The negated tests also
// turn away NaN.
WeibullFit FromMoments(double mean, double sd) {
  if (!(mean > 0) || !(sd > 0)) return {};
  double k = std::pow(sd / mean, -1.086);
  k = std::clamp(k, 0.2, 30.0);
  const double c = mean / std::tgamma(1.0 + 1.0 / k);
  return {static_cast<float>(k), static_cast<float>(c)};
}

// Each x must be above 0 because its logarithm is taken; both callers see to that.
WeibullFit Fit(const std::vector<Point>& pts, int method) {
  double W = 0, S1 = 0, S2 = 0, SL = 0;
  for (const auto& p : pts) {
    W += p.w;
    S1 += p.w * p.x;
    S2 += p.w * p.x * p.x;
    SL += p.w * std::log(p.x);
  }
  if (W < 2) return {};
  const double mean = S1 / W;
  // Rounding can push the difference just below 0 for equal speeds, and the root would then be
  // NaN.
  const double var = std::max(0.0, S2 / W - mean * mean);
  const WeibullFit moments = FromMoments(mean, std::sqrt(var));
  // The moments fit is also the starting value and the fallback for a non-finite result.
  if (method == 2 || !moments.valid()) return moments;
  // Maximum likelihood: solve g(k) = sum(w x^k ln x)/sum(w x^k) - 1/k - mean(ln x) = 0 by Newton.
  const double meanLog = SL / W;
  // Scale by the mean to keep x^k in range.
  double k = moments.k;
  std::vector<double> logs(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) logs[i] = std::log(pts[i].x / mean);
  for (int it = 0; it < 50; ++it) {
    double A = 0, B = 0, Cc = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      const double lx = logs[i];
      const double w = pts[i].w;
      const double xk = std::exp(k * lx);
      A += w * xk;
      B += w * xk * lx;
      Cc += w * xk * lx * lx;
    }
    // The logs are of x / mean, so ln(mean) comes off meanLog too.
    const double g = B / A - 1.0 / k - (meanLog - std::log(mean));
    const double dg = (Cc * A - B * B) / (A * A) + 1.0 / (k * k);
    double next = k - g / dg;
    // Written negated so that NaN halves k as well.
    if (!(next > 0.05)) next = k / 2;
    if (next > 50) next = 50;
    const bool done = std::fabs(next - k) < 1e-7 * k;
    k = next;
    if (done) break;
  }
  double A = 0;
  for (size_t i = 0; i < pts.size(); ++i) A += pts[i].w * std::exp(k * logs[i]);
  const double c = mean * std::pow(A / W, 1.0 / k);
  if (!std::isfinite(k) || !std::isfinite(c)) return moments;
  return {static_cast<float>(k), static_cast<float>(c)};
}

}  // namespace

WeibullFit FitWeibull(const SpeedHistogram& h, int method) {
  std::vector<Point> pts;
  const auto& w = h.weights();
  // A bin enters at its centre: bin 160 as 8.025 m/s. Speeds above the top count in the last bin,
  // as 79.975.
  for (int b = 0; b < SpeedHistogram::kBins; ++b)
    if (w[static_cast<size_t>(b)] > 0) pts.push_back({(b + 0.5) * SpeedHistogram::kStep, w[static_cast<size_t>(b)]});
  return Fit(pts, method);
}

WeibullFit FitWeibullSamples(const std::vector<double>& speeds, int method) {
  std::vector<Point> pts;
  pts.reserve(speeds.size());
  for (double u : speeds)
    if (u > 0) pts.push_back({u, 1.0});
  return Fit(pts, method);
}

double WeibullPdf(double u, WeibullFit f) {
  if (!f.valid() || u < 0) return 0;
  const double k = f.k, c = f.c;
  if (u == 0) return k < 1 ? INFINITY : (k == 1 ? 1 / c : 0);
  return k / c * std::pow(u / c, k - 1) * std::exp(-std::pow(u / c, k));
}

double WeibullCdf(double u, WeibullFit f) {
  if (!f.valid() || u <= 0) return 0;
  return 1 - std::exp(-std::pow(u / f.c, static_cast<double>(f.k)));
}

}  // namespace velantis::engine
