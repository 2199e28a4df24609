/*
 * Chooses round axis steps and limits: NiceScale widens a data range to multiples of a step from
 * NiceStep, GridValues lists the values between two limits, and TickLabel turns a value into text.
 */
#include "graphs/plot/graph_scale.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace velantis {

double NiceStep(double span, int parts) {
  if (!(span > 0) || !std::isfinite(span) || parts < 1) return 1;
  const double raw = span / parts;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / p;
  // A span of 37 in 5 parts gives 7.4, so p is 1, f is 7.4 and the step becomes 10.
  const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  return nice * p;
}

NiceRange NiceScale(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
  if (hi < lo) std::swap(lo, hi);
  if (hi == lo) {
    const double pad = lo == 0 ? 1 : std::fabs(lo) * 0.1;
    lo -= pad;
    hi += pad;
  }
  const double step = NiceStep(hi - lo, 5);
  NiceRange r;
  r.step = step;
  // The tolerance keeps a limit that already lies on a multiple, give or take rounding, from
  // moving out another step.
  r.minimum = std::floor(lo / step + 1e-9) * step;
  r.maximum = std::ceil(hi / step - 1e-9) * step;
  if (r.maximum <= r.minimum) r.maximum = r.minimum + step;
  return r;
}

std::vector<double> GridValues(double minimum, double maximum, double step) {
  std::vector<double> out;
  if (!(step > 0) || !std::isfinite(minimum) || !std::isfinite(maximum) || maximum < minimum) return out;
  const double eps = step * 1e-6;
  for (int i = 0; i <= 200; ++i) {
    // Multiplying avoids the error that repeated adding would build up.
    const double v = minimum + i * step;
    if (v > maximum + eps) break;
    out.push_back(std::fabs(v) < eps ? 0.0 : v);
  }
  return out;
}

std::string TickLabel(double value) {
  if (std::fabs(value) < 1e-12) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", value);
  return buf;
}

}  // namespace velantis
