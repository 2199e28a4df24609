// Small series functions of the interface used by the graph and correlation pictures:
// rtwo (R^2 of a given line), loc_minmax (extremes of a window) and dir_binning (statistics by
// direction bin).
#include <algorithm>
#include <cmath>
#include <vector>

#include "velantis2.h"

namespace {

// A value the graph files mark as missing (-999) or a NaN.
bool Usable(float v) { return !std::isnan(v) && v > -998.0f; }

}  // namespace

// Sums the squared residuals of y from the given line and from its own mean, over the pairs where
// both values are usable, and returns 1 minus their ratio. The line is not fitted here, so one
// that is worse than the mean gives a negative result.
extern "C" VELANTIS2_API float rtwo(const float* x, const float* y, const int32_t* n, const float* slope,
                                    const float* intercept) {
  const int32_t count = *n;
  if (count < 2) return 0.0f;  // one point (or none) determines nothing
  double sumY = 0;
  int32_t used = 0;
  for (int32_t i = 0; i < count; ++i)
    if (Usable(x[i]) && Usable(y[i])) sumY += y[i], ++used;
  if (used < 2) return 0.0f;
  const double meanY = sumY / used;
  double ssRes = 0, ssTot = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!Usable(x[i]) || !Usable(y[i])) continue;
    const double fit = static_cast<double>(*slope) * x[i] + *intercept;
    ssRes += (y[i] - fit) * (y[i] - fit);
    ssTot += (y[i] - meanY) * (y[i] - meanY);
  }
  // A constant y leaves nothing to divide by: a line through every used point counts as 1, any
  // other as 0.
  if (ssTot <= 0) return ssRes <= 0 ? 1.0f : 0.0f;
  return static_cast<float>(1.0 - ssRes / ssTot);
}

extern "C" VELANTIS2_API void loc_minmax(const float* series, const int32_t* npoi, const int32_t* first,
                                         const int32_t* last, float* minValue, float* maxValue, int32_t* idxMin,
                                         int32_t* idxMax) {
  *minValue = 0;
  *maxValue = 0;
  *idxMin = 0;
  *idxMax = 0;
  const int32_t n = *npoi;
  if (n <= 0) return;
  // Indexes are zero-based and may come in either order: with 100 points, 250 and -5 become the
  // window 0 to 99.
  int32_t a = std::clamp(*first, 0, n - 1);
  int32_t b = std::clamp(*last, 0, n - 1);
  if (a > b) std::swap(a, b);
  bool any = false;
  for (int32_t i = a; i <= b; ++i) {
    const float v = series[i];
    if (std::isnan(v)) continue;
    if (!any || v > *maxValue) *maxValue = v, *idxMax = i;  // the first of equal largest values
    if (!any || v < *minValue) *minValue = v, *idxMin = i;
    any = true;
  }
  // A window of NaN alone keeps both values at 0 and points both indexes at its start.
  if (!any) *idxMin = *idxMax = a;
}

// Sorts records into equal direction bins and gives statistics of the value that mode selects.
// Whatever the mode, the speed in a must be usable and lie within lower to upper, both inclusive.
// binAngle needs room for binCount + 1 edges, the other output arrays for binCount values.
extern "C" VELANTIS2_API void dir_binning(const float* a, const float* b, const float* c, const float* d,
                                          const float* direction, const int32_t* recordCount, const float* lower,
                                          const float* upper, const int32_t* binCount, const int32_t* mode,
                                          float* binAngle, float* value, float* sdv, float* minimum, float* maximum,
                                          int32_t* count, int32_t* total) {
  const int32_t nb = *binCount;
  *total = 0;
  if (nb < 1) return;
  const double width = 360.0 / nb;
  for (int32_t j = 0; j <= nb; ++j) binAngle[j] = static_cast<float>(j * width);
  std::vector<double> sum(static_cast<size_t>(nb), 0), sumsq(sum), lo(static_cast<size_t>(nb), INFINITY),
      hi(static_cast<size_t>(nb), -INFINITY);
  std::vector<int32_t> n(static_cast<size_t>(nb), 0);
  for (int32_t i = 0; i < *recordCount; ++i) {
    const float dir = direction[i];
    const float speed = a[i];
    if (!Usable(dir) || !Usable(speed) || speed < *lower || speed > *upper) continue;
    double v;
    switch (*mode) {
      case 1:  // target speed over reference speed
        if (!Usable(b[i]) || speed <= 0) continue;
        v = static_cast<double>(b[i]) / speed;
        break;
      case 2:  // target turbulence intensity over the reference's
        if (!Usable(b[i]) || !Usable(c[i]) || !Usable(d[i]) || speed <= 0 || b[i] <= 0 || c[i] <= 0) continue;
        // Speeds 10 and 8 with SDVs 1 and 1.2 give (1.2 / 8) / (1 / 10) = 1.5.
        v = (static_cast<double>(d[i]) / b[i]) / (static_cast<double>(c[i]) / speed);
        break;
      case 4:  // a vane's direction SDV over the reference vane's
        if (!Usable(c[i]) || !Usable(d[i]) || c[i] <= 0) continue;
        v = static_cast<double>(d[i]) / c[i];
        break;
      case 5:  // a vane's direction SDV
        if (!Usable(d[i])) continue;
        v = d[i];
        break;
      default:
        return;
    }
    // fmod keeps the sign, so -10 stays -10 and is then lifted to 350.
    double deg = std::fmod(static_cast<double>(dir), 360.0);
    if (deg < 0) deg += 360;
    // Bins start at 0 instead of being centred on north: with 16 bins, 350 / 22.5 gives index 15.
    // The cap catches a tiny negative angle that the step above rounds to exactly 360.
    const size_t j = std::min(static_cast<size_t>(deg / width), static_cast<size_t>(nb - 1));
    sum[j] += v;
    sumsq[j] += v * v;
    lo[j] = std::min(lo[j], v);
    hi[j] = std::max(hi[j], v);
    ++n[j];
    ++*total;
  }
  for (size_t j = 0; j < static_cast<size_t>(nb); ++j) {
    count[j] = n[j];
    if (n[j] == 0) {
      value[j] = sdv[j] = minimum[j] = maximum[j] = 0;
      continue;
    }
    const double mean = sum[j] / n[j];
    value[j] = static_cast<float>(mean);
    // Rounding can push the variance of nearly equal values just below zero, which the square root
    // would turn into NaN.
    sdv[j] = static_cast<float>(std::sqrt(std::max(0.0, sumsq[j] / n[j] - mean * mean)));
    minimum[j] = static_cast<float>(lo[j]);
    maximum[j] = static_cast<float>(hi[j]);
  }
}
