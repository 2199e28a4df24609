#include "app/cli_viewers.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include "host/model/application.h"
#include "host/text/terminal_text.h"

#ifdef VELANTIS_CLI_VIEWER_WINDOWS
#include "gui/deferred_viewer_windows.h"
#include "gui/display_check.h"
#endif

namespace velantis {

#ifdef VELANTIS_CLI_VIEWER_WINDOWS
namespace {

// A display that answers: a Wayland display whose socket is there, or the X display that DISPLAY
// names answering within the time limit. One that does not answer would stop or hold the program
// in the window system's library, after the command; it is named, and the command goes on without
// windows.
bool DisplayPresent() {
  if (gui::WaylandDisplayPresent()) return true;
  const char* named = std::getenv("DISPLAY");
  const std::string x = named != nullptr ? named : "";
  if (x.empty()) return false;
  const gui::XDisplayAnswer answer = gui::AskXDisplay(x);
  if (answer == gui::XDisplayAnswer::Answers) return true;
  std::cerr << "velantis: " << gui::XDisplayCause(answer, VisibleControls(x, LineLayout::Shown)) << ": the viewers are not kept open in windows. "
            << "Start the command where that display is open, or give --batch." << std::endl;
  return false;
}

}  // namespace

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
  (void)app, (void)batch, (void)viewer_picture;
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
