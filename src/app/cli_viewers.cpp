#include "app/cli_viewers.h"

#include <cstdlib>

#include "host/model/application.h"

#ifdef VELANTIS_CLI_VIEWER_WINDOWS
#include "gui/deferred_viewer_windows.h"
#endif

namespace velantis {

namespace {

bool DisplayPresent() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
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
