#pragma once

// What a library prints on the standard error stream while one call of it runs, held back: on
// success it is passed on (its control characters shown visibly, as in every line for the
// terminal), on a failure the caller reports the cause in its own words and the library's lines
// are dropped.

#include <string>

namespace velantis {

class CapturedStderr {
 public:
  // From here on, the standard error stream goes into memory (left as it is when it cannot).
  CapturedStderr();
  // Ends the capture; what was held back and not dropped is written to the standard error.
  ~CapturedStderr();
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  // Ends the capture now, the held-back text dropped.
  void Drop();

 private:
  void End(bool pass_on);
  int saved_ = -1;    // the standard error stream as it was
  int captured_ = -1;  // the memory file that takes it meanwhile
};

}  // namespace velantis
