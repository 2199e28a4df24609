/*
 * Keeps the values by quantity and instrument until Build() copies them into the flat record store
 * and fills the derived series from the reference instruments. The constructor prepares what does
 * not depend on the values: sectors, bin edges and basic settings. Tests may change config and
 * settings up to the call of Build(), whose result points into this object.
 */
#include "graphsb_run_fixture.h"

#include "sector_table.h"
#include "writers/sheet_data.h"

namespace velantis::engine::testing {

GraphsbRun::GraphsbRun(int sectorCount, size_t records) : settings(kSettingsSize, 0.0f), records_(records) {
  sectors = BuildSectorTable(sectorCount);
  summary.timeStepSeconds = 600;
  summary.calmSpeed = 0.5f;
  // Bin k runs from k - 1 to k m/s, so 8.5 m/s is in bin 9; the last bin is stretched to 99.
  for (int k = 1; k <= kSpeedBins; ++k) summary.binEdges[k] = static_cast<float>(k - 1);
  summary.binEdges[kSpeedBins + 1] = 99.0f;
  settings[8] = 1;
  settings[9] = summary.calmSpeed;
  settings[13] = static_cast<float>(sectorCount);
  settings[16] = 600;
}

void GraphsbRun::Declare(int q, int instruments, int reference) {
  values_[q].assign(static_cast<size_t>(instruments), std::vector<float>(records_, kMissing));
  config.instrumentCount[q] = instruments;
  config.referenceInstrument[q] = reference;
}

void GraphsbRun::Set(int q, int k, size_t r, float value) {
  values_.at(q).at(static_cast<size_t>(k - 1)).at(r) = value;
}

const RunData& GraphsbRun::Build() {
  int slot = 0;
  int levels = 1;
  // The map is sorted, so slots follow the quantity numbers and not the order of the Declare
  // calls.
  for (const auto& [q, series] : values_) {
    config.position[q] = ++slot;
    levels = std::max(levels, static_cast<int>(series.size()));
  }
  config.quantityCount = slot;
  config.maxLevels = levels;
  store.slotCount = slot;
  store.maxLevels = levels;
  store.time.clear();
  for (size_t r = 0; r < records_; ++r) store.time.push_back(static_cast<int32_t>(r * 600));
  store.values.assign(static_cast<size_t>(store.ChannelCount()) * records_, kMissing);
  for (const auto& [q, series] : values_)
    for (size_t k = 0; k < series.size(); ++k)
      for (size_t r = 0; r < records_; ++r) store.Series(config.position[q], static_cast<int>(k) + 1)[r] = series[k][r];

  // Starting afresh keeps a second Build() from appending to the series of the first.
  derived = RunDerived{};
  const float* u = config.Present(kSpeed) ? store.Series(config.position[kSpeed], config.Reference(kSpeed)) : nullptr;
  const float* d =
      config.Present(kDirection) ? store.Series(config.position[kDirection], config.Reference(kDirection)) : nullptr;
  for (size_t r = 0; r < records_; ++r) {
    const float speed = u ? u[r] : kMissing;
    const float direction = d ? d[r] : kMissing;
    derived.speed.push_back(speed);
    derived.direction.push_back(direction);
    derived.sector.push_back(static_cast<uint8_t>(IsValid(direction) ? sectors.Find(direction) : 0));
    derived.bin.push_back(static_cast<uint8_t>(writers::SpeedBinOf(summary, speed)));
  }
  // These are pointers to members, so the object must stay alive and in place while the data is
  // used.
  data_ = RunData{&config, &store, &derived, &summary, &sectors, settings.data()};
  return data_;
}

}  // namespace velantis::engine::testing
