/*
 * Converts 32-bit integers and floats to and from bytes, lowest byte first whatever the host's
 * byte order; floats pass through the integer routines with their bits unchanged.
 */
#include "support/binary_fields.h"

#include <bit>
#include <stdexcept>

namespace velantis::testing {

uint32_t BinaryFieldReader::Next() {
  if (Remaining() < 4) throw std::out_of_range("binary field beyond the end of the bytes");
  uint32_t v = 0;
  // Without the unsigned char cast, a byte of 0x80 or more could be sign-extended and overwrite
  // the higher bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
  pos_ += 4;
  return v;
}

int32_t BinaryFieldReader::Int32() { return static_cast<int32_t>(Next()); }

float BinaryFieldReader::Single() { return std::bit_cast<float>(Next()); }

BinaryFieldWriter& BinaryFieldWriter::Int32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
  return *this;
}

BinaryFieldWriter& BinaryFieldWriter::Single(float v) { return Int32(std::bit_cast<int32_t>(v)); }

}  // namespace velantis::testing
