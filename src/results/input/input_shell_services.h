#pragma once

// The shell services the Run's input steps use: the folder picker for data files, the 64-bit
// Windows test of installation paths, and the decimal-separator test of typed numbers.

#include <optional>
#include <string>

#include "results/run_context.h"

namespace velantis {

// The folder picker "Velantis: Select the Folder of the ASCII Data files"; nothing on Cancel.
std::optional<std::string> SelectDataFolder(const RunContext& ctx);
// True when the environment variable ProgramW6432 is set and not empty.
bool Is64BitWindows();
// True when the number in the text is written with separators that the host's decimal and
// thousands separators would misread.
bool HasWrongDecimalSeparator(const RunContext& ctx, const std::string& text);

}  // namespace velantis
