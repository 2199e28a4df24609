/*
 * Turns a few hand-written records into the run data that the graph-file writers read, with no
 * data file involved. The constructor sets the sectors, speed bins and basic settings; a test then
 * changes flags or settings, adds records and calls Build. Build lays out the channels, fills the
 * store and derives the per-record series from the reference instruments. Config, store and
 * derived values are made afresh on each call, so a test may change something and build again, but
 * the returned reference is to a member that the next Build overwrites.
 */
#include "graphsa_mast_fixture.h"

#include <algorithm>

#include "sector_table.h"
#include "synthetic_run_data.h"
#include "writers/sheet_data.h"

namespace velantis::engine::testing {

MastRun::MastRun(int anemometers, int vanes, int sectorCount)
    : settings(kSettingsSize, 0.0f), anemometers_(anemometers), vanes_(vanes) {
  sectors = BuildSectorTable(sectorCount);
  summary.timeStepSeconds = 600;
  summary.calmSpeed = 0.5f;
  // Edges count from 1 and lie 1 m/s apart: edge 1 is 0, edge 2 is 1. The last bin is the
  // exception, running up to 99.
  for (int k = 1; k <= kSpeedBins; ++k) summary.binEdges[k] = static_cast<float>(k - 1);
  summary.binEdges[kSpeedBins + 1] = 99.0f;
  // These repeat values held in the summary and sector table; changing a setting later does not
  // change those.
  settings[9] = summary.calmSpeed;
  settings[13] = static_cast<float>(sectorCount);
  settings[16] = 600;
}

// Sectors count from 1 while the centres are stored from 0, so s must be at least 1.
float MastRun::SectorCentre(int s) const { return sectors.centres[static_cast<size_t>(s - 1)]; }

const RunData& MastRun::Build() {
  const size_t n = records_.size();
  config = RunConfig{};
  // Positions are handed out without gaps: temperature gets 4 when the SDV is declared and 3 when
  // it is not.
  int next = 1;
  config.position[kSpeed] = next++;
  config.position[kDirection] = next++;
  if (declareSdv) config.position[kSpeedSdv] = next++;
  if (declareTemperature) config.position[kTemperature] = next++;
  config.quantityCount = next - 1;
  config.instrumentCount[kSpeed] = anemometers_;
  config.instrumentCount[kDirection] = vanes_;
  config.instrumentCount[kSpeedSdv] = declareSdv ? anemometers_ : 0;
  config.instrumentCount[kTemperature] = declareTemperature ? 1 : 0;
  config.referenceInstrument[kSpeed] = referenceSpeed;
  config.referenceInstrument[kDirection] = referenceVane;
  config.referenceInstrument[kSpeedSdv] = declareSdv ? referenceSdv : 0;
  config.referenceInstrument[kTemperature] = declareTemperature ? 1 : 0;
  config.maxLevels = std::max(anemometers_, vanes_);
  config.heights.clear();
  for (int i = 1; i <= anemometers_; ++i) config.heights.push_back(20.0f * static_cast<float>(i));

  store.slotCount = config.quantityCount;
  store.maxLevels = config.maxLevels;
  store.time.clear();
  for (size_t r = 0; r < n; ++r) {
    CivilTime t;
    t.year = 2013;
    t.month = records_[r].month;
    t.day = records_[r].day;
    t.hour = records_[r].hour;
    // The minute follows the record index (0, 10, ... 50, then 0 again) while the hour comes from
    // the record, so the first and seventh records of one hour share a time.
    t.minute = static_cast<int>(r % 6) * 10;
    store.time.push_back(PackTime(t));
  }
  // Everything starts as missing, so a record that lists fewer values than there are instruments
  // leaves the rest missing.
  store.values.assign(static_cast<size_t>(store.ChannelCount()) * n, kMissing);
  derived = RunDerived{};
  for (size_t r = 0; r < n; ++r) {
    const MastRecord& rec = records_[r];
    for (size_t i = 0; i < rec.speeds.size(); ++i)
      store.Series(config.position[kSpeed], static_cast<int>(i) + 1)[r] = rec.speeds[i];
    for (size_t i = 0; i < rec.directions.size(); ++i)
      store.Series(config.position[kDirection], static_cast<int>(i) + 1)[r] = rec.directions[i];
    for (size_t i = 0; declareSdv && i < rec.sdvs.size(); ++i)
      store.Series(config.position[kSpeedSdv], static_cast<int>(i) + 1)[r] = rec.sdvs[i];
    if (declareTemperature) store.Series(config.position[kTemperature], 1)[r] = rec.temperature;

    // at() throws when a record has no entry for the reference instrument; give kMissing there
    // instead of a shorter list.
    const float u = rec.speeds.at(static_cast<size_t>(referenceSpeed - 1));
    const float dir = rec.directions.at(static_cast<size_t>(referenceVane - 1));
    derived.speed.push_back(u);
    derived.direction.push_back(dir);
    derived.sector.push_back(static_cast<uint8_t>(sectors.Find(dir)));
    derived.polarSector.push_back(0);
    derived.bin.push_back(static_cast<uint8_t>(writers::SpeedBinOf(summary, u)));
    const float sdv = declareSdv && rec.sdvs.size() >= static_cast<size_t>(referenceSpeed)
                          ? rec.sdvs[static_cast<size_t>(referenceSpeed - 1)]
                          : kMissing;
    // A fraction, not percent: 1.8 / 9 gives 0.2. A zero speed gives missing, which avoids the
    // division.
    derived.ti.push_back(IsValid(sdv) && IsValid(u) && u > 0 ? sdv / u : kMissing);
    derived.hubSpeed.push_back(u);
    derived.alpha.push_back(rec.alpha);
    derived.airDensity.push_back(1.225f);
    derived.energyKwh.push_back(0);
    derived.month.push_back(static_cast<uint8_t>(rec.month));
    derived.hour.push_back(static_cast<uint8_t>(rec.hour));
  }
  data_ = FinishSyntheticRun(config, store, derived, summary, sectors, settings);
  return data_;
}

}  // namespace velantis::engine::testing
