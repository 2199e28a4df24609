// Velantis.tsv: every measured channel of the run against its record times, for the
// time-series viewer. Little-endian, no padding:
//   7 Int32 header: 1 (layout), N records, channel count, QuantityCount, MaxLevels,
//     time step in seconds, 0;
//   QuantityCount Int32: the quantity of record slot 1..QuantityCount;
//   QuantityCount Int32: the instrument count of that slot;
//   InstrumentCount(1) Singles: the anemometer heights;
//   N Int32 packed record times (seconds since 2000-01-01, as timeunpack reads them);
//   one block of N Singles per channel: quantities 1..14 in order, within each its
//     instruments 1..InstrumentCount(q); a missing or rejected value is NaN (a gap);
//   1 Int32 trailer: N again.
// N is the number of records of the store, which the run reports as RecordCount.
#pragma once

#include <filesystem>

#include "dataset.h"
#include "engine_export.h"
#include "writers/binary_output.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL BinaryWriter SeriesFileBytes(const RunData& run);

// Writes Velantis.tsv into `folder` (every run).
VELANTIS_ENGINE_INTERNAL void WriteSeriesFile(const RunData& run, const std::filesystem::path& folder);

}  // namespace velantis::engine::writers
