// usdv_vs_u.bin (exchange::SpeedSdvFile of velantis2_graph_records.h): per anemometer k the N
// mean speeds and the N speed SDVs. The records are those where every anemometer has both its
// speed and its SDV. Written when wind speed and its SDV are declared.
#pragma once

#include "dataset.h"
#include "engine_export.h"
#include "writers/graphsb_binary_file.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL bool HasSpeedSdvFile(const RunData& run);
VELANTIS_ENGINE_INTERNAL BinaryWriter UsdvVsUFile(const RunData& run);

}  // namespace velantis::engine::writers
