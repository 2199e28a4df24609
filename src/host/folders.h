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
  // The working folder: $VELANTIS_WORK_DIR, else $TMPDIR (or /tmp) followed by "Velantis".
  static std::filesystem::path WorkingFolder();
  // TempDir: the working folder with its trailing separator ("/tmp/Velantis/").
  static std::string TempDir();
  // Creates the working folder when missing; false (with the reason) when it cannot be made.
  static bool EnsureWorkingFolder(std::string* error = nullptr);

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

}  // namespace velantis
