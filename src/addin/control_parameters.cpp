/*
 * Moves control parameters between three forms: the table of rows, a semicolon-separated settings
 * string and the numeric parameter vector. A field has no name in the string; its position is its
 * row number in the table, so empty fields must keep their place. Defaults are turned into locale
 * text and joined for storage, while loading splits the string, parses each field and puts it in
 * the slot its row names.
 */
#include "addin/control_parameters.h"

#include "host/locale/host_locale.h"
#include "host/files/settings_store.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "velantis2_slots.h"

namespace velantis {

std::string ControlNumberText(double value, const Locale& locale) {
  return DoubleText(value, locale);
}

ControlParameterTableTexts BuildControlParameterTable() {
  ControlParameterTableTexts t;
  for (int r = 0; r < kControlParameterRows; ++r) {
    t.labels[static_cast<size_t>(r)] = ControlParameterTable()[static_cast<size_t>(r)].label;
    t.ids[static_cast<size_t>(r)] = ControlParameterTable()[static_cast<size_t>(r)].id;
  }
  return t;
}

// A row without a default value gives an empty text, which holds its position when the texts are
// joined.
ControlTexts ControlParameterDefaults(const Locale& locale) {
  ControlTexts defaults;
  for (int r = 0; r < kControlParameterRows; ++r) {
    const auto& value = ControlParameterTable()[static_cast<size_t>(r)].default_value;
    defaults[static_cast<size_t>(r)] = value ? ControlNumberText(*value, locale) : "";
  }
  return defaults;
}

// Separators go between fields only, so 65 values give 64 semicolons. Nothing is escaped, so a
// value must not contain a semicolon itself.
std::string JoinControlParameters(const ControlTexts& values) {
  std::string text;
  for (int r = 0; r < kControlParameterRows; ++r) {
    text += values[static_cast<size_t>(r)];
    if (r < kControlParameterRows - 1) text += ';';
  }
  return text;
}

ControlTexts SplitControlParameters(const std::string& text) {
  ControlTexts fields;
  size_t field = 0;
  for (char c : text) {
    if (c == ';') {
      // Stops at the separator that would open a field past the last one. A shorter text such as
      // "a;;b" fills fields 0 and 2 and leaves the others empty.
      if (++field >= fields.size()) break;
    } else {
      fields[field] += c;
    }
  }
  return fields;
}

// Only DefControlParameters is written; the set in force, ControlParameters, stays as it is.
std::string StoreDefaultControlParameters(SettingsStore& settings, const Locale& locale) {
  const std::string text = JoinControlParameters(ControlParameterDefaults(locale));
  settings.Write("DefControlParameters", text);
  return text;
}

std::optional<double> StoredControlNumber(std::string_view field, const Locale& locale) {
  const char decimal = locale.DecimalChar();
  if (std::optional<double> value = ParseNumber(field, decimal)) return value;
  // Stored under regional settings with the other decimal separator: the same number.
  return ParseNumber(field, decimal == ',' ? '.' : ',');
}

std::vector<int> LoadControlParametersIntoSettings(SettingsStore& settings, const Locale& locale,
                                                   std::array<float, kSettingsSize>& vector) {
  const ControlTexts fields = SplitControlParameters(RegValueText(settings.Read("ControlParameters")));
  std::vector<int> defaulted;
  for (int r = 0; r < kControlParameterRows; ++r) {
    const ControlParameterRow& row = ControlParameterTable()[static_cast<size_t>(r)];
    // Rows with a negative slot feed nothing into the vector. Every other row needs a default in
    // the table, because the fallback below is dereferenced without a further check.
    if (row.slot < 0) continue;
    std::optional<double> value = StoredControlNumber(fields[static_cast<size_t>(r)], locale);
    if (!value) {
      value = row.default_value;
      defaulted.push_back(r);
    }
    vector[static_cast<size_t>(row.slot)] = static_cast<float>(*value);
  }
  // Runs after the loop so that the copies pick up the multipliers of this load, whether read or
  // defaulted.
  for (int i = 0; i < vesk_slot::kBandCount; ++i)
    vector[static_cast<size_t>(vesk_slot::kDirectionBandMultipliers + i)] =
        vector[static_cast<size_t>(vesk_slot::kRatioBandMultipliers + i)];
  return defaulted;
}

}  // namespace velantis
