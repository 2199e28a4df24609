// Weibull fits of wind-speed samples.
#pragma once

#include <cstddef>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine {

// A speed histogram fine enough for the fits (bins of kStep m/s from 0 to kTop).
class SpeedHistogram {
 public:
  static constexpr double kStep = 0.05;
  static constexpr double kTop = 80.0;
  static constexpr int kBins = static_cast<int>(kTop / kStep);
  SpeedHistogram() : w_(kBins, 0.0) {}
  void Add(double u) {
    if (!(u > 0)) return;  // zeros and missing values do not enter a fit
    int b = static_cast<int>(u / kStep);
    if (b >= kBins) b = kBins - 1;
    w_[static_cast<size_t>(b)] += 1;
    total_ += 1;
  }
  double total() const { return total_; }
  const std::vector<double>& weights() const { return w_; }

 private:
  std::vector<double> w_;
  double total_ = 0;
};

// method 2: moments (mean and standard deviation); any other value: maximum likelihood.
VELANTIS_ENGINE_INTERNAL WeibullFit FitWeibull(const SpeedHistogram& h, int method);
VELANTIS_ENGINE_INTERNAL WeibullFit FitWeibullSamples(const std::vector<double>& speeds, int method);

double WeibullPdf(double u, WeibullFit f);
double WeibullCdf(double u, WeibullFit f);

}  // namespace velantis::engine
