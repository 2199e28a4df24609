#pragma once

// The engine library file looked at before it is loaded. Loading maps the file into memory, and
// a file cut short (a broken copy, a full disk during an installation) ends the program with a
// bus error when the loader touches a part that is not there. The check reads the file's headers
// instead: a shared library of this machine's kind, every part the loader maps inside the file,
// and the version function among its exported symbols.

#include <filesystem>
#include <string>

namespace velantis {

// Empty when `file` looks like a loadable engine library; else the reason, a sentence naming the
// file (without the advice to re-install).
std::string CheckEngineLibraryFile(const std::filesystem::path& file);

}  // namespace velantis
