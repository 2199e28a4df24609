#pragma once

// A fresh folder under the system's temporary folder for one test, removed with everything in it
// when the object goes away.

#include <filesystem>
#include <string>

namespace velantis::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes a file (bytes exactly as given) and returns its path.
  std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) const;
  // The bytes of a file; empty when it cannot be read.
  static std::string ReadFile(const std::filesystem::path& file);

 private:
  std::filesystem::path path_;
};

// Why another user cannot reach `folder` (a folder above it that others may not enter, as a
// private temporary folder of mode 0700 is); empty when they can.
std::string WhyOthersCannotReach(const std::filesystem::path& folder);

}  // namespace velantis::testing
