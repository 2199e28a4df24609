// monthly_days_for_crane_works.txt: 12 comma-separated records, January to December:
//   1 month number, 2 suitable days of a full month, 3 suitable days counted, 4 days with data,
//   5 years that had days with data in the month (> 0 shows the month).
// A day is suitable when its working window 07:00-17:00 (records stamped 07:00 to 16:59) is
// covered by data (at least 80 % of its time steps) and every speed in it is below Beaufort
// force 4 (5.5 m/s) at hub height, or at the reference anemometer when the run has no hub
// height. Item 2 scales the suitable share of the days with data to the month's calendar days.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

constexpr double kCraneSpeedLimit = 5.5;  // lower bound of Beaufort force 4, m/s
constexpr int kCraneFirstHour = 7;
constexpr int kCraneLastHour = 17;         // exclusive
constexpr double kCraneMinimumCoverage = 0.8;

VELANTIS_ENGINE_INTERNAL std::vector<std::string> CraneDaysLines(const RunData& run);

}  // namespace velantis::engine::writers
