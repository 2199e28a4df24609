// The correlation series file of a Run: when the add-in names one (kCorrelationSeriesAsked = 1), vesk writes
// the reference anemometer's speed, the reference vane's direction and, when measured, the
// reference SDV and gust of every valid record, in the binary form that belvanne reads.
#pragma once

#include <filesystem>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::correlation {

// Writes the file named in vesk.ini (relative names from the working folder) when slot 21 is 1
// and a name is given; does nothing otherwise. Throws std::runtime_error naming the file.
VELANTIS_ENGINE_INTERNAL void WriteRunCorrelationSeries(const RunData& run, const std::filesystem::path& folder);

}  // namespace velantis::engine::correlation
