// 12dd.txt and 12dd-hub.txt: the wind-speed distributions per speed bin for all data, the
// 12-month average and each calendar month (fractions of 1 in 9-character fields at columns
// 5-13, 14-22, ... 122-130), then the rows of mean speed, Weibull k, Weibull C and data
// availability in percent (lines 30-33). 12dd.txt goes on with one section per calendar month:
// three header lines and 27 lines of six-character counts per sector and all directions
// (columns 5-10, 11-16, ...), the 26 speed bins and the totals.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"
#include "writers/speed_distributions.h"

namespace velantis::engine::writers {

// The first 33 lines (header, 26 bin lines, 2 spacer lines, 4 summary lines).
VELANTIS_ENGINE_INTERNAL std::vector<std::string> DistributionSummaryLines(const SpeedDistributions& distributions, const char* title);

// The whole 12dd.txt: the summary of the reference-height distributions and the 12 month
// sections of counts per sector and bin.
VELANTIS_ENGINE_INTERNAL std::vector<std::string> MonthlyDistributionLines(const RunData& run, const SpeedDistributions& distributions);

}  // namespace velantis::engine::writers
