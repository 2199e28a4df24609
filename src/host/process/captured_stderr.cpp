#include "host/process/captured_stderr.h"

#include "host/process/stop_signals.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace velantis {

CapturedStderr::CapturedStderr() {
  std::fflush(stderr);
  captured_ = ::memfd_create("velantis-library-messages", MFD_CLOEXEC);
  if (captured_ < 0) return;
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
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  SetStopMessageStream(STDERR_FILENO);
  ::close(saved_);
  saved_ = -1;
  if (pass_on) {
    char buffer[4096];
    ::lseek(captured_, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(captured_, buffer, sizeof buffer)) > 0;) {
      if (::write(STDERR_FILENO, buffer, std::size_t(n)) != n) break;
    }
  }
  ::close(captured_);
  captured_ = -1;
}

}  // namespace velantis
