// InclAngleVsDir.txt: flow inclination angle per inclination sensor, speed bin and direction
// sector (layout: graphsb_sector_bin_table.h). Written when speed, direction and flow
// inclination are declared.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL bool HasInclinationFiles(const RunData& run);
VELANTIS_ENGINE_INTERNAL std::vector<std::string> InclAngleVsDirLines(const RunData& run);

}  // namespace velantis::engine::writers
