/*
 * Selects records by reference speed and direction and stores, for each, the speeds of the
 * anemometers and their ratios to the reference speed. TowerShadowBytes collects them in parallel
 * vectors that share one index, then hands them to the exchange writer. HasTowerShadowFile guards
 * both the buffer and the file, so a run that does not meet the condition gives an empty buffer
 * and has its old file removed.
 */
#include "writers/tower_shadow_writer.h"

#include "velantis2_graph_records.h"

#include <vector>

#include "writers/instrument_series.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine::writers {

bool HasTowerShadowFile(const RunData& run) {
  const RunConfig& c = *run.config;
  return c.Instruments(kSpeed) > 1 && c.Present(kDirection);
}

BinaryWriter TowerShadowBytes(const RunData& run) {
  BinaryWriter b;
  if (!HasTowerShadowFile(run)) return b;
  const RunConfig& c = *run.config;
  const RecordStore& store = *run.store;
  const int n = c.Instruments(kSpeed);
  std::vector<const float*> speeds;
  for (int j = 1; j <= n; ++j) speeds.push_back(InstrumentSeries(run, kSpeed, j));
  const std::vector<float>& reference = run.derived->speed;
  const std::vector<float>& direction = run.derived->direction;
  exchange::TowerShadowRecords records;
  records.ratio.resize(speeds.size());
  records.speed.resize(speeds.size());
  for (std::size_t r = 0; r < store.size(); ++r) {
    // If a derived series is shorter than the store, the records past its end count as missing and
    // are dropped by the test below.
    const float ref = r < reference.size() ? reference[r] : kMissing;
    const float dir = r < direction.size() ? direction[r] : kMissing;
    // The limit itself is excluded, so 4.0 m/s is dropped, and the divisor ref below is above
    // zero.
    if (!IsValid(ref) || !IsValid(dir) || !(ref > kTowerShadowMinimumSpeed)) continue;
    records.direction.push_back(dir);
    records.packedTime.push_back(store.time[r]);
    records.referenceSpeed.push_back(ref);
    for (std::size_t j = 0; j < speeds.size(); ++j) {
      const float* s = speeds[j];
      // A missing speed still adds an entry, which keeps index and record in step across the
      // vectors. 7.2 m/s against a reference of 8 gives 0.9.
      records.ratio[j].push_back(s && IsValid(s[r]) ? s[r] / ref : kMissing);
      records.speed[j].push_back(s ? s[r] : kMissing);
    }
  }
  exchange::WriteTowerShadowRecords(b, records);
  return b;
}

void WriteTowerShadowFile(const RunData& run, const std::filesystem::path& folder) {
  if (HasTowerShadowFile(run)) {
    WriteBinaryFile(folder / exchange_file::kTowerShadow, TowerShadowBytes(run));
  } else {
    RemoveStaleFile(folder / exchange_file::kTowerShadow);
  }
}

}  // namespace velantis::engine::writers
