#include "app/cli_viewers.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "host/model/application.h"
#include "host/text/terminal_text.h"

#ifdef VELANTIS_CLI_VIEWER_WINDOWS
#include "gui/deferred_viewer_windows.h"
#endif
#ifdef VELANTIS_CLI_X_DISPLAY_CHECK
#include <xcb/xcb.h>
#endif

namespace velantis {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// True when the X display that DISPLAY names takes a connection: one that does not would stop
// the program in the window system's library, with that library's own lines, after the command.
bool XDisplayAnswers() {
#ifdef VELANTIS_CLI_X_DISPLAY_CHECK
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
#else
  return true;
#endif
}

// A Wayland display whose socket is there (a name relative to XDG_RUNTIME_DIR, or a path).
bool WaylandDisplayPresent() {
  const std::string name = Variable("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  const std::filesystem::path socket =
      name.front() == '/' ? std::filesystem::path(name) : std::filesystem::path(Variable("XDG_RUNTIME_DIR")) / name;
  std::error_code ec;
  return std::filesystem::is_socket(socket, ec);
}

bool DisplayPresent() {
  if (WaylandDisplayPresent()) return true;
  const std::string x = Variable("DISPLAY");
  if (x.empty()) return false;
  if (XDisplayAnswers()) return true;
  std::cerr << "velantis: The display \"" << VisibleControls(x, LineLayout::Shown) << "\" that DISPLAY names does not answer: the viewers are not "
            << "kept open in windows. Start the command where that display is open, or give --batch." << std::endl;
  return false;
}

}  // namespace

#ifdef VELANTIS_CLI_VIEWER_WINDOWS
struct CliViewers::Windows {
  gui::DeferredViewerWindows presenter;
};
#else
struct CliViewers::Windows {};
#endif

CliViewers::CliViewers(Application& app, bool batch, bool viewer_picture) {
#ifdef VELANTIS_CLI_VIEWER_WINDOWS
  if (batch || viewer_picture || !DisplayPresent()) return;
  windows_ = std::make_unique<Windows>();
  app.viewer_presenter = &windows_->presenter;
#else
  (void)app, (void)batch, (void)viewer_picture, (void)DisplayPresent;
#endif
}

CliViewers::~CliViewers() = default;

bool CliViewers::HasWindows() const {
#ifdef VELANTIS_CLI_VIEWER_WINDOWS
  return windows_ != nullptr && !windows_->presenter.empty();
#else
  return false;
#endif
}

void CliViewers::ShowUntilClosed() {
#ifdef VELANTIS_CLI_VIEWER_WINDOWS
  if (windows_ != nullptr) windows_->presenter.ShowUntilClosed();
#endif
}

}  // namespace velantis
