// Detrending of the speed SDVs for the turbulence intensities (control parameter 359). A linear
// change dU of the mean speed across an interval adds dU^2/12 to the variance measured in it;
// the detrended SDV is sqrt(sigma^2 - dU^2/12). dU is estimated from the neighbouring means:
// (U[k+1] - U[k-1]) / 2 with both neighbours one time step away, else the one-sided difference
// to the one neighbour there is. Without a neighbour, or when the trend would remove more than
// the whole variance (the neighbours then do not describe this interval), the SDV is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "data_parser.h"
#include "engine_export.h"
#include "run_log.h"

namespace velantis::engine {

// The detrended SDV of one interval (sigma when the trend is not smaller than it).
VELANTIS_ENGINE_INTERNAL double DetrendedSdv(double sigma, double trend);

// Detrends the SDVs of one anemometer in place (records sorted by time; stepSeconds <= 0 takes
// every neighbour as one step away). Logs each changed value; returns how many changed.
VELANTIS_ENGINE_INTERNAL int64_t DetrendSpeedSdvs(const StagedRecords& records, const std::vector<float>& speed,
                                                  std::vector<float>& sdv, int instrument, double stepSeconds,
                                                  double tolerance, RunLog& log);

}  // namespace velantis::engine
