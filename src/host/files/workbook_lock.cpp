#include "host/files/workbook_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

#include "host/process/stop_signals.h"
#include "host/ui/ui.h"

namespace velantis {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kLockFileMode = 0644;

std::string CannotLock(const fs::path& workbook, const fs::path& lock_file, int error) {
  std::string text = "The workbook \"" + workbook.string() + "\" cannot be locked for this command: the lock file " +
                     lock_file.string() + " cannot be opened (" + std::strerror(error) + ").";
  if (error == EACCES || error == EPERM) {
    text += " It may have been left by another user; when no Velantis command is working on the workbook, remove it.";
  } else if (error == ELOOP) {
    text += " It is a link; remove it.";
  } else if (error == EROFS) {
    text += " The folder is read-only, so the workbook could not be saved there either.";
  }
  return text;
}

}  // namespace

WorkbookLock::~WorkbookLock() { Release(); }

fs::path WorkbookLock::RealFileOf(const fs::path& workbook) {
  std::error_code ec;
  fs::path real = fs::canonical(workbook, ec);
  if (ec) real = fs::absolute(workbook, ec);
  return ec ? workbook : real;
}

fs::path WorkbookLock::LockFileOf(const fs::path& workbook) {
  const fs::path real = RealFileOf(workbook);
  return real.parent_path() / ("." + real.filename().string() + ".lock");
}

fs::path WorkbookLock::OfficeLockFileOf(const fs::path& workbook, std::string* holder) {
  const fs::path real = RealFileOf(workbook);
  const fs::path lock_file = real.parent_path() / (".~lock." + real.filename().string() + "#");
  struct stat st {};
  if (::lstat(lock_file.c_str(), &st) != 0) return {};
  if (holder != nullptr) {
    // "full name,host,user,time,profile": the first field names who holds it.
    holder->clear();
    std::ifstream in(lock_file, std::ios::binary);
    std::string line;
    if (S_ISREG(st.st_mode) && std::getline(in, line)) {
      const std::string name = line.substr(0, line.find(','));
      const std::size_t cut = std::min<std::size_t>(name.size(), 80);
      *holder = name.substr(0, cut);
    }
  }
  return lock_file;
}

std::string WorkbookLock::Acquire(const fs::path& workbook, std::chrono::milliseconds wait) {
  Release();
  const fs::path lock_file = LockFileOf(workbook);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // A stop waits until a lock file this attempt makes is registered for removal.
    StopSignalHold hold;
    // Read access is all a lock needs, so a lock file made by another user can be opened too.
    int fd = -1;
    do {
      fd = ::open(lock_file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFileMode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return CannotLock(workbook, lock_file, errno);
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      return CannotLock(workbook, lock_file, EINVAL);
    }
    // The creator's umask may have taken read access from the others: give it back.
    if (held.st_uid == ::geteuid() && (held.st_mode & 07777) != kLockFileMode) ::fchmod(fd, kLockFileMode);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The lock counts only when the file is still the one named beside the workbook (a holder
      // that finished removes it; another command may have made a new one since).
      struct stat named {};
      if (::lstat(lock_file.c_str(), &named) == 0 && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
        fd_ = fd;
        lock_file_ = lock_file;
        RemoveOnStopSignal(lock_file_, /*folder=*/false);
        return {};
      }
      ::close(fd);
      continue;
    }
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK && error != EINTR) {
      return "The workbook \"" + workbook.string() + "\" cannot be locked for this command (" + lock_file.string() +
             ": " + std::strerror(error) + ").";
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return "The workbook \"" + workbook.string() +
             "\" is in use by another Velantis command. Try again when that command has finished.";
    }
    hold.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool MayWorkBesideOffice(Ui& ui, const fs::path& workbook) {
  std::string holder;
  const fs::path office_lock = WorkbookLock::OfficeLockFileOf(workbook, &holder);
  if (office_lock.empty()) return true;
  const std::string by = holder.empty() ? std::string() : " by " + holder;
  const MsgAnswer answer = ui.Message(
      "The workbook \"" + workbook.string() + "\" is open in LibreOffice" + by + " (its lock file " +
          office_lock.string() +
          " is beside it). A save there would overwrite what this command saves, and LibreOffice shows "
          "the results only when the workbook is opened again.\r\n\r\nGo on ?",
      "Velantis: Workbook open in LibreOffice", MsgIcon::Exclamation, MsgButtons::YesNo, 2);
  return answer == MsgAnswer::Yes;
}

void WorkbookLock::Release() {
  if (fd_ < 0) return;
  // Unregistered and removed in one go: a stop in between would leave the lock file, and a stop
  // after another command made a new one must not remove that.
  StopSignalHold hold;
  ForgetOnStopSignal(lock_file_);
  ::unlink(lock_file_.c_str());
  ::close(fd_);
  fd_ = -1;
  lock_file_.clear();
}

}  // namespace velantis
