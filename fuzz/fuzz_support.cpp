/*
 * Gives fuzz targets real files on disk, in a folder named after the process id so that fuzzers
 * running side by side do not overwrite each other's input.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <fstream>

namespace velantis::fuzz {

const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("velantis-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

std::filesystem::path WriteScratchFile(const std::string& name, std::string_view bytes) {
  std::filesystem::path p = ScratchFolder() / name;
  // A name used again is truncated first, so no tail of a longer earlier input remains.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

MsgAnswer SilentUi::ShowMessage(const MessageBox& box) {
  ++messages;
  return DefaultAnswer(box);
}

}  // namespace velantis::fuzz
