// ws1.bin: the power-law shear exponent of each record against its reference wind speed.
// No header; one record (Single speed m/s, Single alpha) per record with an accepted exponent.
// Written with two or more anemometers.
// Records: exchange::PointList of velantis2_graph_records.h.
#pragma once

#include <filesystem>

#include "dataset.h"
#include "engine_export.h"
#include "writers/binary_output.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL BinaryWriter ShearSpeedBytes(const RunData& run);

// Writes ws1.bin into `folder` with two or more anemometers, else removes an old one.
VELANTIS_ENGINE_INTERNAL void WriteShearSpeedFile(const RunData& run, const std::filesystem::path& folder);

}  // namespace velantis::engine::writers
