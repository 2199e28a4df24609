// dirsdv_vs_dir.bin (exchange::DirectionSdvFile of velantis2_graph_records.h): N speeds of the
// reference anemometer, N direction SDVs of the reference vane, then per vane k its N directions
// and N direction SDVs (control signal A, instrument k). The records are those
// with a reference speed and, for every vane, a direction and a direction SDV. Written when
// control signal A carries the direction SDV.
#pragma once

#include "dataset.h"
#include "engine_export.h"
#include "writers/graphsb_binary_file.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL BinaryWriter DirSdvVsDirFile(const RunData& run);

}  // namespace velantis::engine::writers
