#pragma once

// Running a piece of work that may bring its process down (a third-party reader on a file of
// unknown origin) in a child process of its own. The work's result travels back as bytes; a
// crash, an abort, a hang or a memory blow-up of the child is an IsolatedFailure for the caller,
// never the end of this program.

#include <functional>
#include <stdexcept>
#include <string>

namespace velantis {

class IsolatedFailure : public std::runtime_error {
 public:
  // How the child ended: it died (a signal, an exit), the work threw, or it was stopped at the
  // time limit.
  enum class End { Died, Threw, TimedOut };
  explicit IsolatedFailure(const std::string& cause, End end = End::Died) : std::runtime_error(cause), end_(end) {}
  // True when the work itself threw (the text is its own message), false when the child died.
  bool thrown_by_work() const { return end_ == End::Threw; }
  // True when the child was still at work at the time limit and was stopped.
  bool timed_out() const { return end_ == End::TimedOut; }

 private:
  End end_;
};

struct IsolatedCallLimits {
  int seconds = 300;               // the child is killed after this long
  long long memory_bytes = 4LL << 30;  // address-space limit of the child (not under sanitizers)
};

// Runs `work` in a forked child and returns the bytes it returned. Throws IsolatedFailure with a
// cause fit for a message ("it was stopped by signal 11 (Segmentation fault)", "it took longer
// than 300 s", ...) when the child ends in any other way than by returning. A std::exception
// thrown by `work` comes back as IsolatedFailure with its what() text and thrown_by_work().
std::string RunIsolated(const std::function<std::string()>& work, const IsolatedCallLimits& limits = {});

}  // namespace velantis
