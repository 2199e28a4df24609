#pragma once

// The two folders between which the program switches around every call of the computation
// engine: the working folder, which holds every exchange file, intermediate file and picture
// (addressed by bare file name while it is the current folder), and the library folder where
// the engine library is found. Also the folder picker for data files.

#include <filesystem>
#include <optional>
#include <string>

namespace velantis {

class Ui;

class Folders {
 public:
  // The private working folder of the command that runs: a new folder "velantis-XXXXXX" of its
  // own, made in $VELANTIS_WORK_DIR when set (that folder made when missing), else in
  // $XDG_RUNTIME_DIR, $TMPDIR or /tmp. It is opened at the first use within a command (see
  // CommandWorkingFolderScope); outside a command, one folder serves the process and goes at its
  // end. A folder (the named one or the new one) that is a link, or is owned by someone else, or
  // that others may read or write, is refused; so is a $XDG_RUNTIME_DIR, $TMPDIR or /tmp that
  // others may write into without the sticky bit.
  // Throws std::runtime_error naming the folder when it cannot be made or is refused.
  static std::filesystem::path WorkingFolder();
  // TempDir: the working folder with its trailing separator.
  static std::string TempDir();
  // Opens the working folder when not yet open; false (with the reason) when it cannot be made
  // or is refused.
  static bool EnsureWorkingFolder(std::string* error = nullptr);
  // Makes `folder` (and its parents) when missing. A stop signal waits meanwhile, so that a
  // folder a stop has just removed is never made again behind it. Throws
  // std::filesystem::filesystem_error when it cannot be made.
  static void MakeFolderWhenMissing(const std::filesystem::path& folder);
  // The folder that file names without a folder (data files, series files, output files) are
  // taken from: the folder of the workbook of the command, or the working folder for a workbook
  // that was never saved. The working folder belongs to one command and goes at its end, so it
  // can neither hold the user's files nor keep what is written for the user.
  static std::filesystem::path RelativeNamesFolder(const std::string& workbook_path,
                                                   const std::filesystem::path& working_folder);
  // Empty when `folder` is a private folder of this user (a folder, not a link, owned by the
  // user, no access for group and others); else the reason, naming the folder.
  static std::string CheckPrivateFolder(const std::filesystem::path& folder);

  // Makes $VELANTIS_WORK_DIR, $XDG_RUNTIME_DIR and $TMPDIR absolute when they name a folder
  // relative to the current one: a command changes its current folder before it makes its own
  // folder there, and hands the variables on to the programs it starts. Called once at the start
  // of the program, before any other thread runs.
  static void MakeFolderVariablesAbsolute();

  // The library folder: $VELANTIS_LIBRARY_DIR, else the first of <program>/../lib/velantis,
  // <program>/../lib, the build's lib folder and the install's lib folder that holds the engine
  // library; the install's lib folder when none does.
  static std::filesystem::path LibraryFolder();
  static constexpr const char* kEngineLibraryName = "libvelantis2.so";

  // Make the library folder or the working folder the current folder. They report nothing; a
  // folder that does not exist leaves the current folder unchanged and gives false.
  static bool ChangeToAddinsFolder();
  static bool ChangeToTempFolder();

  // True when the environment variable ProgramW6432 is set and not empty; it picks installation
  // paths only, never the bitness of this process.
  static bool Is64BitWindows();

  // The folder picker for data files, opened at `initial_folder`: the folder picked, or an empty
  // text when the user cancelled.
  static std::string SelectDataFolder(Ui& ui, const std::string& initial_folder);
  static constexpr const char* kSelectDataFolderTitle =
      "Velantis: Select the Folder of the ASCII Data files";
};

// The working folder of one command, from its start to its end. While the scope lives,
// Folders::WorkingFolder() is the command's own folder (opened at its first use). At the end the
// previous current folder is restored and the folder made for the command is removed with all it
// holds, unless `keep_at_end` (developer mode) is set; a folder named by $VELANTIS_WORK_DIR is
// never removed (only the command's own folder inside it). A stop signal removes it as well.
// At its start the folders that killed commands of this user left where the command makes its
// own are removed (see command_folder_owner.h).
class CommandWorkingFolderScope {
 public:
  explicit CommandWorkingFolderScope(bool keep_at_end);
  ~CommandWorkingFolderScope();
  CommandWorkingFolderScope(const CommandWorkingFolderScope&) = delete;
  CommandWorkingFolderScope& operator=(const CommandWorkingFolderScope&) = delete;

  // The folder when it was opened by the command; empty otherwise.
  std::filesystem::path folder() const;

 private:
  bool keep_at_end_;
  CommandWorkingFolderScope* outer_;
  std::filesystem::path previous_current_;
  friend class Folders;
  std::filesystem::path folder_;
  bool made_here_ = false;
};

}  // namespace velantis
