#pragma once

// Locales of the C library for tests that run the program under a user's regional settings
// ("de_DE.UTF-8", "el_GR.UTF-8"), compiled once with localedef (from the Debian package
// "locales") into a folder of the build and found through LOCPATH, so that every machine runs
// them with the same definitions; the machine's own are used where localedef is missing.

#include <optional>
#include <string>

namespace velantis::testing {

// `name` ("de_DE.UTF-8") when the C library can use it, compiling it first when the machine
// lacks it; nothing when that is not possible (then the test is skipped and says why).
std::optional<std::string> UsableLocale(const std::string& name);

// Sets the whole process locale to `name` (as a toolkit or an embedding host does with
// setlocale(LC_ALL, ...)) while it lives; "C" comes back when it ends.
class ProcessLocale {
 public:
  explicit ProcessLocale(const std::string& name);
  ~ProcessLocale();
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// The locale's decimal point as the C library's printf writes it now ("," under de_DE).
std::string CurrentDecimalPoint();

}  // namespace velantis::testing
