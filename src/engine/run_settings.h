// The output slots of Settings that vesk fills after the data check: means, Weibull fits,
// energy and production, record counts and period, maxima with their times, autocorrelations,
// monthly values and the per-sector block 401.. .
#pragma once

#include "dataset.h"
#include "engine_export.h"
#include "record_checks.h"

namespace velantis::engine {

// Fills the summary (monthly Weibull fits, completeness) and the output slots of settings.
// Returns 0, or the result code 11 (no Weibull fit of all data) or 20 (no wind energy).
VELANTIS_ENGINE_INTERNAL int32_t FillSettingsOutputs(const RunData& run, int weibullMethod,
                                                     RunSummary& summary, float* settings);

// Copies the counters and totals of the data check into their slots.
void WriteCheckCounters(const CheckTally& tally, float* settings);

// Writes year, month, day, hour, minute, second of a packed time into six slots from first.
void WriteTimeSlots(float* settings, int first, int64_t packed, int fields = 6);

// Pearson correlation of the reference speed with itself lag seconds later (pairs at exactly lag).
VELANTIS_ENGINE_INTERNAL double Autocorrelation(const std::vector<int32_t>& time, const std::vector<float>& speed, int64_t lag);

// The fewest records a bin or band needs for its statistics to be shown: the minimum hours of
// data (slot 60) at the time step, at least one record.
VELANTIS_ENGINE_INTERNAL double MinimumBinRecords(const float* settings, int32_t timeStepSeconds);

// Mean turbine power (kW) of a Weibull distribution over the curve.
double WeibullMeanPower(WeibullFit f, const std::vector<float>& curveSpeed, const std::vector<float>& curvePower);

}  // namespace velantis::engine
