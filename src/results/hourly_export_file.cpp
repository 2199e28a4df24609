#include "results/hourly_export_file.h"

#include <optional>
#include <string>

#include "host/files/settings_store.h"
#include "results/run_state.h"

namespace velantis {

std::string ReadExportSwitch(RunState& s, SettingsStore& settings) {
  constexpr const char* kName = "ExportAlso1hAveData";
  const RegValue value = settings.Read(kName);
  // A value of a type the store reads as none (a fraction, a number beyond 32 bits, a list) is
  // not missing: it is the user's, named and left as it is.
  const std::optional<std::string> stored = IsEmpty(value) ? settings.StoredText(kName) : std::nullopt;
  if (IsEmpty(value) && (!stored || *stored == "\"\"")) {
    settings.Write(kName, std::int32_t{0});
    s.ExportHourlyAverages = false;
    return {};
  }
  const std::optional<double> number = NumericValue(value);
  if (number && *number == 1) s.ExportHourlyAverages = true;
  if (number && *number == 0) s.ExportHourlyAverages = false;
  if (number && (*number == 0 || *number == 1)) return {};
  // Any other value leaves the switch as it was.
  return settings.InvalidValueText(kName, std::string("expected 1 to export one-hour averages or 0 not to; ") +
                                               (s.ExportHourlyAverages ? "they are exported" : "none are exported"));
}

std::filesystem::path HourlyExportFileOf(const RunInputs& s) {
  if (s.ExportFile.empty() || s.TimeStepSeconds >= 3600 || !s.ExportHourlyAverages) return {};
  // Beside the export file: its folder when it names one (the workbook's folder for a bare name
  // in a saved workbook), else the working folder.
  const std::filesystem::path export_file(s.ExportFile);
  const std::string name = export_file.filename().string();
  if (name.empty()) return {};
  const std::filesystem::path folder =
      export_file.is_absolute() ? export_file.parent_path() : std::filesystem::path(s.TempDir);
  return folder / (name + "_1h.txt");
}

}  // namespace velantis
