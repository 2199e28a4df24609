// TowerShadow.bin: the records for the tower-shadow check, one per record whose reference
// speed is above 4 m/s and whose reference direction is valid, in time order. A record is
// 12 + 8 N bytes (N anemometers), little-endian:
//   Single direction of the reference vane (degrees); Int32 packed time; Single reference
//   speed; N Singles: speed of anemometer j / reference speed; N Singles: speed of anemometer
//   j. A missing speed gives NaN in both places.
// Written when two or more anemometers and a vane are declared; else an old file is removed.
// Records: exchange::TowerShadowRecords of velantis2_graph_records.h.
#pragma once

#include <filesystem>

#include "dataset.h"
#include "engine_export.h"
#include "writers/binary_output.h"

namespace velantis::engine::writers {

inline constexpr float kTowerShadowMinimumSpeed = 4.0f;

VELANTIS_ENGINE_INTERNAL bool HasTowerShadowFile(const RunData& run);
VELANTIS_ENGINE_INTERNAL BinaryWriter TowerShadowBytes(const RunData& run);
VELANTIS_ENGINE_INTERNAL void WriteTowerShadowFile(const RunData& run, const std::filesystem::path& folder);

}  // namespace velantis::engine::writers
