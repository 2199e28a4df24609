#include "writers/whole_file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "velantis2_files.h"

namespace velantis::engine::writers {

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  // A leftover temporary (or a link planted in its place) is removed, never written through:
  // the temporary is made new, and rename replaces a link at the target rather than following it.
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    throw std::runtime_error("Cannot create the file " + path.string() + ": " + std::strerror(errno));
  }
  const bool written = velantis::files::WriteAll(fd, bytes);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    throw std::runtime_error("Cannot write the file " + path.string());
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    ::unlink(temporary.c_str());
    throw std::runtime_error("Cannot replace the file " + path.string() + ": " + ec.message());
  }
}

}  // namespace velantis::engine::writers
