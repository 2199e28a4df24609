/*
 * Forks a child that runs the work and sends its outcome through a pipe as one tag byte and a
 * payload. The parent collects bytes until the pipe closes or the deadline passes, then reaps the
 * child and only then judges the outcome: timeout first, then death by signal, then exit status,
 * and last the tag. Failures leave as IsolatedFailure, and a good result is returned without its
 * tag.
 */
#include "host/process/isolated_call.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define VELANTIS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define VELANTIS_SANITIZED 1
#endif
#endif

namespace velantis {

namespace {

// The child's answer on the pipe: one tag byte, then the payload to the end of the stream.
constexpr char kResultTag = 'R';
constexpr char kErrorTag = 'E';

// Repeats write until the whole block is out, since a pipe may take only part of it at a time and
// a signal may interrupt the call. False means the answer is incomplete.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

[[noreturn]] void ChildMain(int fd, const std::function<std::string()>& work, const IsolatedCallLimits& limits) {
#ifndef VELANTIS_SANITIZED
  if (limits.memory_bytes > 0) {
    const rlimit lim{rlim_t(limits.memory_bytes), rlim_t(limits.memory_bytes)};
    ::setrlimit(RLIMIT_AS, &lim);
  }
#else
  (void)limits;
#endif
  // A fault of the work ends the child by its signal, which the parent names (a handler that a
  // sanitizer or a library installed would turn it into a report and an exit status instead).
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, SIG_DFL);
  std::string out;
  char tag = kResultTag;
  try {
    out = work();
  } catch (const std::exception& e) {
    tag = kErrorTag;
    out = e.what();
  } catch (...) {
    tag = kErrorTag;
    out = "an unknown error";
  }
  // The tag is sent even when the result is empty, so the parent can tell an empty result from no
  // answer. A failed write gives exit status 2, which makes the parent reject a cut-off answer.
  const bool ok = WriteAll(fd, &tag, 1) && WriteAll(fd, out.data(), out.size());
  ::close(fd);
  // No destructors or exit handlers of the parent's objects run in the child.
  ::_exit(ok ? 0 : 2);
}

std::string SignalCause(int sig) {
  const char* name = ::strsignal(sig);
  return "it was stopped by signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : std::string());
}

}  // namespace

std::string RunIsolated(const std::function<std::string()>& work, const IsolatedCallLimits& limits) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw IsolatedFailure(std::string("no pipe could be made: ") + std::strerror(errno));
  const pid_t pid = ::fork();
  if (pid < 0) {
    // Kept before the close calls, which may overwrite errno.
    const int err = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    throw IsolatedFailure(std::string("no process could be started: ") + std::strerror(err));
  }
  if (pid == 0) {
    ::close(fds[0]);
    ChildMain(fds[1], work, limits);
  }
  ::close(fds[1]);

  std::string bytes;
  bool timed_out = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // The wait is capped at 1,000,000 ms so that it fits poll's int. With a limit of 3000 s, poll
    // wakes after 1000 s with nothing ready and the loop goes round again with the time that is
    // left.
    const int ready = ::poll(&p, 1, int(std::min<long long>(left.count(), 1000 * 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) continue;
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 is the end of the stream: the write end is closed, by the child itself or by its
    // death.
    if (n <= 0) break;
    bytes.append(buffer, std::size_t(n));
  }
  ::close(fds[0]);
  if (timed_out) ::kill(pid, SIGKILL);
  int status = 0;
  // Reaps the child on every path, the killed one included, so no zombie is left behind.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timed_out)
    throw IsolatedFailure("it took longer than " + std::to_string(limits.seconds) + " s and was stopped",
                          IsolatedFailure::End::TimedOut);
  if (WIFSIGNALED(status)) throw IsolatedFailure(SignalCause(WTERMSIG(status)));
  // A child that returned or threw has sent at least its tag, so no bytes at all means it ended
  // before answering.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.empty())
    throw IsolatedFailure("it ended without a result (exit status " +
                          std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
  if (bytes[0] == kErrorTag) throw IsolatedFailure(bytes.substr(1), IsolatedFailure::End::Threw);
  if (bytes[0] != kResultTag) throw IsolatedFailure("it answered in an unknown form");
  return bytes.substr(1);
}

}  // namespace velantis
