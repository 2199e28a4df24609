/*
 * Works out the working and library folders from the environment and the place of the running
 * program, and moves the process between them. Nothing is kept between calls, so a changed
 * variable or a newly installed library counts from the next call on. The current folder belongs
 * to the whole process, so a switch is seen by every thread. ChangeToTempFolder does not create
 * its folder: where that may be missing, EnsureWorkingFolder has to run first.
 */
#include "host/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "host/ui.h"

namespace velantis {
namespace fs = std::filesystem;

namespace {

// A variable set to an empty text counts as unset, so the fallbacks apply and no empty path comes
// out.
const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

std::optional<fs::path> ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe.parent_path();
}

bool ChangeTo(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  fs::current_path(folder, ec);
  return !ec;
}

}  // namespace

fs::path Folders::WorkingFolder() {
  if (const char* dir = Env("VELANTIS_WORK_DIR")) return fs::path(dir);
  const char* tmp = Env("TMPDIR");
  return fs::path(tmp != nullptr ? tmp : "/tmp") / "Velantis";
}

std::string Folders::TempDir() {
  std::string dir = WorkingFolder().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool Folders::EnsureWorkingFolder(std::string* error) {
  std::error_code ec;
  const fs::path folder = WorkingFolder();
  fs::create_directories(folder, ec);
  // create_directories also returns false for a folder that already exists, so the error code is
  // tested and not the result.
  if (ec || !fs::is_directory(folder)) {
    if (error != nullptr) {
      *error = "The working folder " + folder.string() + " cannot be created: " +
               (ec ? ec.message() : std::string("a file of that name is in the way"));
    }
    return false;
  }
  return true;
}

fs::path Folders::LibraryFolder() {
  if (const char* dir = Env("VELANTIS_LIBRARY_DIR")) return fs::path(dir);
  std::vector<fs::path> candidates;
  if (std::optional<fs::path> program = ProgramFolder()) {
    // For a program in /opt/v/bin the first two candidates become /opt/v/lib/velantis and
    // /opt/v/lib once lexically_normal has folded the "..".
    candidates.push_back(*program / ".." / "lib" / "velantis");
    candidates.push_back(*program / ".." / "lib");
  }
  candidates.emplace_back(VELANTIS_BUILD_LIBRARY_DIR);
  candidates.emplace_back(VELANTIS_INSTALL_LIBRARY_DIR);
  for (const fs::path& candidate : candidates) {
    std::error_code ec;
    if (fs::exists(candidate / kEngineLibraryName, ec)) return candidate.lexically_normal();
  }
  return fs::path(VELANTIS_INSTALL_LIBRARY_DIR);
}

bool Folders::ChangeToAddinsFolder() { return ChangeTo(LibraryFolder()); }

bool Folders::ChangeToTempFolder() { return ChangeTo(WorkingFolder()); }

bool Folders::Is64BitWindows() { return Env("ProgramW6432") != nullptr; }

std::string Folders::SelectDataFolder(Ui& ui, const std::string& initial_folder) {
  std::optional<std::string> picked = ui.ChooseFolder(kSelectDataFolderTitle, initial_folder);
  return picked.value_or("");
}

}  // namespace velantis
