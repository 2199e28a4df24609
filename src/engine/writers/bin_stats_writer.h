// U_bin_stats.txt, TI_bin_stats.txt and TIhub_bin_stats.txt: statistics per direction sector
// and speed bin. n x 26 sector-major lines, 26 per-bin lines, n per-sector lines; fields
// 1-10 and 11-20 two statistics, 21-30 the record count.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

// The sector-and-bin lines and the per-sector lines take the records that have a direction
// sector; the per-bin lines ("all directions together") take every record of the bin, with or
// without a direction, so that the bin counts add up to the run's records in the bins.

// Wind speed: mean and standard deviation (m/s) and the count of the records.
VELANTIS_ENGINE_INTERNAL std::vector<std::string> SpeedBinStatsLines(const RunData& run);

// Turbulence intensity in percent: mean, standard deviation and count of the records above the
// calm speed. The per-sector lines take the bins from 5 m/s up, the range the TI sheet shows.
// hub = true: the intensity at hub height (the speed SDV taken as height-independent, divided
// by the hub-height speed), binned by the hub-height speed.
VELANTIS_ENGINE_INTERNAL std::vector<std::string> TurbulenceBinStatsLines(const RunData& run, bool hub);

// True when the run has the speed SDV and hub-height speeds, so TIhub_bin_stats.txt is written.
VELANTIS_ENGINE_INTERNAL bool HasHubTurbulence(const RunData& run);

// True when the run has turbulence intensities of the reference anemometer.
VELANTIS_ENGINE_INTERNAL bool HasTurbulence(const RunData& run);

}  // namespace velantis::engine::writers
