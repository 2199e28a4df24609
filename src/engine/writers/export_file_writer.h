// The export file of a Run: when the add-in names one (the second output file of vesk.ini,
// Input!U37), vesk writes the run's checked records into it as a tab-separated text: one line
// per record in time order, the date and time, then the reference instrument of each measured
// quantity. The form is given in docs/engine-files.md ("Export file").
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

// The lines of the export file (without line ends).
VELANTIS_ENGINE_INTERNAL std::vector<std::string> ExportFileLines(const RunData& run);

// Writes the file named in vesk.ini (a relative name from the working folder) when a name is
// given; does nothing otherwise. Throws std::runtime_error naming the file.
VELANTIS_ENGINE_INTERNAL void WriteExportFile(const RunData& run, const std::filesystem::path& folder);

}  // namespace velantis::engine::writers
