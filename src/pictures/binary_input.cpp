/*
 * Reads a whole file into memory and hands the bytes to a reader that carries the display name, so
 * later messages can name the file.
 */
#include "pictures/binary_input.h"

#include <optional>
#include <stdexcept>

#include "host/files/file_bytes.h"

namespace velantis {

exchange::BinaryReader ReadBinaryInput(const std::filesystem::path& file, const std::string& name) {
  const std::string shown = name.empty() ? file.string() : name;
  std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes) throw std::runtime_error("The file " + shown + " could not be opened.");
  return exchange::BinaryReader(std::move(*bytes), shown);
}

}  // namespace velantis
