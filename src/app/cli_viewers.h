#pragma once

// Viewer windows for a command-line Run or Calculate Correlations: when the program was built
// with Qt, a display is present and answers (DISPLAY or WAYLAND_DISPLAY), and neither --batch nor
// --viewer-png was given, the viewers the command loads stay open in windows after it ends;
// otherwise they close right after loading, as before.

#include <memory>

namespace velantis {

class Application;

class CliViewers {
 public:
  // Installs the presenter on `app` when windows are wanted and possible.
  CliViewers(Application& app, bool batch, bool viewer_picture);
  ~CliViewers();
  CliViewers(const CliViewers&) = delete;
  CliViewers& operator=(const CliViewers&) = delete;

  // Whether the command handed over viewers whose windows are to open.
  bool HasWindows() const;
  // After the command: opens the windows of the viewers it handed over and returns when the
  // user has closed them all (at once when there are none).
  void ShowUntilClosed();

 private:
  struct Windows;
  std::unique_ptr<Windows> windows_;
};

}  // namespace velantis
