// The last step of every synthetic run of the engine tests: the summary's first and last
// record times taken from the store, and the run data pointing at the run's parts.
#pragma once

#include <vector>

#include "dataset.h"

namespace velantis::engine::testing {

inline RunData FinishSyntheticRun(const RunConfig& config, const RecordStore& store, const RunDerived& derived,
                                  RunSummary& summary, const SectorTable& sectors, const std::vector<float>& settings) {
  if (!store.time.empty()) {
    summary.firstTime = store.time.front();
    summary.lastTime = store.time.back();
  }
  return RunData{&config, &store, &derived, &summary, &sectors, settings.data()};
}

}  // namespace velantis::engine::testing
