// AnemCalibr.bin and VaneCalibr.bin: every instrument of a quantity record by record, for the
// comparison graphs of each instrument against the reference instrument.
//   AnemCalibr.bin: Int32 main sector (kMainSector, 0 = none), then one record of
//     InstrumentCount(1) Singles (speed of anemometer 1..n) per record of the main sector
//     whose reference speed is above the calm speed (kCalmSpeed) and whose anemometers all
//     have a value. Written with two or more anemometers.
//   VaneCalibr.bin: no header; one record of InstrumentCount(2) Singles (direction of vane
//     1..n) per record whose reference speed is above 4 m/s and whose vanes all have a value.
//     Written with two or more anemometers and two or more vanes.
// Records: exchange::InstrumentRecords of velantis2_graph_records.h.
#pragma once

#include <filesystem>

#include "dataset.h"
#include "engine_export.h"
#include "writers/binary_output.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL BinaryWriter AnemometerComparisonBytes(const RunData& run);
VELANTIS_ENGINE_INTERNAL BinaryWriter VaneComparisonBytes(const RunData& run);

// Writes both files into `folder` under their conditions; removes an old file otherwise.
VELANTIS_ENGINE_INTERNAL void WriteInstrumentComparisonFiles(const RunData& run, const std::filesystem::path& folder);

}  // namespace velantis::engine::writers
