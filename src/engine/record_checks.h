// The data check: sorts the staged records, applies the time-step rules and the excluded
// periods, checks every value against the control parameters, and builds the record store.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data_parser.h"
#include "dataset.h"
#include "engine_export.h"
#include "excluded_periods.h"
#include "run_log.h"

namespace velantis::engine {

// Counters of the data check, indexed by their Settings slot, and the two totals.
struct CheckTally {
  std::array<double, kSettingsSize> count{};
  double errors = 0;
  double warnings = 0;
  void Error(int slot, double n = 1) {
    count[slot] += n;
    errors += n;
  }
  void Warning(int slot, double n = 1) {
    count[slot] += n;
    warnings += n;
  }
};

struct CheckOptions {
  bool controlAIsDirSdv = false;
  bool controlBIsUmin = false;
  uint64_t memoryCap = 0;  // bytes the sort may add; 0 = no cap
};

// Outcome when the run must stop: result code, file and line, and for code 21 the two times.
struct CheckFailure {
  int32_t code = 0;
  int32_t file = 0;
  int32_t line = 0;
  int64_t t1 = 0;
  int64_t t2 = 0;
};

// settings: the vector as vesk received it (control parameters in their slots).
// Returns false with failure set when the run must stop.
VELANTIS_ENGINE_INTERNAL bool CheckRecords(const RunConfig& config, const float* settings,
                                           const CheckOptions& options,
                                           const std::vector<ExcludedPeriod>& excluded,
                                           StagedRecords& staged, RecordStore& store,
                                           CheckTally& tally, RunLog& log, CheckFailure& failure);

}  // namespace velantis::engine
