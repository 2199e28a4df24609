#pragma once

// The computation engine as the add-in sees it: a shared library, opened at run time from the
// library folder, whose functions are bound by name. A missing library, a library that is not
// ours or one of another interface version gives an EngineLibraryError with a message for the
// user; the command that wanted it ends there.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "velantis2.h"

namespace velantis {

// File name of the engine library in the library folder.
inline constexpr const char* kEngineLibraryFileName = "libvelantis2.so";
// Interface version of velantis2.h that this build of the add-in was written against.
inline constexpr int kEngineInterfaceVersion = 1;

class EngineLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The functions of the engine, with the exact types of velantis2.h; a function the library does
// not export is null (the caller that needs it asks for it with Require).
struct EngineFunctions {
  decltype(&::vesk) vesk = nullptr;
  decltype(&::belvanne) belvanne = nullptr;
  decltype(&::dir_binning) dir_binning = nullptr;
  decltype(&::rtwo) rtwo = nullptr;
  decltype(&::loc_minmax) loc_minmax = nullptr;
  decltype(&::timeunpack) timeunpack = nullptr;
  decltype(&::velantis2_set_working_folder) set_working_folder = nullptr;
};

class EngineLibrary {
 public:
  // Opens `file` (an absolute path; no search path is consulted), checks its interface version
  // and binds every function it exports. The library is first loaded and asked its version in a
  // child process (once per process and file): a library that crashes there, or hangs, is an
  // EngineLibraryError naming the file, never the end of the program.
  static std::unique_ptr<EngineLibrary> Open(const std::filesystem::path& file);
  // Opens the engine library of `library_folder`.
  static std::unique_ptr<EngineLibrary> OpenInFolder(const std::filesystem::path& library_folder);

  // Throws EngineLibraryError naming the function when the library does not export it
  // ("vesk", "belvanne", "dir_binning", "rtwo", "loc_minmax", "timeunpack",
  // "velantis2_set_working_folder").
  void Require(const std::string& function_name) const;

  ~EngineLibrary();
  EngineLibrary(const EngineLibrary&) = delete;
  EngineLibrary& operator=(const EngineLibrary&) = delete;

  const EngineFunctions& functions() const { return functions_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  EngineLibrary(void* handle, std::filesystem::path file) : handle_(handle), file_(std::move(file)) {}
  void* handle_;
  std::filesystem::path file_;
  EngineFunctions functions_;
};

}  // namespace velantis
