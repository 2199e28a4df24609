/*
 * Swaps the standard error descriptor for an in-memory file while the object lives, then restores
 * it and either replays the held text or discards it. The destructor and Drop share End, where a
 * saved_ of -1 means there is no capture to end, so a destructor that follows Drop does nothing.
 */
#include "host/process/captured_stderr.h"

#include "host/process/stop_signals.h"
#include "host/text/terminal_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace velantis {

CapturedStderr::CapturedStderr() {
  std::fflush(stderr);
  captured_ = ::memfd_create("velantis-library-messages", MFD_CLOEXEC);
  if (captured_ < 0) return;
  // Asking for a number from 3 up keeps the copy off the three standard descriptors.
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_ < 0 || ::dup2(captured_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    ::close(captured_);
    saved_ = captured_ = -1;
    return;
  }
  // A stop meanwhile says so on the stream the user sees.
  SetStopMessageStream(saved_);
}

CapturedStderr::~CapturedStderr() { End(true); }

void CapturedStderr::Drop() { End(false); }

void CapturedStderr::End(bool pass_on) {
  if (saved_ < 0) return;
  // Text still buffered in stdio has to reach the memory file before the descriptor is switched
  // back.
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  SetStopMessageStream(STDERR_FILENO);
  ::close(saved_);
  saved_ = -1;
  if (pass_on) {
    // The library's lines may quote the workbook's names: their control characters are shown.
    std::string held;
    char buffer[4096];
    ::lseek(captured_, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(captured_, buffer, sizeof buffer)) > 0;) held.append(buffer, std::size_t(n));
    const std::string shown = VisibleControls(held);
    for (std::size_t done = 0; done < shown.size();) {
      const ssize_t n = ::write(STDERR_FILENO, shown.data() + done, shown.size() - done);
      if (n <= 0) break;
      done += std::size_t(n);
    }
  }
  ::close(captured_);
  captured_ = -1;
}

}  // namespace velantis
