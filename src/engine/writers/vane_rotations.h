// Largest numbers of successive wind-vane rotations (cable twist) of the reference vane.
// The direction is unwrapped from record to record (each change taken as the shorter way,
// -180..180 degrees); a gap of more than one hour between records ends the chain. A run of
// clockwise rotations (W-N-E, rising angle) is the rise of the unwrapped angle above its
// lowest earlier value in the chain, counted in whole turns; counter-clockwise the fall below
// its highest earlier value.
#pragma once

#include "engine_export.h"

#include <cstdint>
#include <vector>

namespace velantis::engine::writers {

struct VaneRotations {
  int clockwise = 0;         // whole turns
  int counterClockwise = 0;  // whole turns (a positive count)
};

VELANTIS_ENGINE_INTERNAL VaneRotations CountVaneRotations(const std::vector<int32_t>& times, const std::vector<float>& directions);

}  // namespace velantis::engine::writers
