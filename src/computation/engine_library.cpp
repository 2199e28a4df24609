#include "computation/engine_library.h"

#include <dlfcn.h>

#include <system_error>

#include "computation/engine_file_check.h"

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
  void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    throw EngineLibraryError("The computation engine " + absolute.string() +
                             " could not be loaded (" + LastLoaderError() +
                             "). Re-install the program.");
  }
  std::unique_ptr<EngineLibrary> library(new EngineLibrary(handle, absolute));

  int (*interface_version)() = nullptr;
  Bind(handle, "velantis2_interface_version", interface_version);
  if (interface_version == nullptr) throw MissingFunction(absolute, "velantis2_interface_version");
  const int found = interface_version();
  if (found != kEngineInterfaceVersion) {
    throw EngineLibraryError("The computation engine " + absolute.string() + " has interface version " +
                             std::to_string(found) + ", but this version of Velantis needs version " +
                             std::to_string(kEngineInterfaceVersion) + ". Re-install the program.");
  }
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
