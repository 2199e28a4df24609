// A small synthetic mast of several anemometers (one vane, optional speed SDVs) for the shear
// result files: records with known speeds per height, turned into the engine's run data by the
// engine's own derivation (sectors, bins, shear exponents, hub-height speeds).
#pragma once

#include <vector>

#include "dataset.h"

namespace velantis::engine::testing {

struct ShearMastRecord {
  std::vector<float> speeds;  // one per anemometer, kMissing allowed
  float direction = kMissing;
  std::vector<float> sdvs;    // one per anemometer when the mast has SDVs
};

class ShearSampleMast {
 public:
  ShearSampleMast(std::vector<float> heights, int sectorCount, bool withSdv, float hubHeight = 80.0f);

  void Add(const ShearMastRecord& record) { records_.push_back(record); }
  float SectorCentre(int s) const { return sectors.centres[static_cast<size_t>(s - 1)]; }

  // Builds the run data (records 10 minutes apart from 1 January 2013).
  const RunData& Build();

  RunConfig config;
  RecordStore store;
  RunDerived derived;
  RunSummary summary;
  SectorTable sectors;
  std::vector<float> settings;

 private:
  bool withSdv_;
  std::vector<ShearMastRecord> records_;
  RunData data_;
};

}  // namespace velantis::engine::testing
