#pragma once

// The Run's own direction-sector table (SectorEdges, SectorCentres, sector names) for
// SectorCount sectors, and the 64-sector limits and centres of the polar tables.

#include "results/engine_results.h"
#include "results/run_inputs.h"

namespace velantis {

void BuildRunSectorTable(DirectionSectorTable& table);

// PolarSectorEdges (1..65) and PolarSectorCentres (1..64) of the 64-sector table.
void FillPolarSectorTable(EngineResults& results);

}  // namespace velantis
