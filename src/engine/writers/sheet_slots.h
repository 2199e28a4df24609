// Settings slots that the distribution, wind-rose and time-pattern sheets read:
//   38, 39      largest successive counter-clockwise (stored negative) and clockwise vane rotations
//   47          1 when the reference vane is the instrument of the reference anemometer
//   48          0 when the main tables use the 12-month average (seasonal bias removal,
//               Settings(46), on and all 12 calendar months complete enough, Settings(249)),
//               1 for all data
//   59          1 when TIhub_bin_stats.txt is written
//   187-198     Y M D h m s of the first and of the last data record
//   201-204     AEP (kWh) and capacity factor (%) from the data distribution and from its
//               Weibull fit, at hub height when the run has hub speeds (main block per slot 48)
//   205-216     each calendar month's production from its own data distribution, as a
//               fraction of slot 201
//   250         mean annual speed: the completeness-weighted monthly means, weighted by the
//               calendar days of the months
//   251-262     the same monthly fractions from the monthly Weibull fits, of slot 203
//   263-274, 275-286   Weibull k and C of each calendar month at the reference height
#pragma once

#include "engine_export.h"

#include "dataset.h"

namespace velantis::engine::writers {

constexpr double kHoursPerYear = 8766.0;

// Linear interpolation of the run's (density-corrected) power curve, kW; 0 outside it.
VELANTIS_ENGINE_INTERNAL double PowerAt(const RunSummary& summary, double speed);

// Sets the slots above; hubTurbulenceWritten is the state of TIhub_bin_stats.txt.
VELANTIS_ENGINE_INTERNAL void FillSheetSlots(const RunData& run, float* settings, bool hubTurbulenceWritten);

// Value of slot 48 for the run (see above).
VELANTIS_ENGINE_INTERNAL float MainBlockSlot(const RunData& run);

}  // namespace velantis::engine::writers
