// PowerLaw.txt: per direction sector, the share of the records above 5 m/s whose power-law
// shear exponent was accepted (fitted over the anemometer heights with R2 of at least
// kShearMinimumR2). One comma-separated record per sector, sectors 1..n:
//   sector number, share (fraction of 1), records of the sector above 5 m/s.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

// Lower limit (exclusive) of the reference speeds the sector shares count, m/s.
constexpr double kPowerLawSpeedLimit = 5.0;

VELANTIS_ENGINE_INTERNAL std::vector<std::string> PowerLawLines(const RunData& run);

}  // namespace velantis::engine::writers
