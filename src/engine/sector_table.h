// Direction sectors of equal width; sector 1 is centred on north.
#pragma once

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine {

// Builds the table of n sectors the way the add-in does (limits rounded step by step to float).
VELANTIS_ENGINE_INTERNAL SectorTable BuildSectorTable(int n);

}  // namespace velantis::engine
