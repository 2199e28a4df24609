#pragma once

// The binary files that the engine leaves in the working folder, read whole into the exchange
// files' one reader (velantis2_binary_io.h); the record layouts that read them are
// velantis2_graph_records.h and velantis2_series_records.h.

#include <filesystem>
#include <string>

#include "velantis2_binary_io.h"

namespace velantis {

// The bytes of `file`, named in messages as `name` (the whole path when empty). Throws
// std::runtime_error naming the file when it cannot be read; the reader throws
// exchange::ExchangeFileError (a std::runtime_error) naming it when it ends too early.
exchange::BinaryReader ReadBinaryInput(const std::filesystem::path& file,
                                       const std::string& name = {});

}  // namespace velantis
