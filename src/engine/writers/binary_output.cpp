#include "writers/binary_output.h"

#include <bit>
#include <system_error>

#include "writers/whole_file_output.h"

namespace velantis::engine::writers {

namespace {

void PutLittleEndian(std::string& out, uint32_t bits) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFFu));
}

}  // namespace

void BinaryBuffer::PutInt32(int32_t value) { PutLittleEndian(bytes_, static_cast<uint32_t>(value)); }

void BinaryBuffer::PutSingle(float value) { PutLittleEndian(bytes_, std::bit_cast<uint32_t>(value)); }

void WriteBinaryFile(const std::filesystem::path& path, const BinaryBuffer& buffer) {
  WriteWholeFile(path, buffer.bytes());
}

void RemoveStaleFile(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace velantis::engine::writers
