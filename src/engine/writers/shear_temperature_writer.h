// WShearPerTemp.bin and ws_temp.bin: the shear exponent against the air temperature per
// direction sector, for the records whose reference speed lies in kShearStatsSpeedLow..kShearStatsSpeedHigh (both
// limits included) and that have an accepted exponent, a temperature of the reference
// temperature sensor and a direction sector.
//   WShearPerTemp.bin: Single bin width (2 °C), Single lower edge of the first bin,
//     Single kShearStatsSpeedLow, Single kShearStatsSpeedHigh, Int32 records used; Int32 n; n Single bin
//     centres; then per sector s = 1..SectorCount: n Int32 counts, n Single mean alpha,
//     n Single SD of alpha (population; 0 for an empty bin). The bins run from the coldest
//     to the warmest temperature used, lower edges on multiples of 2 °C; n = 0 without
//     records.
//   ws_temp.bin: SectorCount records in ascending sector order: Int32 s, Int32 m, then m pairs
//     (Single temperature °C, Single alpha).
// Written with two or more anemometers and declared speed, direction and temperature.
// Records: exchange::ShearTemperatureTable and exchange::ShearTemperaturePoints of
// velantis2_graph_records.h.
#pragma once

#include <filesystem>

#include "dataset.h"
#include "engine_export.h"
#include "writers/binary_output.h"

namespace velantis::engine::writers {

struct ShearTemperatureFiles {
  BinaryWriter perTemperature;  // WShearPerTemp.bin
  BinaryWriter pairs;           // ws_temp.bin
};

VELANTIS_ENGINE_INTERNAL ShearTemperatureFiles ShearTemperatureBytes(const RunData& run);

VELANTIS_ENGINE_INTERNAL void WriteShearTemperatureFiles(const RunData& run, const std::filesystem::path& folder);

}  // namespace velantis::engine::writers
