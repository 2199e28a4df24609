#pragma once

// The presence check of the computation engine, run near the start of the commands that call it.

#include <filesystem>

namespace velantis {

class Ui;

// Looks for the engine library file in `library_folder`; when it is missing shows
// "A critical file is missing (<folder>/libvelantis2.so). Re-install the program" titled
// "Velantis: Critical error". The caller goes on in either case. Returns whether it was found.
bool CheckLibraryPresent(Ui& ui, const std::filesystem::path& library_folder);

}  // namespace velantis
