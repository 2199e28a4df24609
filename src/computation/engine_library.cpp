#include "computation/engine_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <charconv>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>

#include "computation/engine_file_check.h"
#include "host/process/isolated_call.h"

namespace velantis {

namespace {

std::string LastLoaderError() {
  const char* text = dlerror();
  return text ? std::string(text) : std::string("unknown reason");
}

EngineLibraryError MissingFunction(const std::filesystem::path& file, const std::string& name) {
  return EngineLibraryError("The computation engine " + file.string() + " does not provide the function '" +
                            name + "'. It is not the engine of this version of Velantis. "
                            "Re-install the program.");
}

// The function of that name, or null when the library does not export it.
template <typename Fn>
void Bind(void* handle, const char* name, Fn& target) {
  dlerror();
  target = reinterpret_cast<Fn>(dlsym(handle, name));
}

// What the probe of a library file found, kept for the file as it was (device, inode, size,
// time of change): a library is probed once per process, however often a command opens it.
using FileIdentity = std::tuple<dev_t, ino_t, off_t, long long, long long>;

std::mutex& ProbeMutex() {
  static std::mutex m;
  return m;
}

std::map<FileIdentity, int>& ProbedVersions() {
  static std::map<FileIdentity, int> versions;
  return versions;
}

constexpr const char* kNoVersionFunction = "no version function";

// Loads the library in a child process and asks its interface version there: a library whose
// loading or version function crashes or hangs ends the child, not the program. Throws
// EngineLibraryError naming the file; the version otherwise.
int ProbeInterfaceVersion(const std::filesystem::path& file) {
  struct stat st {};
  const bool known = ::stat(file.c_str(), &st) == 0;
  const FileIdentity identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  std::lock_guard<std::mutex> lock(ProbeMutex());
  if (known) {
    if (auto it = ProbedVersions().find(identity); it != ProbedVersions().end()) return it->second;
  }
  // The child shares the program's address space as it was at the fork, so no limit is put on
  // it (a limit below what the program already holds would fail the loading itself); a library
  // that hangs or takes memory without end is stopped by the time limit.
  IsolatedCallLimits limits;
  limits.seconds = 60;
  limits.memory_bytes = 0;
  std::string answer;
  try {
    answer = RunIsolated(
        [&file]() -> std::string {
          void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
          if (handle == nullptr) throw EngineLibraryError(LastLoaderError());
          int (*interface_version)() = nullptr;
          Bind(handle, "velantis2_interface_version", interface_version);
          if (interface_version == nullptr) return kNoVersionFunction;
          return std::to_string(interface_version());
        },
        limits);
  } catch (const IsolatedFailure& e) {
    if (e.thrown_by_work()) {
      throw EngineLibraryError("The computation engine " + file.string() + " could not be loaded (" + e.what() +
                               "). Re-install the program.");
    }
    throw EngineLibraryError("The computation engine " + file.string() +
                             " failed when it was loaded and asked for its version: " + e.what() +
                             ". It is damaged or not the engine of this version of Velantis. Re-install the program.");
  }
  if (answer == kNoVersionFunction) throw MissingFunction(file, "velantis2_interface_version");
  int version = 0;
  const auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), version);
  if (ec != std::errc() || end != answer.data() + answer.size()) {
    throw EngineLibraryError("The computation engine " + file.string() +
                             " gave no readable interface version. Re-install the program.");
  }
  if (known) ProbedVersions()[identity] = version;
  return version;
}

}  // namespace

std::unique_ptr<EngineLibrary> EngineLibrary::OpenInFolder(const std::filesystem::path& library_folder) {
  return Open(library_folder / kEngineLibraryFileName);
}

std::unique_ptr<EngineLibrary> EngineLibrary::Open(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    throw EngineLibraryError("The computation engine " + file.string() +
                             " was not found. Re-install the program.");
  }
  // An absolute path keeps the loader from searching anywhere else for the file.
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  // A damaged file would bring the program down inside the loader: it is looked at first.
  if (std::string damaged = CheckEngineLibraryFile(absolute); !damaged.empty()) {
    throw EngineLibraryError(damaged + " Re-install the program.");
  }
  // Loading runs the library's own start-up code, and the version function is the first of its
  // functions called: both are tried in a child process first, where a crash is a message.
  const int found = ProbeInterfaceVersion(absolute);
  if (found != kEngineInterfaceVersion) {
    throw EngineLibraryError("The computation engine " + absolute.string() + " has interface version " +
                             std::to_string(found) + ", but this version of Velantis needs version " +
                             std::to_string(kEngineInterfaceVersion) + ". Re-install the program.");
  }
  void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    throw EngineLibraryError("The computation engine " + absolute.string() +
                             " could not be loaded (" + LastLoaderError() +
                             "). Re-install the program.");
  }
  std::unique_ptr<EngineLibrary> library(new EngineLibrary(handle, absolute));
  EngineFunctions& f = library->functions_;
  Bind(handle, "vesk", f.vesk);
  Bind(handle, "belvanne", f.belvanne);
  Bind(handle, "dir_binning", f.dir_binning);
  Bind(handle, "rtwo", f.rtwo);
  Bind(handle, "loc_minmax", f.loc_minmax);
  Bind(handle, "timeunpack", f.timeunpack);
  Bind(handle, "velantis2_set_working_folder", f.set_working_folder);
  return library;
}

void EngineLibrary::Require(const std::string& name) const {
  const EngineFunctions& f = functions_;
  const bool present = name == "vesk"                           ? f.vesk != nullptr
                       : name == "belvanne"                     ? f.belvanne != nullptr
                       : name == "dir_binning"                  ? f.dir_binning != nullptr
                       : name == "rtwo"                         ? f.rtwo != nullptr
                       : name == "loc_minmax"                   ? f.loc_minmax != nullptr
                       : name == "timeunpack"                   ? f.timeunpack != nullptr
                       : name == "velantis2_set_working_folder" ? f.set_working_folder != nullptr
                                                                : false;
  if (!present) throw MissingFunction(file_, name);
}

EngineLibrary::~EngineLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

}  // namespace velantis
