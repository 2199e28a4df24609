/*
 * Keeps a table of paths to delete, and a thread that sits in sigwait until SIGINT, SIGTERM or
 * SIGHUP arrives. InstallStopSignalHandlers blocks those signals first and then starts that
 * thread, so the removal runs as ordinary code and not inside a signal handler. Stop takes the
 * lock behind Gate, removes what the slots name, writes its message and leaves through _exit.
 * Slots are claimed and freed through their atomic state, without that lock; a caller that needs
 * an entry and its registration to be seen together holds a StopSignalHold around both.
 */
#include "host/process/stop_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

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

// Stop acts on states 2 to 4 and passes over a slot that is free or being written.
constexpr int kFree = 0, kWriting = 1, kFolder = 2, kFile = 3, kFileAndTemporaries = 4;

std::atomic<int> g_message_fd{STDERR_FILENO};

// Goes on after a partial write or an interrupted one; any other failure drops the rest of the
// text.
void WriteText(const char* text) {
  const int fd = g_message_fd.load();
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= std::size_t(n);
  }
}

// Empties the folder open as `dir` (entries are removed, never followed), down to `depth` levels.
bool EmptyFolder(int dir, int depth) {
  // The kernel's records are read in place, and their first fields are 64-bit, hence the
  // alignment.
  alignas(8) char buffer[4096];
  // Removing entries while the folder is being read can disturb the listing, so a pass that left
  // something but also made progress is followed by another from the start. A pass that leaves
  // entries and removes none ends the work with false.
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
        // Step on before any `continue` below, or the loop would stay on the same record.
        at += e->d_reclen;
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (::unlinkat(dir, name, 0) == 0) {
          removed_any = true;
          continue;
        }
        // unlinkat without AT_REMOVEDIR refuses a folder with one of these two errors, so they
        // lead to the attempt to go inside.
        if ((errno == EISDIR || errno == EPERM) && depth > 0) {
          const int sub = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
          if (sub >= 0) {
            // The result is not needed: AT_REMOVEDIR below fails on a folder that still holds
            // something.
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

// Removes `path` and the files beside it named "NAME.SUFFIX" (a library's temporaries of it).
void RemoveFileAndTemporaries(const char* path) {
  ::unlink(path);
  const std::filesystem::path file(path);
  // The dot belongs to the prefix: for "book.tmp", "book.tmp.x1" is removed while "book.tmp2"
  // stays.
  const std::string prefix = file.filename().string() + ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) ::unlink(it->path().c_str());
  }
}

std::atomic<bool> g_saved{false};
// Filled before the waiting thread starts, and used again to unblock the same signals in a forked
// child.
sigset_t g_waited;

// The stop and every hold take this lock; a stop keeps it until the program has ended. Made once
// and never destroyed, so that a stop during the program's exit finds it alive.
std::recursive_mutex& Gate() {
  // Recursive, so a thread that already has a hold can make another without blocking itself.
  static std::recursive_mutex* gate = new std::recursive_mutex;
  return *gate;
}

[[noreturn]] void Stop(int sig) {
  // Never unlocked: a thread that asks for a hold from here on waits until _exit ends the process.
  Gate().lock();
  for (Slot& slot : g_slots) {
    const int state = slot.state.load();
    if (state == kFolder) {
      // Threads without a hold are still running and may be adding files, so one removal might not
      // be enough.
      RemoveTreeWhileOthersWrite(slot.path);
    } else if (state == kFile) {
      ::unlink(slot.path);
    } else if (state == kFileAndTemporaries) {
      RemoveFileAndTemporaries(slot.path);
    }
  }
  const char* what = sig == SIGINT ? "an interrupt (SIGINT)" : sig == SIGTERM ? "SIGTERM" : "SIGHUP";
  WriteText("velantis: the command was stopped by ");
  WriteText(what);
  WriteText(g_saved.load() ? "; its working folder was removed (the workbook had been saved before).\n"
                           : "; its working folder was removed and the workbook file left as it was.\n");
  ::_exit(1);
}

// Stop does not return, so the loop goes round only when sigwait itself fails.
void WaitForStopSignals() {
  for (;;) {
    int sig = 0;
    if (::sigwait(&g_waited, &sig) == 0) Stop(sig);
  }
}

// A forked child inherits the blocked mask but not the waiting thread; without this the signals
// would stay pending there.
void UnblockInChild() { ::pthread_sigmask(SIG_UNBLOCK, &g_waited, nullptr); }

std::atomic<unsigned long> g_writes_past_limit{0};

// This one does run as a signal handler, so it does no more than an atomic add.
void CountWritePastLimit(int) { g_writes_past_limit.fetch_add(1); }

}  // namespace

bool RemoveTreeSignalSafe(const char* folder) {
  const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // A folder that is already gone counts as removed.
  if (dir < 0) return errno == ENOENT;
  const bool emptied = EmptyFolder(dir, 16);
  ::close(dir);
  return ::rmdir(folder) == 0 && emptied;
}

bool RemoveTreeWhileOthersWrite(const char* folder) {
  // With pauses of 2 ms, 500 failed attempts take at least about a second.
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (RemoveTreeSignalSafe(folder)) return true;
    struct stat st {};
    // The folder can be gone although the call returned false, when emptying it reported a failure
    // but the rmdir after it succeeded.
    if (::lstat(folder, &st) != 0 && errno == ENOENT) return true;
    // Another thread made an entry after the folder was emptied: let it go on, then again.
    const timespec pause{0, 2'000'000};
    ::nanosleep(&pause, nullptr);
  }
  return false;
}

void InstallStopSignalHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A handler, even one that only counts, replaces the default action of SIGXFSZ, which would
    // end the process.
    struct sigaction past_limit {};
    past_limit.sa_handler = CountWritePastLimit;
    sigemptyset(&past_limit.sa_mask);
    past_limit.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &past_limit, nullptr);
    sigemptyset(&g_waited);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction old {};
      // A signal left out of g_waited is neither blocked nor waited for, so it stays ignored.
      if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      sigaddset(&g_waited, sig);
    }
    if (sigisemptyset(&g_waited)) return;
    ::pthread_sigmask(SIG_BLOCK, &g_waited, nullptr);
    ::pthread_atfork(nullptr, nullptr, UnblockInChild);
    // Makes the lock now, before the waiting thread can need it.
    Gate();
    try {
      std::thread(WaitForStopSignals).detach();
    } catch (const std::system_error&) {
      // No thread to be had (a process without the memory for its stack): the signals keep
      // their default action, and the command goes on to say what it lacks.
      ::pthread_sigmask(SIG_UNBLOCK, &g_waited, nullptr);
      // The fork handler stays registered; with an empty set it changes nothing in a child.
      sigemptyset(&g_waited);
    }
  });
}

unsigned long WritesPastFileSizeLimit() { return g_writes_past_limit.load(); }

std::string FileSizeLimitText() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return "the limit on file size of this process (ulimit -f) was reached";
  }
  return "the limit on file size of this process (ulimit -f) is " + std::to_string(limit.rlim_cur) + " bytes";
}

StopSignalHold::StopSignalHold() : lock_(Gate()) {}
StopSignalHold::~StopSignalHold() = default;

// May be called more than once; the destructor then finds nothing left to unlock.
void StopSignalHold::Release() {
  if (lock_.owns_lock()) lock_.unlock();
}

void NoteWorkbookSavedBeforeStop(bool saved) { g_saved.store(saved); }

void SetStopMessageStream(int fd) { g_message_fd.store(fd); }

namespace {

// Records nothing when the path is empty, does not fit with its ending zero, or finds no free
// slot. The exchange to kWriting lets only one thread claim a slot, and the final state is stored
// after the path is complete.
void Register(const std::filesystem::path& entry, int kind) {
  const std::string text = entry.string();
  if (text.empty() || text.size() >= kPathMax) return;
  for (Slot& slot : g_slots) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kWriting)) continue;
    std::memcpy(slot.path, text.c_str(), text.size() + 1);
    slot.state.store(kind);
    return;
  }
}

}  // namespace

void RemoveOnStopSignal(const std::filesystem::path& entry, bool folder) { Register(entry, folder ? kFolder : kFile); }

void RemoveWithTemporariesOnStopSignal(const std::filesystem::path& file) { Register(file, kFileAndTemporaries); }

// Compares the path's text as it was registered, so another spelling of the same path does not
// match. Each slot with that text is freed, duplicates included.
void ForgetOnStopSignal(const std::filesystem::path& entry) {
  const std::string text = entry.string();
  for (Slot& slot : g_slots) {
    int state = slot.state.load();
    if ((state != kFolder && state != kFile && state != kFileAndTemporaries) || text != slot.path) continue;
    if (slot.state.compare_exchange_strong(state, kWriting)) slot.state.store(kFree);
  }
}

}  // namespace velantis
