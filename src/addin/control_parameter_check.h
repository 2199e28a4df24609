#pragma once

// Which set of control parameters is in force: the Advanced Options block of the Input sheet
// (Input!BB1:BD66), the copy the last run left on TempData (TempData!BO1:BQ66), or the defaults.
// The set chosen is written to the setting ControlParameters; the user confirms a set that
// differs from the defaults (unless from_input) and can stop the command instead.

#include <string>

#include "addin/control_parameters.h"
#include "host/locale/locale.h"

namespace velantis {

class Application;
class SettingsStore;

struct ControlParameterContext {
  Application& app;  // its active workbook holds the blocks; its Ui shows the messages
  SettingsStore& settings;
  Locale locale;
  bool greek_results = false;
  float previous_addin_version = 0;  // PreviousAddinVersion; -1 when the workbook records none
};

// Sets `abort` False on entry and True when the user stops the command or a value is wrong.
// ControlParameters is left as it was whenever `abort` ends True.
void CheckControlParameters(const ControlParameterContext& ctx, bool& abort, bool from_input);

// True when the number in `text` is written with separators that the host's decimal and
// thousands separators would misread.
bool HasWrongDecimalSeparator(const std::string& text, const std::string& decimal_separator,
                              const std::string& thousands_separator);

// The number of parameters an earlier version had (0: none can be mapped).
int ParameterCountOfVersion(float previous_addin_version);

// The messages of the check, English or Greek.
struct ControlCheckMessages {
  static std::string WrongSeparator(bool greek);
  static std::string NotANumber(bool greek, const std::string& label);
  static std::string InputDiffers(bool greek, int count, const std::string& list);
  static std::string PreviousDiffers(bool greek, int count, const std::string& list);
  static std::string OlderVersion(bool greek);
};
inline constexpr const char* kWrongInputTitle = "Velantis: Wrong input";
inline constexpr const char* kWarningTitle = "Velantis: Warning";

}  // namespace velantis
