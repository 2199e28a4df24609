#include "computation/engine_library.h"

#include <dlfcn.h>

#include <system_error>

namespace velantis {

namespace {

std::string LastLoaderError() {
  const char* text = dlerror();
  return text ? std::string(text) : std::string("unknown reason");
}

template <typename Fn>
void Bind(void* handle, const char* name, Fn& target, const std::filesystem::path& file) {
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    throw EngineLibraryError("The computation engine " + file.string() +
                             " does not provide the function '" + name +
                             "'. It is not the engine of this version of Velantis. "
                             "Re-install the program.");
  }
  target = reinterpret_cast<Fn>(symbol);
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
  void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    throw EngineLibraryError("The computation engine " + absolute.string() +
                             " could not be loaded (" + LastLoaderError() +
                             "). Re-install the program.");
  }
  std::unique_ptr<EngineLibrary> library(new EngineLibrary(handle, absolute));

  int (*interface_version)() = nullptr;
  Bind(handle, "velantis2_interface_version", interface_version, absolute);
  const int found = interface_version();
  if (found != kEngineInterfaceVersion) {
    throw EngineLibraryError("The computation engine " + absolute.string() + " has interface version " +
                             std::to_string(found) + ", but this version of Velantis needs version " +
                             std::to_string(kEngineInterfaceVersion) + ". Re-install the program.");
  }
  EngineFunctions& f = library->functions_;
  Bind(handle, "vesk", f.vesk, absolute);
  Bind(handle, "belvanne", f.belvanne, absolute);
  Bind(handle, "dir_binning", f.dir_binning, absolute);
  Bind(handle, "rtwo", f.rtwo, absolute);
  Bind(handle, "loc_minmax", f.loc_minmax, absolute);
  Bind(handle, "timeunpack", f.timeunpack, absolute);
  Bind(handle, "velantis2_set_working_folder", f.set_working_folder, absolute);
  return library;
}

EngineLibrary::~EngineLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

}  // namespace velantis
