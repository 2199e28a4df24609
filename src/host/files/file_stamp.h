#pragma once

// What a file on disk is at one moment: which file (device and inode), its size and the time of
// its last change. A command compares the workbook's stamp when it read the file with the stamp at
// its save: another program's save, whether it wrote into the file (`cp`) or renamed a new file
// over it (as spreadsheet programs do), changes one of them.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>

namespace velantis {

struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;

  // The stamp of the file at `path`, links followed; `exists` false when there is none.
  static FileStamp Of(const std::filesystem::path& path);
  // The stamp of an open file.
  static FileStamp OfOpenFile(int fd);

  bool operator==(const FileStamp&) const = default;
};

}  // namespace velantis
