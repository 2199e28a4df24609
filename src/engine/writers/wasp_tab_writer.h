// Wasp.tab and Wasp-hh.tab: the observed wind climate in the WAsP TAB format.
//   line 1  description
//   line 2  latitude, longitude (not known to the run: 0) and height above ground, m
//   line 3  number of sectors, speed factor 1, direction offset 0 (sector 1 centred on north)
//   line 4  frequency of each sector, percent (sums to 100)
//   then one line per speed bin: upper bin limit (m/s) and, per sector, the per-mille share of
//   the sector's records in that bin (each sector column sums to 1000).
// 26 bins of the run's bin width: 30 lines in all.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

// hub = false: the reference anemometer's speeds at its height; true: the hub-height speeds.
VELANTIS_ENGINE_INTERNAL std::vector<std::string> WaspTabLines(const RunData& run, bool hub);

}  // namespace velantis::engine::writers
