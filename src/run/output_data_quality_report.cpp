// Step 24 of the Run: the data-quality report of the engine's counters.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/ui.h"
#include "velantis2_files.h"
#include "results/output_text.h"
#include "run/run_output.h"
#include "results/run_state.h"

namespace velantis {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kLogFileName = "Velantis.log";

struct ReportLine {
  int slot;
  // Builds the line from the count text; `t` gives the default text of any slot.
  std::string (*text)(const std::string& count, const RunState& s, const Locale& sep);
};

std::string T(const RunState& s, int slot, const Locale& sep) { return SingleText(s.Settings[slot], sep); }

// The counters in the order of the report. Each line ends with a single line feed; the first
// one (which has no count) with two.
const ReportLine kLines[] = {
    {392, [](const std::string&, const RunState&, const Locale&) {
       return std::string(
           "IMPORTANT warning: Data found exceed the expected number for the time period. Check "
           "replicate data and/or time step\n");
     }},
    {385, [](const std::string& c, const RunState&, const Locale&) { return c + " lines with insufficient number of data columns"; }},
    {386, [](const std::string& c, const RunState&, const Locale&) { return c + " lines with wrong time format"; }},
    {387, [](const std::string& c, const RunState&, const Locale&) { return c + " lines with wrong date format"; }},
    {388, [](const std::string& c, const RunState&, const Locale&) { return c + " lines with wrong number format"; }},
    {351, [](const std::string& c, const RunState&, const Locale&) { return c + " warnings for Δt<timestep"; }},
    {383, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Umax<Uave (wrong column numbers?)"; }},
    {384, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Umin>Uave (wrong column numbers?)"; }},
    {350, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Usdv~0 (frozen cup?)"; }},
    {348, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for (Umax-Umin)/Usdv range"; }},
    {360, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for wind speed range"; }},
    {361, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for wind direction range"; }},
    {362, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for wind gust range"; }},
    {363, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Temperature range"; }},
    {382, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Humidity range"; }},
    {353, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Ctrl Signal A range"; }},
    {354, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Ctrl Signal B range"; }},
    {355, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Ctrl Signal C range"; }},
    {62, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for icing conditions (θ<2° while rel.hum.>80%)"; }},
    {349, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for negligible wind dir.variation within 3 time steps (frozen vane?)"; }},
    {358, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for σDIR variation between different heights"; }},
    {389, [](const std::string& c, const RunState& s, const Locale& sep) {
       return c + " errors for σDIR<" + T(s, 293, sep) + "° while U>Ucalm(=" + T(s, 9, sep) + "m/s)";
     }},
    {390, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for negative σDIR values"; }},
    {51, [](const std::string& c, const RunState& s, const Locale& sep) {
       return c + " errors for wind direction spikes (peaks>" + T(s, 50, sep) + "°)";
     }},
    {364, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for vertical profile (wind speed vs height)"; }},
    {365, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for vertical profile (wind dir.vs height)"; }},
    {367, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for vertical profile (gust vs height)"; }},
    {368, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for T.I. range"; }},
    {369, [](const std::string& c, const RunState& s, const Locale& sep) {
       const bool one = std::nearbyint(s.Settings[370]) == 1.0f;
       return c + " data within the " + T(s, 370, sep) + " excluded time-period" + (one ? "" : "s");
     }},
    {371, [](const std::string& c, const RunState& s, const Locale& sep) {
       return c + " errors for concurrent flow angle variation per height: " + T(s, 343, sep) +
              "°<(φmax-φmin)/σφ<" + T(s, 344, sep) + "°";
     }},
    {372, [](const std::string& c, const RunState& s, const Locale& sep) {
       return c + " errors for concurrent flow angles at different heights: φmax-φmin>" + T(s, 342, sep) + "°";
     }},
    {391, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for RPM range"; }},
    {393, [](const std::string& c, const RunState&, const Locale&) { return c + " bugs of the Windcube's v3.1.64 corrected"; }},
    {135, [](const std::string& c, const RunState&, const Locale&) { return c + " replicate data (identical time and speed) discarted"; }},
    {53, [](const std::string& c, const RunState&, const Locale&) { return c + " wind speed spikes detected and corrected"; }},
    {54, [](const std::string& c, const RunState&, const Locale&) { return c + " wind gust spikes detected and corrected"; }},
};

}  // namespace

std::filesystem::path KeptRunLogFile(const std::string& workbook_path) {
  if (workbook_path.empty()) return {};
  std::error_code ec;
  const std::filesystem::path book = std::filesystem::absolute(workbook_path, ec);
  if (ec || !book.has_parent_path()) return {};
  return book.parent_path() / (book.stem().string() + ".velantis.log");
}

std::filesystem::path KeepRunLog(const std::filesystem::path& engine_log, const std::string& workbook_path) {
  const std::filesystem::path kept = KeptRunLogFile(workbook_path);
  if (kept.empty()) return engine_log;
  std::ifstream in(engine_log, std::ios::binary);
  std::error_code ec;
  if (!in) {
    // No log of this run: one of an earlier run must not pass for it.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(kept, ec))) std::filesystem::remove(kept, ec);
    return engine_log;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Written without following a link planted under the log's name.
  if (!velantis::files::WriteFileNoFollow(kept, bytes)) return engine_log;
  return kept;
}

std::string DataQualityReportText(const RunState& s, const std::filesystem::path& log,
                                  char decimal_separator) {
  Locale sep;
  sep.decimal_separator = std::string(1, decimal_separator);
  if (s.Settings[3] == 0 && s.Settings[4] == 0) return "";
  std::string list;
  for (const ReportLine& line : kLines) {
    if (s.Settings[line.slot] > 0) list += line.text(T(s, line.slot, sep), s, sep) + "\n";
  }
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(log, ec);

  std::string text = T(s, 3, sep) + " total error(s)" + kCrLf + T(s, 4, sep) + " warning(s)" + kCrLf +
                     kCrLf + list + kCrLf + "Details in file:" + kCrLf + log.string() + kCrLf;
  if (ec) {
    // The engine counted problems but left no log to look at.
    return text + "(the file was not found)";
  }
  return text + "(" + FormatNumber(double(bytes) / 1024.0, "0.0", sep) + " kbytes)" + kCrLf + kCrLf +
         "Have a look at this file ?";
}

void ShowDataQualityReport(Application& app, RunState& s) {
  // The working folder goes with the command: the log is kept beside the workbook, in batch mode
  // too, and the report names that copy.
  const Workbook* wb = app.ActiveWorkbook();
  const std::filesystem::path log =
      KeepRunLog(std::filesystem::path(s.TempDir) / kLogFileName, wb != nullptr ? wb->path() : std::string());
  if (s.BatchModeFlag) return;
  const char sep = app.international.decimal_separator.empty() ? '.' : app.international.decimal_separator[0];
  const std::string text = DataQualityReportText(s, log, sep);
  if (text.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(log, ec)) {
    app.ui().Message(text, "Velantis", MsgIcon::Information, MsgButtons::Ok);
    return;
  }
  if (app.ui().Message(text, "Velantis", MsgIcon::Information, MsgButtons::YesNo, 1) == MsgAnswer::Yes) {
    app.ui().OpenTextFile(log.string());
  }
}

}  // namespace velantis
