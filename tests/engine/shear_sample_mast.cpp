/*
 * Turns a list of mast records into run data that the engine's result code can read. The
 * constructor fixes the heights, sectors and settings; records are then added, and Build lays out
 * the quantities, fills the store and has ComputeDerived work out the rest from it. The run data
 * handed back points into this object's own members, so the object must outlive it, and a copy of
 * the mast still points at the original until its own Build runs.
 */
#include "shear_sample_mast.h"

#include "run_derived.h"
#include "sector_table.h"
#include "synthetic_run_data.h"

namespace velantis::engine::testing {

ShearSampleMast::ShearSampleMast(std::vector<float> heights, int sectorCount, bool withSdv, float hubHeight)
    : settings(kSettingsSize, 0.0f), withSdv_(withSdv) {
  config.heights = std::move(heights);
  sectors = BuildSectorTable(sectorCount);
  settings[8] = 1;
  settings[9] = 0.5f;
  settings[13] = static_cast<float>(sectorCount);
  settings[16] = 600;
  settings[17] = 0.14f;
  settings[18] = hubHeight;
  settings[184] = 1;
  settings[218] = 0.9f;
  settings[375] = 14;
  settings[376] = 16;
}

const RunData& ShearSampleMast::Build() {
  const int ic = static_cast<int>(config.heights.size());
  const size_t n = records_.size();
  config.position = {};
  config.position[kSpeed] = 1;
  config.position[kDirection] = 2;
  int next = 3;
  // Positions are handed out in sequence, so the optional SDV moves the later ones: with it, SDV,
  // extra and production take 3, 4 and 5; without it, extra and production take 3 and 4.
  if (withSdv_) config.position[kSpeedSdv] = next++;
  config.extraPosition = next++;
  config.productionPosition = next++;
  config.quantityCount = config.productionPosition;
  config.instrumentCount = {};
  config.referenceInstrument = {};
  config.instrumentCount[kSpeed] = ic;
  config.instrumentCount[kDirection] = 1;
  if (withSdv_) config.instrumentCount[kSpeedSdv] = ic;
  for (int q = 1; q <= kMeasuredQuantities; ++q) config.referenceInstrument[q] = config.Present(q) ? 1 : 0;
  config.maxLevels = ic;

  store.slotCount = config.quantityCount;
  store.maxLevels = ic;
  store.time.clear();
  // Filling with kMissing first means a record with fewer speeds or SDVs than heights leaves gaps,
  // not zeros.
  store.values.assign(static_cast<size_t>(store.ChannelCount()) * n, kMissing);
  CivilTime t;
  t.year = 2013;
  t.month = 1;
  t.day = 1;
  const int32_t first = PackTime(t);
  for (size_t r = 0; r < n; ++r) store.time.push_back(first + static_cast<int32_t>(r) * 600);
  for (size_t r = 0; r < n; ++r) {
    const ShearMastRecord& rec = records_[r];
    for (int i = 1; i <= ic; ++i) {
      if (static_cast<size_t>(i) <= rec.speeds.size()) store.Series(config.position[kSpeed], i)[r] = rec.speeds[static_cast<size_t>(i - 1)];
      if (withSdv_ && static_cast<size_t>(i) <= rec.sdvs.size())
        store.Series(config.position[kSpeedSdv], i)[r] = rec.sdvs[static_cast<size_t>(i - 1)];
    }
    store.Series(config.position[kDirection], 1)[r] = rec.direction;
  }

  const float curveSpeed[] = {3, 25};
  const float curvePower[] = {0, 2000};
  const PowerCurveInput curve{2, curveSpeed, curvePower};
  const SectorTable polar = BuildSectorTable(kPolarSectors);
  derived = RunDerived{};
  ComputeDerived(config, settings.data(), sectors, polar, curve, store, derived, summary);
  data_ = FinishSyntheticRun(config, store, derived, summary, sectors, settings);
  return data_;
}

}  // namespace velantis::engine::testing
