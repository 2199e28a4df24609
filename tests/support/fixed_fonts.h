#pragma once

// A font configuration for the LibreOffice conversions of the tests: only the DejaVu fonts (every
// family a sheet names is drawn with DejaVu Sans), so that pages are laid out the same whatever
// other fonts the machine has.

#include <filesystem>
#include <string>
#include <vector>

namespace velantis::testing {

// Writes `folder`/fonts.conf (its cache beside it) and returns its path.
std::filesystem::path WriteFixedFontConfig(const std::filesystem::path& folder);

// "FONTCONFIG_FILE=<the file written into folder>", for the environment of a child program.
std::string FixedFontsVariable(const std::filesystem::path& folder);

// An environment for a child program with that variable in place of any FONTCONFIG_FILE it had.
std::vector<std::string> WithFixedFonts(std::vector<std::string> environment, const std::filesystem::path& folder);

// The same as a shell prefix ("FONTCONFIG_FILE='...' ") for a command line run by std::system.
std::string FixedFontsShellPrefix(const std::filesystem::path& folder);

}  // namespace velantis::testing
