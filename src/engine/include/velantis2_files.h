// Files of the working folder, created without following links. The engine and the add-in both
// write into the command's working folder; a name that is a symbolic link there (planted by
// someone else, or left from elsewhere) makes the write fail instead of writing through it.
#ifndef VELANTIS2_FILES_H
#define VELANTIS2_FILES_H

#ifdef __cplusplus

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

namespace velantis::files {

// Opens `path` for writing (truncated, or appended to), creating it (mode 0666 less the umask) when missing.
// A symbolic link as the last part of the path is refused (errno ELOOP). -1 on failure.
inline int OpenForWriteNoFollow(const std::filesystem::path& path, bool append = false) {
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes all of `bytes` to `fd`; false on a write error.
inline bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= std::size_t(n);
  }
  return true;
}

// Writes (or appends) `bytes` to `path` without following a link; false when the file cannot be
// created or written.
inline bool WriteFileNoFollow(const std::filesystem::path& path, std::string_view bytes, bool append = false) {
  const int fd = OpenForWriteNoFollow(path, append);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes);
  const bool closed = ::close(fd) == 0;
  return written && closed;
}

}  // namespace velantis::files

#endif  // __cplusplus
#endif  // VELANTIS2_FILES_H
