#include "writers/graphsb_binary_file.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace velantis::engine::writers {

static_assert(std::endian::native == std::endian::little, "the result files are little-endian");

namespace {

template <typename T>
void Append(std::vector<unsigned char>& bytes, T value) {
  static_assert(sizeof(T) == 4);
  unsigned char raw[4];
  std::memcpy(raw, &value, 4);
  bytes.insert(bytes.end(), raw, raw + 4);
}

}  // namespace

void BinaryFile::Int(int32_t value) { Append(bytes_, value); }
void BinaryFile::Single(float value) { Append(bytes_, value); }
void BinaryFile::Singles(const std::vector<float>& values) {
  for (float v : values) Append(bytes_, v);
}
void BinaryFile::Ints(const std::vector<int32_t>& values) {
  for (int32_t v : values) Append(bytes_, v);
}

void WriteBinaryFile(const std::filesystem::path& path, const BinaryFile& file) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Cannot create the file " + path.string());
    const auto& bytes = file.bytes();
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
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
    throw std::runtime_error("Cannot replace the file " + path.string());
  }
}

}  // namespace velantis::engine::writers
