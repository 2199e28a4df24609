/*
 * Listens on a Unix stream socket for the first display number from 4100 to 4399 that can be
 * bound, and holds it without calling accept until destruction.
 */
#include "support/silent_x_display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace velantis::testing {

SilentXDisplay::SilentXDisplay() {
  for (int number = 4100; number < 4400 && display_.empty(); ++number) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    // sun_path[0] stays 0: a name in the abstract namespace, with no file behind it.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // Counts the leading zero and the name only: every byte within this length belongs to an
    // abstract name, so the full struct size would bind a different one.
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 && ::listen(fd, 64) == 0) {
      fd_ = fd;
      display_ = ":" + std::to_string(number);
    } else {
      ::close(fd);
    }
  }
}

SilentXDisplay::~SilentXDisplay() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace velantis::testing
