#pragma once

// The process locale's number form, for the libraries that print numbers through the C library
// themselves (the workbook writer writes every cell value with printf). The program's own number
// text never reads the locale (velantis2_number_format.h); these keep such libraries on "." too,
// whatever a toolkit, a plug-in or an embedding host set.

#include <locale.h>

namespace velantis {

// Sets the process's LC_NUMERIC back to "C": called right after a toolkit took the locale from
// the environment (a QApplication does). Other categories stay as they were.
void KeepClassicNumbersInProcess();

// While it lives, the calling thread reads and writes numbers (and everything else the locale
// governs in the C library) as in the "C" locale, whatever the process locale; the thread's
// previous locale comes back when it ends. Other threads are not touched.
class ClassicNumbersInThisThread {
 public:
  ClassicNumbersInThisThread();
  ~ClassicNumbersInThisThread();
  ClassicNumbersInThisThread(const ClassicNumbersInThisThread&) = delete;
  ClassicNumbersInThisThread& operator=(const ClassicNumbersInThisThread&) = delete;

 private:
  locale_t previous_ = nullptr;
};

}  // namespace velantis
