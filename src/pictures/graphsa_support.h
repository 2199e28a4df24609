#pragma once

// What the turbulence, shear and instrument-comparison graph methods share: reading the
// engine's little-endian binary files, the numbers in graph texts, the common steps of a polar
// and an x-y picture, and the deletion of input files under the erase option.

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/vb_number.h"

namespace velantis {

struct GraphForm;
class GraphModel;
class PolarGraph;
class XyGraph;

// The whole content of a binary input file of the working folder, read field by field.
class BinaryInput {
 public:
  // Reads the file; throws std::runtime_error naming it when it cannot be opened.
  explicit BinaryInput(const std::filesystem::path& file);
  // Throws std::runtime_error naming the file when fewer than 4 bytes are left.
  int32_t Long();
  float Single();
  // Skips n 4-byte fields.
  void Skip(std::size_t fields);
  // Whole 4-byte fields left.
  std::size_t FieldsLeft() const { return (bytes_.size() - pos_) / 4; }

 private:
  uint32_t Next();
  std::filesystem::path file_;
  std::string bytes_;
  std::size_t pos_ = 0;
};

// The smallest multiple of 10^-decimals that is not below the value (taken at its nearest form of
// six more decimals, so that 1.2 held as a single stays 1.2): an axis limit that covers it.
double RoundUpTo(double value, int decimals);




}  // namespace velantis
