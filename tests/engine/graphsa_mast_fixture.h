// A small mast with several anemometers, vanes, speed SDVs and a temperature sensor, turned
// into the engine's run data the way vesk hands it to the graph-file writers. The reference
// instruments are the first ones unless set; the shear exponent of each record is given.
#pragma once

#include <vector>

#include "dataset.h"

namespace velantis::engine::testing {

struct MastRecord {
  int month = 1;
  int day = 1;
  int hour = 0;
  std::vector<float> speeds{};      // per anemometer
  std::vector<float> directions{};  // per vane
  std::vector<float> sdvs{};        // per SDV instrument (empty: none)
  float temperature = kMissing;
  float alpha = kMissing;
};

class MastRun {
 public:
  MastRun(int anemometers, int vanes, int sectorCount);

  bool declareSdv = false;
  bool declareTemperature = false;
  int referenceSpeed = 1;
  int referenceVane = 1;
  int referenceSdv = 1;

  // The direction at the centre of sector s.
  float SectorCentre(int s) const;
  void Add(const MastRecord& r) { records_.push_back(r); }
  const RunData& Build();

  RunConfig config;
  RecordStore store;
  RunDerived derived;
  RunSummary summary;
  SectorTable sectors;
  std::vector<float> settings;

 private:
  int anemometers_;
  int vanes_;
  std::vector<MastRecord> records_;
  RunData data_;
};

}  // namespace velantis::engine::testing
