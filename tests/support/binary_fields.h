#pragma once

// Little-endian 32-bit fields (integers and IEEE singles) of the binary exchange files, for
// tests that read a written file back or make a small input file.

#include <cstdint>
#include <string>
#include <utility>

namespace velantis::testing {

class BinaryFieldReader {
 public:
  explicit BinaryFieldReader(std::string bytes) : bytes_(std::move(bytes)) {}
  // Throws std::out_of_range when fewer than 4 bytes are left.
  int32_t Int32();
  float Single();
  size_t Remaining() const { return bytes_.size() - pos_; }
  size_t Position() const { return pos_; }

 private:
  uint32_t Next();
  std::string bytes_;
  size_t pos_ = 0;
};

class BinaryFieldWriter {
 public:
  BinaryFieldWriter& Int32(int32_t v);
  BinaryFieldWriter& Single(float v);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace velantis::testing
