/*
 * Gathers speed statistics in two passes, first the hub-height speeds by sector and speed bin,
 * then each anemometer's own speeds by sector, and prints them as three blocks without a header.
 * Readers find a block by counting lines, so every sector, level and bin gets its line even when
 * no record fell into it.
 */
#include "writers/hub_profile_writer.h"

#include <algorithm>
#include <cmath>

#include "writers/sheet_data.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {

namespace {

std::string SpeedStatsLine(int number, const RunningStats& stats) {
  // Two fields of 8 and four of 12 make 64 columns.
  return FixedInteger(number, 8) + FixedInteger(std::llround(stats.weight), 8) + FixedNumber(stats.Mean(), 12, 3) +
         FixedNumber(stats.Sd(), 12, 3) + FixedNumber(stats.Min(), 12, 3) + FixedNumber(stats.Max(), 12, 3);
}

}  // namespace

bool HasShearProfile(const RunData& run) { return run.config->Instruments(kSpeed) >= 2; }

std::vector<std::string> HubProfileLines(const RunData& run) {
  const RunConfig& config = *run.config;
  const RecordStore& store = *run.store;
  const RunDerived& d = *run.derived;
  const int n = run.sectors->count;
  // At least one level is printed, even when the configuration gives 0.
  const int levels = std::max(1, config.maxLevels);
  const int anemometers = config.Instruments(kSpeed);
  const size_t records = d.speed.size();

  std::vector<RunningStats> hub(static_cast<size_t>(n));
  std::vector<RunningStats> level(static_cast<size_t>(levels) * static_cast<size_t>(n));
  std::vector<RunningStats> binReference(kSpeedBins), binHub(kSpeedBins);

  for (size_t r = 0; r < records; ++r) {
    const int s = d.sector[r];
    // The hub series may be shorter than the record count, or empty, so the length is tested
    // before the value is read.
    const bool hubValid = r < d.hubSpeed.size() && IsValid(d.hubSpeed[r]);
    if (s >= 1 && s <= n && hubValid) hub[static_cast<size_t>(s - 1)].Add(d.hubSpeed[r]);
    const int b = d.bin[r];
    // Both speeds must be valid, so the two means of a bin come from the same records and the one
    // printed count holds for both.
    if (b >= 1 && b <= kSpeedBins && IsValid(d.speed[r]) && hubValid) {
      binReference[static_cast<size_t>(b - 1)].Add(d.speed[r]);
      binHub[static_cast<size_t>(b - 1)].Add(d.hubSpeed[r]);
    }
  }
  // Each anemometer's own speeds, in the direction sector of the reference vane.
  for (int i = 1; i <= anemometers && i <= levels; ++i) {
    const float* u = store.Series(config.position[kSpeed], i);
    for (size_t r = 0; r < records; ++r) {
      const int s = d.sector[r];
      if (s < 1 || s > n || !IsValid(u[r])) continue;
      level[static_cast<size_t>(i - 1) * static_cast<size_t>(n) + static_cast<size_t>(s - 1)].Add(u[r]);
    }
  }

  std::vector<std::string> lines;
  // For 12 sectors and 3 levels this is 12 * 4 + 26 = 74 lines.
  lines.reserve(static_cast<size_t>(n) * static_cast<size_t>(levels + 1) + kSpeedBins);
  for (int s = 1; s <= n; ++s) lines.push_back(SpeedStatsLine(s, hub[static_cast<size_t>(s - 1)]));
  for (int i = 1; i <= levels; ++i)
    for (int s = 1; s <= n; ++s)
      lines.push_back(SpeedStatsLine(s, level[static_cast<size_t>(i - 1) * static_cast<size_t>(n) + static_cast<size_t>(s - 1)]));
  for (int b = 1; b <= kSpeedBins; ++b) {
    const RunningStats& ref = binReference[static_cast<size_t>(b - 1)];
    lines.push_back(FixedInteger(b, 8) + FixedInteger(std::llround(ref.weight), 8) + FixedNumber(ref.Mean(), 12, 3) +
                    FixedNumber(binHub[static_cast<size_t>(b - 1)].Mean(), 12, 3));
  }
  return lines;
}

}  // namespace velantis::engine::writers
