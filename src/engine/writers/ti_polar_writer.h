// TI_polar.bin: turbulence intensity per direction bin, for the polar turbulence graphs.
// Blocks of exchange::TiPolarBlock (velantis2_graph_records.h), no file header; value is the
// mean TI (fraction), sd its SD (ratio blocks: the mean TI of the reference). A bin without
// records holds 0.
// n = kPolarTiBins (2 x SectorCount when not set); bin i spans [(i-1) 360/n, i 360/n).
// Sequence:
//   1. five blocks of the reference anemometer, one per speed range 4-8, 8-12, 12-16, 16-20
//      and 20-25 m/s (lower limit included): value = mean TI (fraction);
//   2. with two or more anemometers, one block per SDV instrument k (paired with anemometer
//      k) in the TI band kTiBandLow..kTiBandHigh of its own speed: value = mean TI;
//   3. with two or more anemometers, one ratio block per SDV instrument j other than the
//      reference SDV instrument: value = mean TI of j / mean TI of the reference over the
//      records where both are valid and the reference speed lies in the TI band.
// Written when the wind-speed SDV is declared.
#pragma once

#include <filesystem>

#include "dataset.h"
#include "engine_export.h"
#include "writers/binary_output.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL BinaryWriter TiPolarBytes(const RunData& run);

// Writes TI_polar.bin into `folder` when the run has a speed SDV, else removes an old one.
VELANTIS_ENGINE_INTERNAL void WriteTiPolarFile(const RunData& run, const std::filesystem::path& folder);

}  // namespace velantis::engine::writers
