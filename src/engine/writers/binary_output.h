// Binary result files of the engine: the fields of the exchange files' one writer
// (velantis2_binary_io.h), written whole.
#pragma once

#include <filesystem>

#include "engine_export.h"
#include "velantis2_binary_io.h"

namespace velantis::engine::writers {

using exchange::BinaryWriter;

// Writes the bytes into `path` through a temporary file in the same folder that replaces the
// target only when complete, so that a reader never sees half a file. Throws std::runtime_error
// naming the file on failure.
VELANTIS_ENGINE_INTERNAL void WriteBinaryFile(const std::filesystem::path& path, const BinaryWriter& file);

// Removes a file of an earlier run that this run does not write; a missing file is no error.
VELANTIS_ENGINE_INTERNAL void RemoveStaleFile(const std::filesystem::path& path);

}  // namespace velantis::engine::writers
