/*
 * Looks for a regular file of the engine's name without opening it, so whether that file can be
 * loaded and has the right version is left to EngineLibrary::Open.
 */
#include "computation/library_check.h"

#include <system_error>

#include "computation/engine_library.h"
#include "host/ui/ui.h"

namespace velantis {

bool CheckLibraryPresent(Ui& ui, const std::filesystem::path& library_folder) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(library_folder / kEngineLibraryFileName, ec)) return true;
  ui.Message("A critical file is missing (" + (library_folder / kEngineLibraryFileName).string() +
                 "). Re-install the program",
             "Velantis: Critical error", MsgIcon::Critical, MsgButtons::Ok);
  return false;
}

}  // namespace velantis
