#include "host/stop_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace velantis {

namespace {

constexpr int kSlots = 16;
constexpr std::size_t kPathMax = 4096;

// A slot is free (0), being written (1), a folder (2) or a file (3). The handler reads only slots
// whose state is 2 or 3, so a path it reads is always complete.
struct Slot {
  std::atomic<int> state{0};
  char path[kPathMax];
};

Slot g_slots[kSlots];
std::atomic<pid_t> g_owner{0};

constexpr int kFree = 0, kWriting = 1, kFolder = 2, kFile = 3;

void WriteText(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= std::size_t(n);
  }
}

// Empties the folder open as `dir` (entries are removed, never followed), down to `depth` levels.
bool EmptyFolder(int dir, int depth) {
  alignas(8) char buffer[4096];
  for (int pass = 0; pass < 64; ++pass) {
    bool removed_any = false;
    bool left_any = false;
    ::lseek(dir, 0, SEEK_SET);
    for (;;) {
      const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        struct Entry {
          std::uint64_t d_ino;
          std::int64_t d_off;
          unsigned short d_reclen;
          unsigned char d_type;
          char d_name[1];
        };
        const Entry* e = reinterpret_cast<const Entry*>(buffer + at);
        at += e->d_reclen;
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (::unlinkat(dir, name, 0) == 0) {
          removed_any = true;
          continue;
        }
        if ((errno == EISDIR || errno == EPERM) && depth > 0) {
          const int sub = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
          if (sub >= 0) {
            EmptyFolder(sub, depth - 1);
            ::close(sub);
          }
          if (::unlinkat(dir, name, AT_REMOVEDIR) == 0) {
            removed_any = true;
            continue;
          }
        }
        left_any = true;
      }
    }
    if (!left_any) return true;
    if (!removed_any) return false;
  }
  return false;
}

void OnStopSignal(int sig) {
  if (::getpid() != g_owner.load()) {
    // A child made by fork inherits the handler: it ends as the signal would end it.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  for (Slot& slot : g_slots) {
    const int state = slot.state.load();
    if (state == kFolder) {
      RemoveTreeSignalSafe(slot.path);
    } else if (state == kFile) {
      ::unlink(slot.path);
    }
  }
  const char* what = sig == SIGINT ? "an interrupt (SIGINT)" : sig == SIGTERM ? "SIGTERM" : "SIGHUP";
  WriteText("velantis: the command was stopped by ");
  WriteText(what);
  WriteText("; its working folder was removed and the workbook file left as it was.\n");
  ::_exit(1);
}

}  // namespace

bool RemoveTreeSignalSafe(const char* folder) {
  const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return errno == ENOENT;
  const bool emptied = EmptyFolder(dir, 16);
  ::close(dir);
  return ::rmdir(folder) == 0 && emptied;
}

void InstallStopSignalHandlers() {
  g_owner.store(::getpid());
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // While one stop signal is handled the others wait: the removal runs once.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal ignored by whoever started the program (nohup, a background job) stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

void RemoveOnStopSignal(const std::filesystem::path& entry, bool folder) {
  const std::string text = entry.string();
  if (text.empty() || text.size() >= kPathMax) return;
  for (Slot& slot : g_slots) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kWriting)) continue;
    std::memcpy(slot.path, text.c_str(), text.size() + 1);
    slot.state.store(folder ? kFolder : kFile);
    return;
  }
}

void ForgetOnStopSignal(const std::filesystem::path& entry) {
  const std::string text = entry.string();
  for (Slot& slot : g_slots) {
    int state = slot.state.load();
    if ((state != kFolder && state != kFile) || text != slot.path) continue;
    if (slot.state.compare_exchange_strong(state, kWriting)) slot.state.store(kFree);
  }
}

}  // namespace velantis
