// Wind-speed distributions of the run per block: 0 all data, 1..12 calendar months over all
// years, 13 the average of the calendar months whose completeness reaches kMinMonthlyCompleteness %.
// Shared by 12dd.txt, 12dd-hub.txt and the production and Weibull slots of Settings.
#pragma once

#include <array>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

constexpr int kAllDataBlock = 0;
constexpr int kTwelveMonthBlock = 13;

struct SpeedDistributions {
  std::array<std::array<double, kSpeedBins + 1>, 14> share{};  // [block][bin 1..26], fractions
  std::array<double, 14> meanSpeed{};                           // m/s
  std::array<double, 14> availabilityPercent{};                 // data completeness, %
  std::array<double, 14> records{};                             // records behind the block
  std::array<WeibullFit, 14> weibull{};
  std::array<bool, 13> inTwelveMonthAverage{};                  // [1..12]
  int monthsInAverage = 0;
};

// Weibull fit method of the run: 2 moments, 1 maximum likelihood (kWeibullMethod).
VELANTIS_ENGINE_INTERNAL int WeibullMethod(const RunData& run);

// hub = true: the hub-height speeds of the records. Blocks 0..12 are fitted on the speeds
// themselves; the 12-month average on its averaged binned distribution.
VELANTIS_ENGINE_INTERNAL SpeedDistributions ComputeSpeedDistributions(const RunData& run, bool hub);

// True when the run has hub-height speeds (hub height above 0 and at least one speed).
VELANTIS_ENGINE_INTERNAL bool HasHubSpeeds(const RunData& run);

}  // namespace velantis::engine::writers
