#include "writers/shear_temperature_writer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "writers/instrument_series.h"
#include "writers/sheet_data.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine::writers {

namespace {

constexpr double kBinWidth = 2.0;

}  // namespace

ShearTemperatureFiles ShearTemperatureBytes(const RunData& run) {
  const RunConfig& c = *run.config;
  const RunDerived& d = *run.derived;
  const int sectorCount = run.sectors->count;
  const float* temperature = InstrumentSeries(run, kTemperature, c.Reference(kTemperature));
  const float low = run.settings[vesk_slot::kShearStatsSpeedLow];
  const float high = run.settings[vesk_slot::kShearStatsSpeedHigh];

  // The pairs of each sector, in record order.
  std::vector<std::vector<std::pair<float, float>>> pairs(static_cast<size_t>(sectorCount) + 1);
  double coldest = INFINITY, warmest = -INFINITY;
  int32_t used = 0;
  for (size_t r = 0; temperature != nullptr && r < d.speed.size(); ++r) {
    const int s = d.sector[r];
    const float u = d.speed[r];
    if (s < 1 || s > sectorCount || !IsValid(u) || u < low || u > high) continue;
    if (!IsValid(d.alpha[r]) || !IsValid(temperature[r])) continue;
    pairs[static_cast<size_t>(s)].emplace_back(temperature[r], d.alpha[r]);
    coldest = std::min(coldest, static_cast<double>(temperature[r]));
    warmest = std::max(warmest, static_cast<double>(temperature[r]));
    ++used;
  }

  const double firstEdge = used > 0 ? kBinWidth * std::floor(coldest / kBinWidth) : 0.0;
  const int n = used > 0 ? static_cast<int>(std::floor((warmest - firstEdge) / kBinWidth)) + 1 : 0;
  auto binOf = [&](float t) { return std::clamp(static_cast<int>(std::floor((t - firstEdge) / kBinWidth)), 0, n - 1); };

  ShearTemperatureFiles out;
  BinaryWriter& table = out.perTemperature;
  table.Single(kBinWidth);
  table.Single(firstEdge);
  table.Single(low);
  table.Single(high);
  table.Int32(used);
  table.Int32(n);
  for (int i = 0; i < n; ++i) table.Single(firstEdge + kBinWidth * (i + 0.5));
  for (int s = 1; s <= sectorCount; ++s) {
    std::vector<RunningStats> bins(static_cast<size_t>(n));
    for (const auto& [t, a] : pairs[static_cast<size_t>(s)]) bins[static_cast<size_t>(binOf(t))].Add(a);
    for (const RunningStats& b : bins) table.Int32(static_cast<int32_t>(b.weight));
    for (const RunningStats& b : bins) table.Single(b.Mean());
    for (const RunningStats& b : bins) table.Single(b.weight > 0 ? b.Sd() : 0.0);
  }

  for (int s = 1; s <= sectorCount; ++s) {
    const auto& list = pairs[static_cast<size_t>(s)];
    out.pairs.Int32(s);
    out.pairs.Int32(static_cast<int32_t>(list.size()));
    for (const auto& [t, a] : list) {
      out.pairs.Single(t);
      out.pairs.Single(a);
    }
  }
  return out;
}

void WriteShearTemperatureFiles(const RunData& run, const std::filesystem::path& folder) {
  const RunConfig& c = *run.config;
  if (c.Instruments(kSpeed) > 1 && c.Present(kDirection) && c.Present(kTemperature)) {
    const ShearTemperatureFiles bytes = ShearTemperatureBytes(run);
    WriteBinaryFile(folder / exchange_file::kShearPerTemperature, bytes.perTemperature);
    WriteBinaryFile(folder / exchange_file::kShearTemperaturePairs, bytes.pairs);
  } else {
    RemoveStaleFile(folder / exchange_file::kShearPerTemperature);
    RemoveStaleFile(folder / exchange_file::kShearTemperaturePairs);
  }
}

}  // namespace velantis::engine::writers
