/*
 * Passes a writer's collected bytes to WriteWholeFile and deletes results of earlier runs.
 */
#include "writers/binary_output.h"

#include <system_error>

#include "writers/whole_file_output.h"

namespace velantis::engine::writers {

void WriteBinaryFile(const std::filesystem::path& path, const BinaryWriter& file) {
  WriteWholeFile(path, file.bytes());
}

void RemoveStaleFile(const std::filesystem::path& path) {
  // The error_code overload reports filesystem errors here instead of throwing, and they are
  // dropped.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace velantis::engine::writers
