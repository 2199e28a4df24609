#include "results/hourly_export_file.h"

#include <optional>
#include <string>

#include "host/files/settings_store.h"
#include "results/run_state.h"

namespace velantis {

void ReadExportSwitch(RunState& s, SettingsStore& settings) {
  const RegValue value = settings.Read("ExportAlso1hAveData");
  if (IsEmpty(value)) {
    settings.Write("ExportAlso1hAveData", std::int32_t{0});
    s.ExportHourlyAverages = false;
    return;
  }
  const std::optional<double> number = NumericValue(value);
  if (number && *number == 1) s.ExportHourlyAverages = true;
  if (number && *number == 0) s.ExportHourlyAverages = false;
  // Any other value leaves the switch as it was.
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
