/*
 * Reads the engine's text results line by line and turns a missing file or an early end into an
 * exception, so callers need not test the lines they get.
 */
#include "sheets/time_library_files.h"

#include "host/model/host_error.h"
#include "results/run_state.h"

namespace velantis {

std::filesystem::path TimeWorkingFile(const RunInputs& run, const std::string& name) {
  return run.TempDir.empty() ? std::filesystem::path(name)
                             : std::filesystem::path(run.TempDir) / name;
}

TimeResultFile::TimeResultFile(std::filesystem::path path) : path_(std::move(path)), in_(path_) {
  if (!in_) throw HostError("File not found: " + path_.string());
}

std::string TimeResultFile::NextLine() {
  std::string line;
  if (!std::getline(in_, line)) {
    throw HostError("Input past end of file: " + path_.string() + " ends after line " +
                    std::to_string(lines_read_) + ".");
  }
  ++lines_read_;
  // A file with CRLF line ends can leave the carriage return at the end of the line.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void TimeResultFile::CloseAndMaybeErase(bool erase) {
  in_.close();
  if (erase) {
    // With an error code, a failed delete does not throw and is ignored.
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
}

}  // namespace velantis
