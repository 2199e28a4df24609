// TurbHigh.txt: turbulence intensity at each anemometer height, from each anemometer's own
// speed and speed SDV (instrument i of both), over the records whose speed at that height lies
// in the reference band kTiBandLow..kTiBandHigh. One block of n + 2 lines per anemometer:
//   line 1 a heading; line 2 all directions; line 2 + s direction sector s (reference vane).
// Value lines: 1-3 sector number (0 for all directions), 4-12 record count, 13-20 mean TI,
// 21-28 standard deviation, 29-36 minimum, 37-44 maximum, all in percent.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

// True when the run has two or more anemometers and a speed SDV, so TurbHigh.txt is written.
VELANTIS_ENGINE_INTERNAL bool HasTurbulencePerHeight(const RunData& run);

VELANTIS_ENGINE_INTERNAL std::vector<std::string> TurbHighLines(const RunData& run);

}  // namespace velantis::engine::writers
