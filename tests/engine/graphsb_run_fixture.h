// A small run with several instruments per quantity for the graph-file writers: each declared
// quantity gets a record slot, every value starts missing, and Build() derives the reference
// speed, direction, sector and speed bin the way the engine does before the writers run.
#pragma once

#include <map>
#include <vector>

#include "dataset.h"

namespace velantis::engine::testing {

class GraphsbRun {
 public:
  GraphsbRun(int sectorCount, size_t records);

  // Declares quantity q with `instruments` instruments (call before Set/Build).
  void Declare(int q, int instruments, int reference = 1);
  // Value of instrument k (1-based) of quantity q at record r.
  void Set(int q, int k, size_t r, float value);

  const RunData& Build();

  RunConfig config;
  RecordStore store;
  RunDerived derived;
  RunSummary summary;
  SectorTable sectors;
  std::vector<float> settings;

 private:
  size_t records_;
  std::map<int, std::vector<std::vector<float>>> values_;  // q -> instrument -> record
  RunData data_;
};

}  // namespace velantis::engine::testing
