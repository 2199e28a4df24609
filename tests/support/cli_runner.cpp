#include "test_paths.h"
#include "support/cli_runner.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace velantis::testing {

CliResult RunVelantis(const std::filesystem::path& config_dir, const std::string& arguments) {
  // Without a display: a command never opens its viewer windows in a test.
  // The neutral locale: the program follows the user's regional settings, the tests expect ".".
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_NUMERIC -u LC_TIME LANG=C.UTF-8 VELANTIS_CONFIG_DIR='" + config_dir.string() + "' '" + VELANTIS_EXECUTABLE + "' " +
                              arguments + " 2>&1 </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace velantis::testing
