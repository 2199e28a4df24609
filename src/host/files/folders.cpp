#include "host/files/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "host/files/command_folder_owner.h"
#include "host/process/stop_signals.h"
#include "host/text/terminal_text.h"
#include "host/ui/ui.h"

namespace velantis {
namespace fs = std::filesystem;

namespace {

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

namespace {

// The scope of the command that runs now (innermost), and the folder of the process outside
// any command.
CommandWorkingFolderScope*& ActiveScope() {
  static CommandWorkingFolderScope* scope = nullptr;
  return scope;
}

std::unique_ptr<CommandWorkingFolderScope>& ProcessScope() {
  static std::unique_ptr<CommandWorkingFolderScope> scope;
  return scope;
}

// The folder in which a command makes its own: $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp (the
// first of them that is a folder), with the name of what chose it.
std::pair<fs::path, std::string> RuntimeBase() {
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    if (const char* dir = Env(name)) {
      std::error_code ec;
      if (fs::is_directory(dir, ec)) return {fs::path(dir), std::string("$") + name};
    }
  }
  return {fs::path("/tmp"), std::string()};
}

// Empty when a command may make its folder in `base`; else the reason. A folder that other
// users may write into without the sticky bit lets them rename the command's folder away and put
// one of theirs in its place.
std::string CheckSharedBase(const fs::path& base, const std::string& chosen_by) {
  struct stat st {};
  if (::stat(base.c_str(), &st) != 0) {
    return "A working folder cannot be created in " + base.string() + ": " + std::strerror(errno);
  }
  const bool others_write = (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && st.st_gid != ::getegid());
  if (!others_write || (st.st_mode & S_ISVTX) != 0) return {};
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
  return "The folder " + base.string() + (chosen_by.empty() ? std::string() : " (" + chosen_by + ")") +
         " may be written by other users and has no sticky bit (mode " + mode +
         "): another user could take the place of the command's working folder there. It is not used. Set " +
         (chosen_by.empty() ? std::string("TMPDIR") : chosen_by.substr(1)) +
         " to a folder of your own, give the folder the sticky bit (chmod +t), or name a private folder in "
         "VELANTIS_WORK_DIR.";
}

// Makes a new private folder "velantis-XXXXXX" in `base`; throws naming `base` when it cannot.
fs::path MakeFolderIn(const fs::path& base) {
  std::string pattern = (base / "velantis-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("A working folder cannot be created in " + base.string() + ": " +
                             std::strerror(errno));
  }
  const fs::path folder(pattern);
  if (std::string refused = Folders::CheckPrivateFolder(folder); !refused.empty()) {
    throw std::runtime_error(refused);
  }
  // Which command the folder is of, so that a later command removes it should this one be killed.
  MarkCommandFolder(folder);
  return folder;
}

// The folder in which the commands make their folders: the one $VELANTIS_WORK_DIR names (made
// when missing, with `make_missing`; else nothing), or $XDG_RUNTIME_DIR, $TMPDIR or /tmp. Throws
// std::runtime_error naming it when it is refused. Commands started side by side with the same
// $VELANTIS_WORK_DIR never share an exchange file: each has its own folder in it.
std::optional<fs::path> CommandFoldersBase(bool make_missing) {
  if (const char* dir = Env("VELANTIS_WORK_DIR")) {
    const fs::path named(dir);
    struct stat st {};
    if (::lstat(named.c_str(), &st) != 0 && errno == ENOENT) {
      if (!make_missing) return std::nullopt;
      std::error_code ec;
      if (named.has_parent_path()) fs::create_directories(named.parent_path(), ec);
      if (::mkdir(named.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error("The working folder " + named.string() + " cannot be created: " +
                                 std::strerror(errno));
      }
    }
    if (std::string refused = Folders::CheckPrivateFolder(named); !refused.empty()) {
      throw std::runtime_error(refused);
    }
    return named;
  }
  const auto [base, chosen_by] = RuntimeBase();
  if (std::string refused = CheckSharedBase(base, chosen_by); !refused.empty()) throw std::runtime_error(refused);
  return base;
}

// Makes the folder of a command; throws std::runtime_error naming it when refused.
fs::path OpenFolder() { return MakeFolderIn(*CommandFoldersBase(/*make_missing=*/true)); }

CommandWorkingFolderScope& CurrentScope() {
  if (CommandWorkingFolderScope* scope = ActiveScope()) return *scope;
  std::unique_ptr<CommandWorkingFolderScope>& process = ProcessScope();
  if (!process) {
    process = std::make_unique<CommandWorkingFolderScope>(false);
    ActiveScope() = nullptr;  // the process's folder serves only outside commands
  }
  return *process;
}

}  // namespace

fs::path Folders::RelativeNamesFolder(const std::string& workbook_path, const fs::path& working_folder) {
  if (workbook_path.empty()) return working_folder;
  std::error_code ec;
  const fs::path book = fs::absolute(workbook_path, ec);
  if (ec || !book.has_parent_path()) return working_folder;
  return book.parent_path();
}

std::string Folders::CheckPrivateFolder(const fs::path& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    return "The working folder " + folder.string() + " cannot be used: " + std::strerror(errno);
  }
  if (S_ISLNK(st.st_mode)) return "The working folder " + folder.string() + " is a link; it is not used.";
  if (!S_ISDIR(st.st_mode)) return "The working folder " + folder.string() + " is not a folder.";
  if (st.st_uid != ::geteuid()) {
    return "The working folder " + folder.string() + " belongs to another user; it is not used.";
  }
  if ((st.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    return "The working folder " + folder.string() + " is open to other users (mode " + mode +
           "); it is not used. Make it private (chmod 700) or name another one.";
  }
  return {};
}

fs::path Folders::WorkingFolder() {
  CommandWorkingFolderScope& scope = CurrentScope();
  if (scope.folder_.empty()) {
    // A stop waits until the new folder is registered: it never finds the folder unregistered.
    StopSignalHold hold;
    scope.folder_ = OpenFolder();
    scope.made_here_ = true;
    // A command stopped by a signal takes its folder with it (developers keep theirs).
    if (!scope.keep_at_end_) RemoveOnStopSignal(scope.folder_, /*folder=*/true);
  }
  return scope.folder_;
}

void Folders::MakeFolderWhenMissing(const fs::path& folder) {
  StopSignalHold hold;
  fs::create_directories(folder);
}

std::string Folders::TempDir() {
  std::string dir = WorkingFolder().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool Folders::EnsureWorkingFolder(std::string* error) {
  try {
    WorkingFolder();
    return true;
  } catch (const std::exception& e) {
    if (error != nullptr) *error = e.what();
    return false;
  }
}

CommandWorkingFolderScope::CommandWorkingFolderScope(bool keep_at_end)
    : keep_at_end_(keep_at_end), outer_(nullptr) {
  std::error_code ec;
  previous_current_ = fs::current_path(ec);
  outer_ = ActiveScope();
  ActiveScope() = this;
  NoteWorkbookSavedBeforeStop(false);
  // The folders that killed commands of this user left where this command would make its own go
  // first. A place that is refused is left alone: the command says so when it needs its folder.
  if (outer_ == nullptr) {
    try {
      if (std::optional<fs::path> base = CommandFoldersBase(/*make_missing=*/false)) RemoveFoldersOfEndedCommands(*base);
    } catch (const std::exception&) {
    }
  }
}

CommandWorkingFolderScope::~CommandWorkingFolderScope() {
  if (ActiveScope() == this) ActiveScope() = outer_;
  std::error_code ec;
  if (!previous_current_.empty()) fs::current_path(previous_current_, ec);
  if (folder_.empty() || !made_here_) return;
  StopSignalHold hold;  // a stop in between would leave the folder unregistered and not yet removed
  ForgetOnStopSignal(folder_);
  if (keep_at_end_) {
    UnmarkCommandFolder(folder_);  // kept for the developer: no later command removes it
    std::cerr << "velantis: the working folder " << VisibleControls(folder_.string(), LineLayout::Shown) << " is kept (developer mode)\n";
    return;
  }
  fs::remove_all(folder_, ec);  // links inside are removed, never followed
}

fs::path CommandWorkingFolderScope::folder() const { return folder_; }

fs::path Folders::LibraryFolder() {
  if (const char* dir = Env("VELANTIS_LIBRARY_DIR")) return fs::path(dir);
  std::vector<fs::path> candidates;
  if (std::optional<fs::path> program = ProgramFolder()) {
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

void Folders::MakeFolderVariablesAbsolute() {
  for (const char* name : {"VELANTIS_WORK_DIR", "XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = Env(name);
    if (value == nullptr || fs::path(value).is_absolute()) continue;
    std::error_code ec;
    const fs::path absolute = fs::absolute(value, ec);
    if (!ec) ::setenv(name, absolute.lexically_normal().c_str(), 1);
  }
}

bool Folders::ChangeToAddinsFolder() { return ChangeTo(LibraryFolder()); }

bool Folders::ChangeToTempFolder() {
  std::string refused;
  return EnsureWorkingFolder(&refused) && ChangeTo(WorkingFolder());
}

bool Folders::Is64BitWindows() { return Env("ProgramW6432") != nullptr; }

std::string Folders::SelectDataFolder(Ui& ui, const std::string& initial_folder) {
  std::optional<std::string> picked = ui.ChooseFolder(kSelectDataFolderTitle, initial_folder);
  return picked.value_or("");
}

}  // namespace velantis
