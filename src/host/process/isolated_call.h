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
  explicit IsolatedFailure(const std::string& cause, bool thrown_by_work = false)
      : std::runtime_error(cause), thrown_by_work_(thrown_by_work) {}
  // True when the work itself threw (the text is its own message), false when the child died.
  bool thrown_by_work() const { return thrown_by_work_; }

 private:
  bool thrown_by_work_;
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
