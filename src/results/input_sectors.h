#pragma once

// The Run's own direction-sector table (SectorEdges, SectorCentres, sector names) for
// SectorCount sectors.

#include "results/run_state.h"

namespace velantis {

void BuildRunSectorTable(RunState& state);

}  // namespace velantis
