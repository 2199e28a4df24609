// Uave_vs_DirAve.bin (exchange::SpeedDirectionFile of velantis2_graph_records.h): blocks of
// (height, N speeds, N directions). With as many vanes as anemometers, block k pairs anemometer k with
// vane k over the records where every anemometer and every vane has a value; otherwise one
// block pairs the reference anemometer with the reference vane over their common records.
// Written when wind speed and direction are declared.
#pragma once

#include "dataset.h"
#include "engine_export.h"
#include "writers/graphsb_binary_file.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL bool HasSpeedDirectionFile(const RunData& run);
VELANTIS_ENGINE_INTERNAL BinaryWriter UaveVsDirAveFile(const RunData& run);

}  // namespace velantis::engine::writers
