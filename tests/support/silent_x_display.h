#pragma once

// An X display that takes every connection and never answers, as a stopped X server or a stale
// forwarded session does: a listening socket in the abstract namespace where the X library looks
// for display ":N" first, from which nothing is ever read or written.

#include <string>

namespace velantis::testing {

class SilentXDisplay {
 public:
  // Listens on the first free display number of a range no X server of a test takes.
  SilentXDisplay();
  ~SilentXDisplay();
  SilentXDisplay(const SilentXDisplay&) = delete;
  SilentXDisplay& operator=(const SilentXDisplay&) = delete;

  // ":N" for DISPLAY; empty when no socket could be made.
  const std::string& display() const { return display_; }

 private:
  int fd_ = -1;
  std::string display_;
};

}  // namespace velantis::testing
