#pragma once

// The engine's result files that the time-pattern builders read from the working folder.

#include <filesystem>
#include <fstream>
#include <string>

namespace velantis {

struct RunInputs;

// The file of that name in the run's working folder (the current folder when none is set).
std::filesystem::path TimeWorkingFile(const RunInputs& run, const std::string& name);

// A result file opened for reading, line by line; each line without its line end. Throws
// HostError naming the file when it cannot be opened, and when a line past its end is asked for.
class TimeResultFile {
 public:
  explicit TimeResultFile(std::filesystem::path path);
  std::string NextLine();
  // Closes the file and deletes it when `erase` is set.
  void CloseAndMaybeErase(bool erase);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::ifstream in_;
  int lines_read_ = 0;
};

}  // namespace velantis
