// Whole-file writes of the engine's result files: a file is either replaced complete or left as
// it was, never half-written.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine_export.h"

namespace velantis::engine::writers {

// Writes `bytes` into `path` through a temporary file in the same folder that replaces the
// target only when complete. Throws std::runtime_error naming the file on failure.
VELANTIS_ENGINE_INTERNAL void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velantis::engine::writers
