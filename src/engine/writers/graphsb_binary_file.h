// Binary result files of the graph pictures: 4-byte little-endian integers and singles without
// gaps, collected in memory and written whole through a temporary file, so that a reader never
// sees half a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine_export.h"

namespace velantis::engine::writers {

class VELANTIS_ENGINE_INTERNAL BinaryFile {
 public:
  void Int(int32_t value);
  void Single(float value);
  void Singles(const std::vector<float>& values);
  void Ints(const std::vector<int32_t>& values);
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

// Writes the bytes into `path` through a temporary file in the same folder that replaces the
// target only when complete. Throws std::runtime_error naming the file on failure.
VELANTIS_ENGINE_INTERNAL void WriteBinaryFile(const std::filesystem::path& path, const BinaryFile& file);

// The value of a series for a binary file: a missing value (NaN) becomes -999, the mark the
// graph pictures leave out.
inline float GraphValue(float value) { return value == value ? value : -999.0f; }

}  // namespace velantis::engine::writers
