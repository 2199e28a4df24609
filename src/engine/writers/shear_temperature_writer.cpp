/*
 * Relates the shear exponent to temperature per direction sector. Records in the chosen speed
 * range are first collected as pairs, because the bin edges depend on the coldest and warmest
 * value over all sectors. The pairs are then binned into count, mean and standard deviation for
 * one file and written unbinned to the other.
 */
#include "writers/shear_temperature_writer.h"
#include "velantis2_graph_records.h"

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

// Width of a temperature bin, in the unit of the temperature series.
constexpr double kBinWidth = 2.0;

}  // namespace

ShearTemperatureFiles ShearTemperatureBytes(const RunData& run) {
  const RunConfig& c = *run.config;
  const RunDerived& d = *run.derived;
  const int sectorCount = run.sectors->count;
  // Null without a matching temperature series; the record loop is then skipped and the sectors
  // are written with no bins and no pairs.
  const float* temperature = InstrumentSeries(run, kTemperature, c.Reference(kTemperature));
  const float low = run.settings[vesk_slot::kShearStatsSpeedLow];
  const float high = run.settings[vesk_slot::kShearStatsSpeedHigh];

  // The pairs of each sector, in record order.
  std::vector<std::vector<std::pair<float, float>>> pairs(static_cast<size_t>(sectorCount) + 1);
  // Reversed infinities let the first accepted pair set both ends of the range.
  double coldest = INFINITY, warmest = -INFINITY;
  int32_t used = 0;
  for (size_t r = 0; temperature != nullptr && r < d.speed.size(); ++r) {
    const int s = d.sector[r];
    const float u = d.speed[r];
    // Both speed limits are inclusive.
    if (s < 1 || s > sectorCount || !IsValid(u) || u < low || u > high) continue;
    if (!IsValid(d.alpha[r]) || !IsValid(temperature[r])) continue;
    pairs[static_cast<size_t>(s)].emplace_back(temperature[r], d.alpha[r]);
    coldest = std::min(coldest, static_cast<double>(temperature[r]));
    warmest = std::max(warmest, static_cast<double>(temperature[r]));
    ++used;
  }

  // Rounds down to a multiple of the width, also below zero: a coldest value of -3.5 gives -4,
  // where truncation would give -2 and leave it outside.
  const double firstEdge = used > 0 ? kBinWidth * std::floor(coldest / kBinWidth) : 0.0;
  // With a first edge of -4 and a warmest value of 5.2, floor(9.2 / 2) + 1 gives 5 bins, from -4
  // to 6.
  const int n = used > 0 ? static_cast<int>(std::floor((warmest - firstEdge) / kBinWidth)) + 1 : 0;
  // For the edge -4, a temperature of -0.5 falls in bin 1. The clamp needs n of at least 1, which
  // holds because it is called only for collected pairs.
  auto binOf = [&](float t) { return std::clamp(static_cast<int>(std::floor((t - firstEdge) / kBinWidth)), 0, n - 1); };

  exchange::ShearTemperatureTable table;
  table.binWidth = static_cast<float>(kBinWidth);
  table.firstEdge = static_cast<float>(firstEdge);
  table.low = low;
  table.high = high;
  table.used = used;
  // Centres lie half a width above the lower edge: -3, -1, 1, 3 and 5 in the example above.
  for (int i = 0; i < n; ++i) table.centre.push_back(static_cast<float>(firstEdge + kBinWidth * (i + 0.5)));
  std::vector<exchange::ShearTemperaturePoints> points;
  for (int s = 1; s <= sectorCount; ++s) {
    // The sectors share the same bins, so their columns line up with the centres; a sector without
    // pairs still gets its row.
    std::vector<RunningStats> bins(static_cast<size_t>(n));
    for (const auto& [t, a] : pairs[static_cast<size_t>(s)]) bins[static_cast<size_t>(binOf(t))].Add(a);
    exchange::ShearTemperatureSector sector;
    for (const RunningStats& b : bins) {
      sector.count.push_back(static_cast<int32_t>(b.weight));
      sector.mean.push_back(static_cast<float>(b.Mean()));
      // An empty bin has count 0 and a deviation of 0, so the count tells it from a bin without
      // spread.
      sector.sd.push_back(static_cast<float>(b.weight > 0 ? b.Sd() : 0.0));
    }
    table.sectors.push_back(std::move(sector));
    exchange::ShearTemperaturePoints sectorPoints;
    sectorPoints.sector = s;
    for (const auto& [t, a] : pairs[static_cast<size_t>(s)]) sectorPoints.points.Add(t, a);
    points.push_back(std::move(sectorPoints));
  }
  ShearTemperatureFiles out;
  exchange::WriteShearTemperatureTable(out.perTemperature, table);
  exchange::WriteShearTemperaturePoints(out.pairs, points);
  return out;
}

void WriteShearTemperatureFiles(const RunData& run, const std::filesystem::path& folder) {
  const RunConfig& c = *run.config;
  // Shear needs two heights and the split needs directions. Both files are written or removed
  // together, so that the table and the pairs come from the same run.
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
