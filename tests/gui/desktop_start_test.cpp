// The desktop started where no window can open: no display named, one that refuses the
// connection, one that takes it and never answers. It says why and ends with exit status 1, in
// a few seconds, never with an abort or a wait for good.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/silent_x_display.h"
#include "support/temp_folder.h"
#include "test_paths.h"

namespace velantis::testing {
namespace {

namespace fs = std::filesystem;

struct DesktopResult {
  int exit_code = -1;  // 128 + N for a signal (137: killed at the time limit)
  std::string output;  // standard output and error together
};

// Starts the built desktop with only `display` set of the variables that choose a window system.
DesktopResult StartDesktop(const std::string& display, const fs::path& config_dir) {
  const fs::path desktop = fs::path(VELANTIS_EXECUTABLE).parent_path() / "velantis-desktop";
  std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u QT_LOGGING_RULES "
      "-u QT_DEBUG_PLUGINS VELANTIS_CONFIG_DIR='" + config_dir.string() + "'";
  if (!display.empty()) command += " DISPLAY='" + display + "'";
  command += " timeout -s KILL 120 '" + desktop.string() + "' 2>&1 </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  DesktopResult r;
  if (pipe == nullptr) return r;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) r.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  return r;
}

TEST(DesktopStart, WithoutADisplayThatAnswersItSaysSoAndEndsWithAFailure) {
  const SilentXDisplay silent;
  ASSERT_FALSE(silent.display().empty()) << "no listening socket could be made";
  struct Case {
    const char* what;
    std::string display;
    std::string message;
  };
  const Case cases[] = {
      {"no display named", "", "velantis: DISPLAY names no display: the window cannot be shown."},
      {"a display nobody listens on", ":4093",
       "velantis: The display \":4093\" that DISPLAY names does not answer: the window cannot be shown."},
      {"a display that never answers", silent.display(),
       "velantis: The display \"" + silent.display() +
           "\" that DISPLAY names did not answer within 5 seconds: the window cannot be shown."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder config;
    const DesktopResult r = StartDesktop(c.display, config.path());
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace velantis::testing
