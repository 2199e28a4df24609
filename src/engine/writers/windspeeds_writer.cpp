/*
 * Gathers the speed statistics of each anemometer record by record into one exchange structure and
 * serialises it. A quantity or instrument the run lacks still gets a full column of missing marks,
 * so every column has one value per record.
 */
#include "writers/windspeeds_writer.h"

#include "velantis2_graph_records.h"
#include "velantis2_slots.h"

#include <cmath>

namespace velantis::engine::writers {

bool HasMinMaxSpeedFile(const RunData& run) {
  const RunConfig& c = *run.config;
  // The setting is floored, so 1 and any fraction below 2 count as chosen.
  return std::floor(run.settings[vesk_slot::kControlBIsMinimumSpeed]) == 1 && c.Present(kControlB) && c.Present(kGust) && c.Present(kSpeed);
}

BinaryWriter WindSpeedsFile(const RunData& run) {
  const RunConfig& config = *run.config;
  const RecordStore& store = *run.store;
  const size_t n = store.size();
  const int k = config.Instruments(kSpeed);
  // Gives null for an undeclared quantity or an instrument number beyond its count; the helper
  // below reads null as a missing value.
  auto series = [&](int q, int i) -> const float* {
    return config.Present(q) && i <= config.Instruments(q) ? store.Series(config.position[q], i) : nullptr;
  };
  auto at = [](const float* s, size_t r) { return s ? s[r] : kMissing; };

  exchange::MinMaxSpeedFile f;
  f.records = static_cast<int32_t>(n);
  for (size_t r = 0; r < n; ++r) f.direction.push_back(GraphValue(run.derived->direction[r]));
  for (int i = 1; i <= k; ++i) {
    const float* mean = series(kSpeed, i);
    const float* sdv = series(kSpeedSdv, i);
    const float* minimum = series(kControlB, i);
    const float* maximum = series(kGust, i);
    exchange::MinMaxSpeedSeries a;
    for (size_t r = 0; r < n; ++r) {
      a.mean.push_back(GraphValue(at(mean, r)));
      a.sdv.push_back(GraphValue(at(sdv, r)));
      a.minimum.push_back(GraphValue(at(minimum, r)));
      a.maximum.push_back(GraphValue(at(maximum, r)));
      const float s = at(sdv, r), lo = at(minimum, r), hi = at(maximum, r);
      // A minimum of 4, a maximum of 12 and an SDV of 2 give a ratio of 4.
      const bool ok = IsValid(s) && IsValid(lo) && IsValid(hi) && s > 0;
      a.ratio.push_back(ok ? (hi - lo) / s : exchange::kMissingMark);
    }
    f.anemometers.push_back(std::move(a));
  }
  BinaryWriter file;
  exchange::WriteMinMaxSpeedFile(file, f);
  return file;
}

}  // namespace velantis::engine::writers
