#include "writers/binary_output.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace velantis::engine::writers {

namespace {

void PutLittleEndian(std::string& out, uint32_t bits) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFFu));
}

}  // namespace

void BinaryBuffer::PutInt32(int32_t value) { PutLittleEndian(bytes_, static_cast<uint32_t>(value)); }

void BinaryBuffer::PutSingle(float value) { PutLittleEndian(bytes_, std::bit_cast<uint32_t>(value)); }

void WriteBinaryFile(const std::filesystem::path& path, const BinaryBuffer& buffer) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Cannot create the file " + path.string());
    out.write(buffer.bytes().data(), static_cast<std::streamsize>(buffer.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error("Cannot write the file " + path.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw std::runtime_error("Cannot replace the file " + path.string() + ": " + ec.message());
  }
}

void RemoveStaleFile(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace velantis::engine::writers
