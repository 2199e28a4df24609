#include "host/workbook_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace velantis {

namespace fs = std::filesystem;

WorkbookLock::~WorkbookLock() { Release(); }

fs::path WorkbookLock::LockFileOf(const fs::path& workbook) {
  return workbook.parent_path() / ("." + workbook.filename().string() + ".lock");
}

std::string WorkbookLock::Acquire(const fs::path& workbook, std::chrono::milliseconds wait) {
  Release();
  const fs::path lock_file = LockFileOf(workbook);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      // A folder that takes no new file cannot take the saved workbook either; the command
      // finds that out itself and says so.
      if (errno == EACCES || errno == EROFS || errno == EPERM) return {};
      return "The workbook \"" + workbook.string() + "\" cannot be locked for this command (" +
             lock_file.string() + ": " + std::strerror(errno) + ").";
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The lock counts only when the file is still the one named beside the workbook (a holder
      // that finished removes it; another command may have made a new one since).
      struct stat held {};
      struct stat named {};
      if (::fstat(fd, &held) == 0 && ::lstat(lock_file.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
          held.st_dev == named.st_dev) {
        fd_ = fd;
        lock_file_ = lock_file;
        return {};
      }
      ::close(fd);
      continue;
    }
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK && error != EINTR) {
      return "The workbook \"" + workbook.string() + "\" cannot be locked for this command: " + std::strerror(error);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return "The workbook \"" + workbook.string() +
             "\" is in use by another Velantis command. Try again when that command has finished.";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void WorkbookLock::Release() {
  if (fd_ < 0) return;
  ::unlink(lock_file_.c_str());
  ::close(fd_);
  fd_ = -1;
  lock_file_.clear();
}

}  // namespace velantis
