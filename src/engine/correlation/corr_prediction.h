// Measure-correlate-predict: the target's series predicted from the whole reference series with
// the sector-wise lines, and the errors of that prediction over the concurrent records.
#pragma once

#include "correlation/corr_types.h"
#include "engine_export.h"

namespace velantis::engine::correlation {

// Fills run.prediction at the times of run.ref: speed = a*U + b of the reference direction's
// sector (not below 0), direction = reference direction + the sector's mean direction shift,
// SDV by the sector's SDV line (both sites with SDV), gust = predicted speed * the target's
// gust factor (both sites with gust).
VELANTIS_ENGINE_INTERNAL void PredictTarget(CorrRun& run);

// Errors e = predicted - measured target speed over the concurrent records: slot 149 mean,
// 143 mean absolute, 150 root mean square, 151 standard uncertainty of the predicted mean
// (sample standard deviation of e over the square root of their count).
VELANTIS_ENGINE_INTERNAL void WritePredictionErrors(const CorrRun& run, float* settings);

}  // namespace velantis::engine::correlation
