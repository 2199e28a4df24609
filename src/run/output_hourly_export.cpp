// Step 38 of the Run: the optional export of one-hour averages of the reference instruments.

#include <filesystem>
#include <string>

#include "host/model/application.h"
#include "host/files/output_file.h"
#include "host/files/settings_store.h"
#include "host/ui/ui.h"
#include "results/output_text.h"
#include "results/hourly_export_file.h"
#include "run/run_output.h"
#include "results/run_state.h"

namespace velantis {

namespace {

// Width of a print zone, in characters of the line.
constexpr std::size_t kPrintZone = 14;

// Appends a field at the start of the next print zone of the line.
void PrintField(std::string& line, const std::string& field) {
  if (!line.empty()) {
    // A 16-character date leaves a rest of 2, so 12 blanks follow and the next field starts at
    // offset 28. A length that is already a multiple of 14 gets no padding.
    const std::size_t rest = line.size() % kPrintZone;
    if (rest != 0) line.append(kPrintZone - rest, ' ');
  }
  line += field;
}

}  // namespace

// Writes one line for each hour with data, from the hourly arrays filled by the engine. The whole
// text is built in memory and written once at the end, and a failed write gives a warning without
// stopping the run.
void ExportHourlyAverageFile(Application& app, RunState& s, SettingsStore& settings) {
  ReadExportSwitch(s, settings);
  // Without the hourly arrays or a wind speed quantity there is nothing to export, so it returns
  // quietly.
  if (!s.HourlyCount.allocated() || !s.HourlyStats.allocated() || s.SpeedPosition <= 0) return;
  const std::filesystem::path file = HourlyExportFileOf(s);
  if (file.empty()) return;

  const Locale locale = OutputLocale(app);
  const int ref_speed = s.ReferenceInstrument[kWindSpeed];
  const int ref_direction = s.ReferenceInstrument[kWindDirection];
  const int ref_gust = s.ReferenceInstrument[kGust];

  std::string out;
  // Dimensions are numbered from 0 here, so 5 is the year, the last one of HourlyCount.
  const int first_year = s.HourlyCount.lower(5), last_year = s.HourlyCount.upper(5);
  for (int y = first_year; y <= last_year; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= 31; ++d) {
        for (int h = 0; h <= 23; ++h) {
          // The loops go to day 31 in every month; hours without a speed record, including those
          // of impossible dates, are skipped before a date is formed.
          if (s.HourlyCount(s.SpeedPosition, ref_speed, h, d, m, y) < 1) continue;
          std::string line;
          PrintField(line, FormatDate(DateTimeFromParts(y, m, d, h, 0, 0), "dd/mm/yyyy hh:nn", locale));
          PrintField(line, FormatNumber(s.HourlyStats(s.SpeedPosition, ref_speed, 1, h, d, m, y), "0.00", locale));
          // A quantity absent from the run gets no column at all. The positions don't change
          // inside the loops, so all lines have the same columns.
          if (s.DirectionPosition > 0) {
            PrintField(line, FormatNumber(s.HourlyStats(s.DirectionPosition, ref_direction, 1, h, d, m, y), "0.0", locale));
          }
          if (s.SdvPosition > 0) {
            PrintField(line, FormatNumber(s.HourlyStats(s.SdvPosition, ref_speed, 1, h, d, m, y), "0.000", locale));
          }
          PrintField(line, FormatNumber(s.HourlyStats(s.SpeedPosition, ref_speed, 4, h, d, m, y), "0.00", locale));
          if (s.GustPosition > 0) {
            PrintField(line, FormatNumber(s.HourlyStats(s.GustPosition, ref_gust, 4, h, d, m, y), "0.00", locale));
          }
          if (s.ExtraPosition > 0) {
            // This quantity is read at level 1, not at a reference instrument.
            PrintField(line, FormatNumber(s.HourlyStats(s.ExtraPosition, 1, 1, h, d, m, y), "0.00", locale));
          }
          out += line;
          out += "\r\n";
        }
      }
    }
  }
  // A link planted under the file's name is replaced, never written through; an existing file
  // was agreed to before the run (step 12).
  if (std::string failed = ReplaceFileNoFollow(file, out); !failed.empty()) {
    app.ui().Message("The one-hour average file could not be written:\r\n" + failed, "Velantis: Warning",
                     MsgIcon::Exclamation, MsgButtons::Ok);
  }
}

// Frees the two hourly arrays early when no export is due. With an export file named they must
// stay, because ExportHourlyAverageFile reads them and returns without writing if they are gone.
void ReleaseHourlyStatisticsAfterSheets(RunState& s) {
  if (!HourlyExportFileOf(s).empty()) return;
  s.HourlyStats.Release();
  s.HourlyCount.Release();
}

}  // namespace velantis
