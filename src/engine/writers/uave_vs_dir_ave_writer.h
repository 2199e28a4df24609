// Uave_vs_DirAve.bin: Int32 anemometer count A, Int32 vane count B, Int32 record count N, then
// blocks of (Single height, N speeds, N directions). With A = B, block k pairs anemometer k with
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
