/*
 * Builds the image of a binary result file in memory, four bytes per number with nothing between
 * them, and hands it to the file writer in one call.
 */
#include "writers/graphsb_binary_file.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "writers/whole_file_output.h"

namespace velantis::engine::writers {

// Append copies each number's memory as it stands, so the machine's byte order becomes the file's.
static_assert(std::endian::native == std::endian::little, "the result files are little-endian");

namespace {

template <typename T>
void Append(std::vector<unsigned char>& bytes, T value) {
  // A double or 64-bit integer fails to compile here instead of shifting every later value.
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
  const auto& bytes = file.bytes();
  WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace velantis::engine::writers
