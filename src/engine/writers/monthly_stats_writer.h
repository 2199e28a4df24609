// 12months_stat.txt: one line per calendar month, January first, statistics of that month's
// values over the years of the data period (months of a year without data are left out):
//   4-13     data test: the month's records over all years (the reader uses the line when > 0)
//   14-21    mean speed, the years weighted by the month's data completeness
//   22-29, 30-37, 38-45  SD (population), minimum and maximum of the yearly monthly means
//   46-59    production of the month (kWh), weighted like the speed; each year's value is the
//            mean energy per time step times the time steps of the whole calendar month
//   60-73, 74-87, 88-101 SD, minimum and maximum of those productions
//   107-114  hub-height mean speed, weighted like the speed
//   115-122  simple average of the monthly mean speeds
//   123-136  simple average of the monthly productions
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"
#include "writers/sheet_data.h"

namespace velantis::engine::writers {

// Statistics of one calendar month over the years (weights: the months' completeness).
struct CalendarMonthStats {
  double records = 0;
  RunningStats weightedSpeed, weightedHub, weightedProduction;
  RunningStats speeds, productions;  // the yearly values, unweighted
};

// [1..12]; element 0 is unused.
VELANTIS_ENGINE_INTERNAL std::array<CalendarMonthStats, 13> ComputeCalendarMonthStats(const RunData& run);

VELANTIS_ENGINE_INTERNAL std::vector<std::string> MonthlyStatsLines(const RunData& run);

}  // namespace velantis::engine::writers
