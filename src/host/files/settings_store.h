#pragma once

// The per-user settings of the program: named values under keys, as a registry would hold them,
// kept in one JSON file. Text values are stored as JSON strings (REG_SZ), numbers as JSON integers
// (REG_DWORD, 32-bit); anything else in the file is a value of another type and reads as empty.
// Every operation reads the file afresh and every write replaces it atomically (temporary file
// and rename), so a crash never leaves half a file. A file that cannot be parsed, that is no
// ordinary file (a folder, a pipe, a device or a link to one) or that is larger than 4 MB is
// never read whole nor overwritten: every operation raises SettingsFileError naming the file and
// the fault.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace velantis {

// What a read gives: empty (missing value, missing key, other type), a text, or a 32-bit number.
using RegValue = std::variant<std::monostate, std::string, int32_t>;

// What a write takes: a Boolean (True is stored as -1), a whole or fractional number, or a text.
using RegData = std::variant<bool, int32_t, double, std::string>;

enum class RegRoot { CurrentUser, LocalMachine };

// The key every part of the program uses.
inline constexpr RegRoot kSettingsRoot = RegRoot::CurrentUser;
inline constexpr const char* kSettingsKey = "Software\\Velantis";

class SettingsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Return codes kept in last_result(), with the registry's numbering.
inline constexpr int32_t kRegSuccess = 0;
inline constexpr int32_t kRegFileNotFound = 2;
inline constexpr int32_t kRegAccessDenied = 5;
inline constexpr int32_t kRegWriteFault = 29;

class SettingsStore {
 public:
  explicit SettingsStore(std::filesystem::path file, char decimal_separator = '.');

  // The file of the current user: $VELANTIS_CONFIG_DIR/settings.json, else
  // $XDG_CONFIG_HOME/velantis/settings.json, else ~/.config/velantis/settings.json.
  static std::filesystem::path DefaultFile();

  const std::filesystem::path& file() const { return file_; }

  bool RegKeyExists(RegRoot root, const std::string& key);
  RegValue RegReadValue(RegRoot root, const std::string& key, const std::string& name);
  // A value that reads as a number (numbers, Booleans, texts that read as numbers in the
  // decimal separator of the store) is written as a 32-bit number, rounded half to even; any
  // other value as a text without leading and trailing blanks. A number outside the 32-bit range
  // is kept as its text rather than being cut.
  void RegWriteValue(RegRoot root, const std::string& key, const std::string& name,
                     const RegData& value);
  void RegCreateKey(RegRoot root, const std::string& key);

  // Short forms for the program's own key.
  RegValue Read(const std::string& name) { return RegReadValue(kSettingsRoot, kSettingsKey, name); }
  void Write(const std::string& name, const RegData& value) {
    RegWriteValue(kSettingsRoot, kSettingsKey, name, value);
  }

  // The value `name` of the program's key as the file holds it, in JSON ("\"yes\"", "[\",\"]"), so
  // that a value of a type no read takes can be named; nothing when the file holds no such value.
  std::optional<std::string> StoredText(const std::string& name);
  // The message for a value of the program's key that cannot be used: "The setting NAME VALUE in
  // the settings file FILE is not valid: WHY."
  std::string InvalidValueText(const std::string& name, const std::string& why);

  // Return code of the last operation (kRegSuccess, kRegFileNotFound, ...).
  int32_t last_result() const { return last_result_; }

 private:
  char decimal_separator_;
  std::filesystem::path file_;
  int32_t last_result_ = kRegSuccess;
};

// Reading helpers shared by every caller.
// True when the value is empty (missing).
bool IsEmpty(const RegValue& value);
// The value as a number when it is one or is a text that reads as one ("." decimal).
std::optional<double> NumericValue(const RegValue& value);
// A switch is on only when the value reads as the number 1 (stored number 1 or text "1").
bool IsSwitchOn(const RegValue& value);
// A Boolean setting: a non-zero number (or numeric text) is True; 0, empty or not a number False.
bool ReadsAsTrue(const RegValue& value);
// The value as text: a number in its plain decimal form, empty as "".
std::string RegValueText(const RegValue& value);

}  // namespace velantis
