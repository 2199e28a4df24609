// A small synthetic run for the result-file writers: records with known speeds, directions
// and times, turned into the engine's run data the way vesk hands it to the writers.
#pragma once

#include <cmath>
#include <limits>
#include <vector>

#include "dataset.h"

namespace velantis::engine::testing {

struct SampleRecord {
  CivilTime time;
  float speed = kMissing;
  float direction = kMissing;
  float sdv = kMissing;
  float gust = kMissing;
  float hubSpeed = kMissing;
  float energyKwh = 0;
};

class SampleRun {
 public:
  explicit SampleRun(int sectorCount, int timeStepSeconds = 600);

  void Add(const SampleRecord& record) { records_.push_back(record); }
  // The centre direction of sector s of the run.
  float SectorCentre(int s) const;

  // Builds the run data; records must be added in time order.
  const RunData& Build();

  RunConfig config;
  RecordStore store;
  RunDerived derived;
  RunSummary summary;
  SectorTable sectors;
  std::vector<float> settings;
  bool declareSdv = false;
  bool declareGust = false;

 private:
  std::vector<SampleRecord> records_;
  RunData data_;
};

// The time of a record: 2013-month-day hour:minute.
CivilTime At(int year, int month, int day, int hour, int minute = 0);

}  // namespace velantis::engine::testing
