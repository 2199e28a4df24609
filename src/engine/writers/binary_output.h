// Binary result files of the engine: little-endian 32-bit integers and IEEE singles without
// separators or padding, built in memory and written whole.
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine_export.h"

namespace velantis::engine::writers {

// The bytes of one binary file, appended field by field.
class VELANTIS_ENGINE_INTERNAL BinaryBuffer {
 public:
  void PutInt32(int32_t value) { PutBits(static_cast<uint32_t>(value)); }
  void PutSingle(float value) { PutBits(std::bit_cast<uint32_t>(value)); }
  void PutSingle(double value) { PutSingle(static_cast<float>(value)); }
  const std::string& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  void PutBits(uint32_t bits) {
    const char bytes[4] = {static_cast<char>(bits & 0xFFu), static_cast<char>((bits >> 8) & 0xFFu),
                           static_cast<char>((bits >> 16) & 0xFFu), static_cast<char>(bits >> 24)};
    bytes_.append(bytes, 4);
  }
  std::string bytes_;
};

// Writes the bytes into `path` through a temporary file in the same folder that replaces the
// target only when complete. Throws std::runtime_error naming the file on failure.
VELANTIS_ENGINE_INTERNAL void WriteBinaryFile(const std::filesystem::path& path, const BinaryBuffer& buffer);

// Removes a file of an earlier run that this run does not write; a missing file is no error.
VELANTIS_ENGINE_INTERNAL void RemoveStaleFile(const std::filesystem::path& path);

}  // namespace velantis::engine::writers
