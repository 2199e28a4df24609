#include "support/test_locales.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <mutex>
#include <string>
#include <unistd.h>

#include "test_paths.h"

namespace velantis::testing {
namespace {

namespace fs = std::filesystem;

bool Loadable(const std::string& name) {
  const locale_t l = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (l == static_cast<locale_t>(nullptr)) return false;
  freelocale(l);
  return true;
}

fs::path LocaleFolder() { return fs::path(VELANTIS_BINARY_DIR) / "test-locales"; }

// Compiles `name` ("de_DE.UTF-8") into the build's locale folder; true when it is there.
bool Compile(const std::string& name) {
  const size_t dot = name.find('.');
  const std::string source = name.substr(0, dot);
  const std::string charmap = dot == std::string::npos ? "UTF-8" : name.substr(dot + 1);
  const fs::path target = LocaleFolder() / name;
  if (fs::exists(target / "LC_NUMERIC")) return true;
  std::error_code ec;
  fs::create_directories(LocaleFolder(), ec);
  // Built beside the target and renamed into place, so that tests running at once never see
  // half a locale.
  const fs::path partial = LocaleFolder() / (name + ".partial." + std::to_string(::getpid()));
  const std::string command = "localedef --quiet -c -i '" + source + "' -f '" + charmap + "' '" +
                              partial.string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // localedef answers 1 for warnings with -c; what counts is the numeric category being there.
  if (status == -1 || !fs::exists(partial / "LC_NUMERIC")) {
    fs::remove_all(partial, ec);
    return false;
  }
  fs::rename(partial, target, ec);
  if (ec) fs::remove_all(partial, ec);  // another test made it first
  return fs::exists(target / "LC_NUMERIC");
}

}  // namespace

std::optional<std::string> UsableLocale(const std::string& name) {
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  // The build's own copy comes first: the C library remembers a name it once failed to find, so
  // it is never looked up before it can be found.
  if (Compile(name)) {
    // The C library searches LOCPATH before its own folders.
    ::setenv("LOCPATH", LocaleFolder().c_str(), 1);
    if (Loadable(name)) return name;
  }
  if (Loadable(name)) return name;
  return std::nullopt;
}

ProcessLocale::ProcessLocale(const std::string& name) {
  active_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
}

ProcessLocale::~ProcessLocale() { std::setlocale(LC_ALL, "C"); }

std::string CurrentDecimalPoint() {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 0.5);
  return std::string(1, text[1]);
}

}  // namespace velantis::testing
