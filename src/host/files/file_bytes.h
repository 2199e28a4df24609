#pragma once

// A whole file read into memory in one go (its size asked first), for the pictures and the
// engine's result files the commands read back.

#include <filesystem>
#include <optional>
#include <string>

namespace velantis {

// The file's bytes; nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);

}  // namespace velantis
