#include "host/files/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <iterator>

#include "host/text/text_tools.h"
#include "host/text/vb_number.h"
#include "velantis2_number_format.h"

namespace velantis {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

const char* RootName(RegRoot root) {
  return root == RegRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

// Key names without leading, trailing or doubled backslashes, so "Software\Velantis\" and
// "Software\Velantis" are the same key.
std::string NormalKey(RegRoot root, const std::string& key) {
  std::string result = RootName(root);
  std::string part;
  auto flush = [&] {
    if (!part.empty()) result += "\\" + part;
    part.clear();
  };
  for (char c : key) {
    if (c == '\\' || c == '/') {
      flush();
    } else {
      part += c;
    }
  }
  flush();
  return result;
}

// The largest settings file read: the program's own files hold a few hundred bytes.
constexpr std::uintmax_t kMaxSettingsFileSize = 4u << 20;

// The text of the settings file; nothing for a missing file. A file that is no ordinary file (a
// folder, a pipe, a device, a link to one) or that is too large is refused naming it: reading it
// would hang or never end, and it must never be replaced by a write either.
std::optional<std::string> ReadSettingsText(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    // A file that is not there, also because a file stands where its folder should be: the
    // store is empty (and a write says that it cannot be saved).
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw SettingsFileError("The settings file " + file.string() + " cannot be read: " + std::strerror(errno));
  }
  const auto refuse = [&](const std::string& why) {
    return SettingsFileError("The settings file " + file.string() + " " + why +
                             "; it was left unchanged. Move it away to start with default settings.");
  };
  const auto check = [&](const struct stat& s) {
    if (S_ISDIR(s.st_mode)) throw refuse("is a folder, not a file");
    if (!S_ISREG(s.st_mode)) throw refuse("is not an ordinary file (a pipe, a device or a link to one)");
    if (std::uintmax_t(s.st_size) > kMaxSettingsFileSize)
      throw refuse("is too large to hold settings (" + std::to_string(s.st_size) + " bytes; at most " +
                   std::to_string(kMaxSettingsFileSize >> 20) + " MB)");
  };
  check(st);
  // Opened without waiting for a writer (a pipe put in its place meanwhile) and looked at again.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    throw SettingsFileError("The settings file " + file.string() +
                            " cannot be opened for reading: " + std::strerror(errno));
  }
  std::string text;
  try {
    if (::fstat(fd, &st) != 0) throw SettingsFileError("The settings file " + file.string() + " cannot be read: " + std::strerror(errno));
    check(st);
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw SettingsFileError("The settings file " + file.string() + " cannot be read: " + std::strerror(errno));
      if (n == 0) break;
      text.append(buffer, std::size_t(n));
      if (text.size() > kMaxSettingsFileSize) throw refuse("is too large to hold settings (it grew while it was read)");
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return text;
}

// Loads the file; a missing file is an empty store. Throws SettingsFileError on a corrupt file.
Json Load(const fs::path& file) {
  const std::optional<std::string> text = ReadSettingsText(file);
  if (!text) return Json::object();
  Json root;
  try {
    root = Json::parse(*text);
  } catch (const Json::exception& e) {
    // Syntax errors, and numbers beyond the range of any number type (out_of_range).
    throw SettingsFileError("The settings file " + file.string() +
                            " is damaged and was left unchanged (" + e.what() +
                            "). Repair it or move it away to start with default settings.");
  }
  if (!root.is_object() || (root.contains("keys") && !root["keys"].is_object())) {
    throw SettingsFileError("The settings file " + file.string() +
                            " does not hold settings (a JSON object with \"keys\" is expected) "
                            "and was left unchanged. Repair it or move it away.");
  }
  if (!root.contains("keys")) return root;
  for (const auto& [key, values] : root["keys"].items()) {
    if (!values.is_object()) {
      throw SettingsFileError("The settings file " + file.string() + " is damaged: key \"" + key +
                              "\" does not hold an object of values. It was left unchanged.");
    }
  }
  return root;
}

// Writes the whole file through a temporary file in the same folder and a rename.
bool Save(const fs::path& file, const Json& root) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  const fs::path temp = file.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << root.dump(2) << '\n';
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

Json* FindKey(Json& root, const std::string& key) {
  if (!root.contains("keys")) return nullptr;
  for (auto& [name, values] : root["keys"].items()) {
    if (SameNameIgnoringCase(name, key)) return &values;
  }
  return nullptr;
}

}  // namespace

SettingsStore::SettingsStore(fs::path file, char decimal_separator)
    : decimal_separator_(decimal_separator), file_(std::move(file)) {}

fs::path SettingsStore::DefaultFile() {
  if (const char* dir = std::getenv("VELANTIS_CONFIG_DIR"); dir != nullptr && *dir != '\0') {
    return fs::path(dir) / "settings.json";
  }
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    return fs::path(xdg) / "velantis" / "settings.json";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr && *home != '\0' ? home : ".") / ".config" / "velantis" /
         "settings.json";
}

bool SettingsStore::RegKeyExists(RegRoot root, const std::string& key) {
  Json data = Load(file_);
  const std::string wanted = NormalKey(root, key);
  if (data.contains("keys")) {
    for (const auto& [name, values] : data["keys"].items()) {
      // A key exists when it was created itself or when one of its subkeys was.
      if (SameNameIgnoringCase(name, wanted) ||
          (name.size() > wanted.size() && SameNameIgnoringCase(name.substr(0, wanted.size()), wanted) &&
           name[wanted.size()] == '\\')) {
        last_result_ = kRegSuccess;
        return true;
      }
    }
  }
  last_result_ = kRegFileNotFound;
  return false;
}

RegValue SettingsStore::RegReadValue(RegRoot root, const std::string& key,
                                     const std::string& name) {
  Json data = Load(file_);
  Json* values = FindKey(data, NormalKey(root, key));
  last_result_ = kRegFileNotFound;
  if (values == nullptr) return {};
  for (const auto& [value_name, value] : values->items()) {
    if (!SameNameIgnoringCase(value_name, name)) continue;
    last_result_ = kRegSuccess;
    if (value.is_string()) {
      // A text ends at its first NUL character, as a stored REG_SZ does.
      std::string text = value.get<std::string>();
      if (size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
      return text;
    }
    if (value.is_number_integer()) {
      const auto n = value.get<int64_t>();
      if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
      if (n >= 0 && n <= static_cast<int64_t>(UINT32_MAX)) {
        return static_cast<int32_t>(static_cast<uint32_t>(n));  // a DWORD written unsigned
      }
    }
    return {};  // a value of another type
  }
  return {};
}

std::optional<std::string> SettingsStore::StoredText(const std::string& name) {
  Json data = Load(file_);
  Json* values = FindKey(data, NormalKey(kSettingsRoot, kSettingsKey));
  if (values == nullptr) return std::nullopt;
  for (const auto& [value_name, value] : values->items()) {
    if (!SameNameIgnoringCase(value_name, name)) continue;
    // Shown whole up to a line's length; a longer value only by its start.
    constexpr std::size_t kShown = 60;
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kShown) {
      std::size_t cut = kShown;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
      text = text.substr(0, cut) + "...";
    }
    return text;
  }
  return std::nullopt;
}

std::string SettingsStore::InvalidValueText(const std::string& name, const std::string& why) {
  const std::optional<std::string> stored = StoredText(name);
  return "The setting " + name + (stored ? " " + *stored : std::string()) + " in the settings file " +
         file_.string() + " is not valid: " + why + ".";
}

void SettingsStore::RegWriteValue(RegRoot root, const std::string& key, const std::string& name,
                                  const RegData& value) {
  Json data = Load(file_);
  std::optional<double> number;
  std::string text;
  if (const bool* b = std::get_if<bool>(&value)) {
    number = *b ? -1.0 : 0.0;
  } else if (const int32_t* i = std::get_if<int32_t>(&value)) {
    number = *i;
  } else if (const double* d = std::get_if<double>(&value)) {
    if (std::isfinite(*d)) {
      number = *d;
    } else {
      text = std::isnan(*d) ? "NaN" : (*d > 0 ? "Infinity" : "-Infinity");
    }
  } else {
    const std::string& s = std::get<std::string>(value);
    number = ParseNumber(s, decimal_separator_);
    text = TrimBlanks(s);
  }
  Json stored;
  if (number) {
    if (std::optional<int32_t> whole = ToLong(*number)) {
      stored = *whole;
    } else {
      // Outside the 32-bit range: kept as text rather than cut or wrapped.
      stored = text.empty() ? numbers::FormatGeneral(*number, 15) : text;
    }
  } else {
    stored = text;
  }
  const std::string wanted = NormalKey(root, key);
  if (!data.contains("keys")) data["keys"] = Json::object();
  Json* values = FindKey(data, wanted);
  if (values == nullptr) {
    data["keys"][wanted] = Json::object();
    values = &data["keys"][wanted];
  }
  std::string stored_name = name;
  for (const auto& [value_name, unused] : values->items()) {
    if (SameNameIgnoringCase(value_name, name)) stored_name = value_name;
  }
  (*values)[stored_name] = stored;
  last_result_ = Save(file_, data) ? kRegSuccess : kRegWriteFault;
}

void SettingsStore::RegCreateKey(RegRoot root, const std::string& key) {
  Json data = Load(file_);
  const std::string wanted = NormalKey(root, key);
  if (FindKey(data, wanted) != nullptr) {
    last_result_ = kRegSuccess;
    return;
  }
  if (!data.contains("keys")) data["keys"] = Json::object();
  data["keys"][wanted] = Json::object();
  last_result_ = Save(file_, data) ? kRegSuccess : kRegWriteFault;
}

bool IsEmpty(const RegValue& value) {
  return std::holds_alternative<std::monostate>(value) ||
         (std::holds_alternative<std::string>(value) && std::get<std::string>(value).empty());
}

std::optional<double> NumericValue(const RegValue& value) {
  if (const int32_t* n = std::get_if<int32_t>(&value)) return *n;
  if (const std::string* s = std::get_if<std::string>(&value)) return ParseNumber(*s, '.');
  return std::nullopt;
}

bool IsSwitchOn(const RegValue& value) {
  const std::optional<double> n = NumericValue(value);
  return n && *n == 1.0;
}

bool ReadsAsTrue(const RegValue& value) {
  const std::optional<double> n = NumericValue(value);
  return n && *n != 0.0;
}

std::string RegValueText(const RegValue& value) {
  if (const int32_t* n = std::get_if<int32_t>(&value)) return std::to_string(*n);
  if (const std::string* s = std::get_if<std::string>(&value)) return *s;
  return "";
}

}  // namespace velantis
