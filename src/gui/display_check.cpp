/*
 * Finds out whether a window system can be reached and, when none can, words the reason.
 * WhyTheWindowCannotOpen settles which systems Qt may start: an argument beats the environment,
 * and without either X is tried, with Wayland before it if WAYLAND_DISPLAY is set. Wayland is
 * judged by its socket, X by a real connection made in a child process, so a hanging server cannot
 * hold the caller past the time limit. The first display found gives an empty text; otherwise the
 * causes are joined into one message.
 */
#include "gui/display_check.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/process/isolated_call.h"

#ifdef VELANTIS_X_DISPLAY_CHECK
#include <xcb/xcb.h>
#endif

namespace velantis::gui {

namespace {

// An unset variable and an empty one both give "", so callers need only test empty().
std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The value Qt takes for its option `option` ("-platform"; "--platform" too), or "" without one.
std::string QtOption(int argc, char** argv, const char* option) {
  std::string value;
  // The bound leaves room for a value, so an option standing last is ignored. A later occurrence
  // wins: "-platform xcb -platform offscreen" gives "offscreen".
  for (int i = 1; i + 1 < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr || arg[0] != '-') continue;
    if (arg[1] == '-') ++arg;
    if (std::strcmp(arg, option) == 0) value = argv[++i];
  }
  return value;
}

}  // namespace

XDisplayAnswer AskXDisplay(const std::string& name) {
  if (name.empty()) return XDisplayAnswer::NotNamed;
#ifdef VELANTIS_X_DISPLAY_CHECK
  IsolatedCallLimits limits;
  // The child's own alarm comes a second after this limit (6 against 5), so a silent server runs
  // into the limit first and is reported as timed out.
  limits.seconds = kXDisplayAnswerSeconds;
  try {
    const std::string answer = RunIsolated(
        [&name] {
          // Left alone (this program ended meanwhile), the child still ends at the time limit.
          ::alarm(unsigned(kXDisplayAnswerSeconds + 1));
          xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
          // xcb_connect returns a connection object even when it fails, so the error is asked for
          // separately and the object is released either way.
          const bool answers = xcb_connection_has_error(connection) == 0;
          xcb_disconnect(connection);
          return std::string(answers ? "yes" : "no");
        },
        limits);
    return answer == "yes" ? XDisplayAnswer::Answers : XDisplayAnswer::Refused;
  } catch (const IsolatedFailure& failure) {
    // A child that fails for any reason but time counts as a refusal.
    return failure.timed_out() ? XDisplayAnswer::Silent : XDisplayAnswer::Refused;
  }
#else
  // Without the X check built in, a display that has a name is taken to answer.
  return XDisplayAnswer::Answers;
#endif
}

std::string XDisplayCause(XDisplayAnswer answer, const std::string& name) {
  const std::string display = "The display \"" + name + "\" that DISPLAY names ";
  switch (answer) {
    case XDisplayAnswer::Answers:
      return "";
    case XDisplayAnswer::NotNamed:
      return "DISPLAY names no display";
    case XDisplayAnswer::Refused:
      return display + "does not answer";
    case XDisplayAnswer::Silent:
      return display + "did not answer within " + std::to_string(kXDisplayAnswerSeconds) + " seconds";
  }
  return "";
}

bool WaylandDisplayPresent() {
  const std::string name = EnvironmentText("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  // "wayland-0" with XDG_RUNTIME_DIR=/run/user/1000 gives /run/user/1000/wayland-0.
  const std::filesystem::path socket = name.front() == '/'
                                           ? std::filesystem::path(name)
                                           : std::filesystem::path(EnvironmentText("XDG_RUNTIME_DIR")) / name;
  std::error_code ec;
  // With the error code, a missing or unreadable path gives false instead of an exception.
  return std::filesystem::is_socket(socket, ec);
}

std::string WhyTheWindowCannotOpen(int argc, char** argv) {
  // The window systems Qt may start, as the argument or the environment names them ("xcb",
  // "wayland;xcb", "offscreen", with a plugin's options after a colon); without either, the one
  // whose display is there.
  std::string platforms = QtOption(argc, argv, "-platform");
  if (platforms.empty()) platforms = EnvironmentText("QT_QPA_PLATFORM");
  const std::string wayland_name = EnvironmentText("WAYLAND_DISPLAY");
  bool x = platforms.empty(), wayland = platforms.empty() && !wayland_name.empty();
  // For "wayland;xcb" the entries start at 0 and 8, and the next start, 12, is past the size of 11
  // and ends the loop. An empty entry, as after the last ';' in "xcb;", is passed over.
  for (std::size_t start = 0; start <= platforms.size() && !platforms.empty();) {
    std::size_t end = platforms.find(';', start);
    if (end == std::string::npos) end = platforms.size();
    const std::string entry = platforms.substr(start, end - start);
    const std::string base = entry.substr(0, entry.find(':'));
    if (base == "xcb") {
      x = true;
    } else if (base.rfind("wayland", 0) == 0) {
      wayland = true;
    } else if (!base.empty()) {
      // Holds even after an xcb entry: "xcb;offscreen" returns "" with no display asked.
      return "";  // a window system that needs no display, or one Qt asks on its own terms
    }
    start = end + 1;
  }
  std::vector<std::string> causes;
  if (wayland) {
    // Looking for a socket is cheap, so it goes first and can spare the child process that X
    // needs.
    if (WaylandDisplayPresent()) return "";
    causes.push_back(wayland_name.empty() ? "WAYLAND_DISPLAY names no display"
                                          : "The Wayland display \"" + wayland_name +
                                                "\" that WAYLAND_DISPLAY names is not there");
  }
  if (x) {
    std::string x_name = QtOption(argc, argv, "-display");
    if (x_name.empty()) x_name = EnvironmentText("DISPLAY");
    const XDisplayAnswer answer = AskXDisplay(x_name);
    if (answer == XDisplayAnswer::Answers) return "";
    causes.push_back(XDisplayCause(answer, x_name));
  }
  std::string why;
  for (const std::string& cause : causes) why += (why.empty() ? "" : "; ") + cause;
  return why + ": the window cannot be shown. Start velantis-desktop where a display is open.";
}

}  // namespace velantis::gui
