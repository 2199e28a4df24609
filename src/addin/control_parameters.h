#pragma once

// The 65 Advanced Options control parameters (their table is host/files/control_parameter_table.h):
// the text form of one complete set (65 value texts joined by ";"), and the
// routines that store the defaults and load the set in force into the parameter vector.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/control_parameter_table.h"
#include "host/locale/locale.h"
#include "velantis2_slots.h"

namespace velantis {

class SettingsStore;

inline constexpr int kSettingsSize = kSettingsLastSlot + 1;  // Settings(0 To 1000)

using ControlTexts = std::array<std::string, kControlParameterRows>;

// A number in the locale's ordinary text form (up to 15 significant digits, the locale's decimal
// separator, "0" before it for values between -1 and 1, no thousands separator).
std::string ControlNumberText(double value, const Locale& locale);

// ControlParamLabels and ControlParamIDs.
struct ControlParameterTableTexts {
  ControlTexts labels;
  std::array<int, kControlParameterRows> ids{};
};
ControlParameterTableTexts BuildControlParameterTable();

// ControlParamDefaults: the default of every row as the locale's text ("" for section and blank
// rows).
ControlTexts ControlParameterDefaults(const Locale& locale);

// The control-parameter string of 65 value texts, and back. Splitting gives exactly 65 fields:
// missing fields are empty, fields after the 65th are dropped.
std::string JoinControlParameters(const ControlTexts& values);
ControlTexts SplitControlParameters(const std::string& text);

// Fills the defaults, writes their string to DefControlParameters and returns the string
// (ControlParamString).
std::string StoreDefaultControlParameters(SettingsStore& settings, const Locale& locale);

// A field of a stored control-parameter string as a number: the locale's ordinary form (its
// decimal separator, no thousands separators); a string stored under regional settings with the
// other decimal separator ("." for ",", "," for ".") reads as the same numbers. Nothing otherwise.
std::optional<double> StoredControlNumber(std::string_view field, const Locale& locale);

// Loads ControlParameters into `settings`: every parameter row's field into its slot (as a
// Single), then slots 239..242 copied to 243..246. A field that is missing or not a number
// (StoredControlNumber) takes the row's default instead; the rows where that happened are returned
// (0-based row numbers), so the caller can say so.
std::vector<int> LoadControlParametersIntoSettings(SettingsStore& settings, const Locale& locale,
                                                   std::array<float, kSettingsSize>& vector);

}  // namespace velantis
