#include "writers/windspeeds_writer.h"
#include "velantis2_slots.h"

#include <cmath>

namespace velantis::engine::writers {

bool HasMinMaxSpeedFile(const RunData& run) {
  const RunConfig& c = *run.config;
  return std::floor(run.settings[vesk_slot::kControlBIsMinimumSpeed]) == 1 && c.Present(kControlB) && c.Present(kGust) && c.Present(kSpeed);
}

BinaryWriter WindSpeedsFile(const RunData& run) {
  const RunConfig& config = *run.config;
  const RecordStore& store = *run.store;
  const size_t n = store.size();
  const int k = config.Instruments(kSpeed);
  auto series = [&](int q, int i) -> const float* {
    return config.Present(q) && i <= config.Instruments(q) ? store.Series(config.position[q], i) : nullptr;
  };
  auto at = [](const float* s, size_t r) { return s ? s[r] : kMissing; };

  BinaryWriter file;
  file.Int32(k);
  file.Int32(static_cast<int32_t>(n));
  for (size_t r = 0; r < n; ++r) file.Single(GraphValue(run.derived->direction[r]));
  for (int i = 1; i <= k; ++i) {
    const float* mean = series(kSpeed, i);
    const float* sdv = series(kSpeedSdv, i);
    const float* minimum = series(kControlB, i);
    const float* maximum = series(kGust, i);
    for (size_t r = 0; r < n; ++r) file.Single(GraphValue(at(mean, r)));
    for (size_t r = 0; r < n; ++r) file.Single(GraphValue(at(sdv, r)));
    for (size_t r = 0; r < n; ++r) file.Single(GraphValue(at(minimum, r)));
    for (size_t r = 0; r < n; ++r) file.Single(GraphValue(at(maximum, r)));
    for (size_t r = 0; r < n; ++r) {
      const float s = at(sdv, r), lo = at(minimum, r), hi = at(maximum, r);
      const bool ok = IsValid(s) && IsValid(lo) && IsValid(hi) && s > 0;
      file.Single(ok ? (hi - lo) / s : -999.0f);
    }
  }
  return file;
}

}  // namespace velantis::engine::writers
