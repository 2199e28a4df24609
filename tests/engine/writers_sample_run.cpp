/*
 * Turns a list of hand-written records into the run data the writers read. The constructor sets up
 * sectors, speed bins and default settings, which a test may change before it calls Build. Build
 * then numbers the quantity slots, fills the record store and derives the per-record series, in
 * that order, since the store is sized from the slot count.
 */
#include "writers_sample_run.h"

#include "sector_table.h"
#include "synthetic_run_data.h"
#include "writers/sheet_data.h"

namespace velantis::engine::testing {

CivilTime At(int year, int month, int day, int hour, int minute) {
  CivilTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  return t;
}

SampleRun::SampleRun(int sectorCount, int timeStepSeconds) : settings(kSettingsSize, 0.0f) {
  sectors = BuildSectorTable(sectorCount);
  summary.timeStepSeconds = timeStepSeconds;
  summary.calmSpeed = 0.5f;
  // Bins are 1 m/s wide and numbered from 1, so bin 7 starts at 6 m/s; the last one reaches up to
  // 99.
  for (int k = 1; k <= kSpeedBins; ++k) summary.binEdges[k] = static_cast<float>(k - 1);
  summary.binEdges[kSpeedBins + 1] = 99.0f;
  settings[9] = summary.calmSpeed;
  settings[10] = 5;
  settings[11] = 10;
  settings[12] = 15;
  settings[13] = static_cast<float>(sectorCount);
  settings[16] = static_cast<float>(timeStepSeconds);
  settings[46] = 1;
  // The completeness limit a month must reach to enter the 12-month average; tests with few
  // records set it to 0.
  settings[249] = 30;
}

// s counts from 1 and is not checked; 0 would wrap to a huge index.
float SampleRun::SectorCentre(int s) const { return sectors.centres[static_cast<size_t>(s - 1)]; }

const RunData& SampleRun::Build() {
  const size_t n = records_.size();
  config.quantityCount = 2 + (declareSdv ? 1 : 0) + (declareGust ? 1 : 0) + 2;
  config.position = {};
  config.position[kSpeed] = 1;
  config.position[kDirection] = 2;
  // Optional quantities take the next free slot: with deviation and gust declared, production gets
  // slot 6, with neither slot 4. An undeclared quantity keeps position 0.
  int next = 3;
  if (declareSdv) config.position[kSpeedSdv] = next++;
  if (declareGust) config.position[kGust] = next++;
  config.extraPosition = next++;
  config.productionPosition = next++;
  config.quantityCount = config.productionPosition;
  for (int q = 1; q <= kMeasuredQuantities; ++q) {
    config.instrumentCount[q] = config.Present(q) ? 1 : 0;
    config.referenceInstrument[q] = config.Present(q) ? 1 : 0;
  }
  config.heights = {40.0f};
  config.maxLevels = 1;

  store.slotCount = config.quantityCount;
  store.maxLevels = 1;
  store.time.clear();
  store.values.assign(static_cast<size_t>(store.slotCount) * n, kMissing);
  for (size_t r = 0; r < n; ++r) store.time.push_back(PackTime(records_[r].time));
  // Slot 0 means the quantity is not declared, so its value is dropped here.
  auto put = [&](int slot, size_t r, float v) {
    if (slot > 0) store.Series(slot, 1)[r] = v;
  };

  const SectorTable polar = BuildSectorTable(kPolarSectors);
  // Starts afresh so that repeated Build calls do not append the records twice.
  derived = RunDerived{};
  for (size_t r = 0; r < n; ++r) {
    const SampleRecord& rec = records_[r];
    put(config.position[kSpeed], r, rec.speed);
    put(config.position[kDirection], r, rec.direction);
    put(config.position[kSpeedSdv], r, rec.sdv);
    put(config.position[kGust], r, rec.gust);
    put(config.productionPosition, r, rec.energyKwh);
    derived.speed.push_back(rec.speed);
    derived.direction.push_back(rec.direction);
    derived.sector.push_back(static_cast<uint8_t>(sectors.Find(rec.direction)));
    derived.polarSector.push_back(static_cast<uint8_t>(polar.Find(rec.direction)));
    derived.bin.push_back(static_cast<uint8_t>(writers::SpeedBinOf(summary, rec.speed)));
    // A fraction, not percent: 0.62 / 6.2 gives 0.1. A zero speed yields a missing value instead
    // of a division by zero, but calm records keep theirs, so leaving them out is up to the
    // writers.
    derived.ti.push_back(IsValid(rec.sdv) && IsValid(rec.speed) && rec.speed > 0 ? rec.sdv / rec.speed : kMissing);
    derived.hubSpeed.push_back(rec.hubSpeed);
    derived.alpha.push_back(kMissing);
    derived.airDensity.push_back(1.225f);
    derived.energyKwh.push_back(rec.energyKwh);
    derived.month.push_back(static_cast<uint8_t>(rec.time.month));
    derived.hour.push_back(static_cast<uint8_t>(rec.time.hour));
  }
  data_ = FinishSyntheticRun(config, store, derived, summary, sectors, settings);
  return data_;
}

}  // namespace velantis::engine::testing
