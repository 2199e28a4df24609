// Reads vesk.ini, the run settings file the add-in writes before calling vesk.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine {

// Parses the text of vesk.ini. Returns an empty string on success, else what is wrong
// (with the line number) for the log.
VELANTIS_ENGINE_INTERNAL std::string ParseRunConfig(std::string_view text, RunConfig& config);

// Reads and parses the file; a missing file is an error too.
std::string ReadRunConfig(const std::filesystem::path& file, RunConfig& config);

// Splits one sequential write record into its items: quoted texts lose their quotes, numbers
// stay as written; a trailing comma gives no extra item.
VELANTIS_ENGINE_INTERNAL std::vector<std::string_view> SplitWriteRecord(std::string_view line);

}  // namespace velantis::engine
