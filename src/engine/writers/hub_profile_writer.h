// Uhub_d.txt: wind speeds per direction sector at hub height and at each anemometer level, and
// per speed bin of the reference anemometer. No header; three sections read by line count:
//   1. SectorCount lines, sector 1..n at hub height;
//   2. MaxLevels x SectorCount lines, level 1's sectors, then level 2's, ...;
//   3. 26 lines, speed bin 1..26 of the reference anemometer over all directions.
// Sections 1 and 2: 1-8 sector number, 9-16 record count, 17-28 mean speed, 29-40 standard
// deviation, 41-52 minimum, 53-64 maximum (m/s). Section 3: 1-8 bin number, 9-16 record count,
// 17-28 mean reference speed, 29-40 mean hub-height speed (m/s).
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

// True when the run has two or more anemometers, the runs that get the shear files.
VELANTIS_ENGINE_INTERNAL bool HasShearProfile(const RunData& run);

VELANTIS_ENGINE_INTERNAL std::vector<std::string> HubProfileLines(const RunData& run);

}  // namespace velantis::engine::writers
