#pragma once

// The velantis program started as a user starts it, for the command-line tests.

#include <filesystem>
#include <string>

namespace velantis::testing {

struct CliResult {
  int exit_code;       // -1 when the program did not exit normally
  std::string output;  // standard output and error together
};

// Runs the built velantis program with `arguments` (quoted as the shell needs them), its
// settings kept in `config_dir`, with no input and no display.
CliResult RunVelantis(const std::filesystem::path& config_dir, const std::string& arguments);

}  // namespace velantis::testing
