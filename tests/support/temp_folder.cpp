/*
 * Makes a uniquely named folder, writes and reads whole files in binary mode, and climbs a path's
 * parents to find one that other users may not enter.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velantis::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velantis-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, which holds the real folder
  // name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder from " + pattern);
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // With an error code a failed removal is ignored instead of throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::WriteFile(const std::string& name,
                                            const std::string& bytes) const {
  const std::filesystem::path file = path_ / name;
  // A name such as "a/b.txt" gets its folder "a" first; the stream would not create it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  return file;
}

std::string TempFolder::ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace velantis::testing

namespace velantis::testing {

std::string WhyOthersCannotReach(const std::filesystem::path& target) {
  for (std::filesystem::path folder = target.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    std::error_code ec;
    const std::filesystem::perms p = std::filesystem::status(folder, ec).permissions();
    if (!ec && (p & std::filesystem::perms::others_exec) == std::filesystem::perms::none) {
      return "the folder " + folder.string() + " is private (others may not enter it), so another user cannot reach the test's files";
    }
    // The root's parent path is the root itself, so without this stop the loop would never end for
    // an absolute path.
    if (folder == folder.root_path()) break;
  }
  return "";
}

}  // namespace velantis::testing
