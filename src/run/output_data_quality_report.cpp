// Step 24 of the Run: the data-quality report of the engine's counters.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/files/output_file.h"
#include "host/ui/ui.h"
#include "host/text/vb_text.h"
#include "velantis2_files.h"
#include "results/output_text.h"
#include "run/run_output.h"
#include "results/run_state.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

// Name of the engine's log inside the run's working folder.
constexpr const char* kLogFileName = exchange_file::kEngineLog;

// One possible line of the report. The slot both decides whether the line appears and supplies the
// count; the text function is a plain pointer, so the lambdas in the table can't capture and get
// the run state and separators as arguments.
struct ReportLine {
  int slot;
  // Builds the line from the count text; `t` gives the default text of any slot.
  std::string (*text)(const std::string& count, const RunState& s, const Locale& sep);
};

// Formats a slot with the report's separators, so counts and limits in the text look alike.
std::string T(const RunState& s, int slot, const Locale& sep) { return SingleText(s.Settings[slot], sep); }

// The counters in the order of the report. Each line ends with a single line feed; the first
// one (which has no count) with two.
const ReportLine kLines[] = {
    {vesk_slot::kExcessRecords, [](const std::string&, const RunState&, const Locale&) {
       // This feed and the one DataQualityReportText appends to each line together leave a blank
       // line after the warning.
       return std::string(
           "IMPORTANT warning: Data found exceed the expected number for the time period. Check "
           "replicate data and/or time step\n");
     }},
    {vesk_slot::kShortLines, [](const std::string& c, const RunState&, const Locale&) { return c + " lines with insufficient number of data columns"; }},
    {vesk_slot::kWrongTimeLines, [](const std::string& c, const RunState&, const Locale&) { return c + " lines with wrong time format"; }},
    {vesk_slot::kWrongDateLines, [](const std::string& c, const RunState&, const Locale&) { return c + " lines with wrong date format"; }},
    {vesk_slot::kWrongNumberLines, [](const std::string& c, const RunState&, const Locale&) { return c + " lines with wrong number format"; }},
    {vesk_slot::kShortTimeStepWarnings, [](const std::string& c, const RunState&, const Locale&) { return c + " warnings for Δt<timestep"; }},
    {vesk_slot::kGustBelowMeanErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Umax<Uave (wrong column numbers?)"; }},
    {vesk_slot::kMinimumAboveMeanErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Umin>Uave (wrong column numbers?)"; }},
    {vesk_slot::kFrozenCupErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Usdv~0 (frozen cup?)"; }},
    {vesk_slot::kSpeedRangeRatioErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for (Umax-Umin)/Usdv range"; }},
    {vesk_slot::kSpeedRangeErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for wind speed range"; }},
    {vesk_slot::kDirectionRangeErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for wind direction range"; }},
    {vesk_slot::kGustRangeErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for wind gust range"; }},
    {vesk_slot::kTemperatureRangeErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Temperature range"; }},
    {vesk_slot::kHumidityRangeErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Humidity range"; }},
    {vesk_slot::kControlARangeErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Ctrl Signal A range"; }},
    {vesk_slot::kControlBRangeErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Ctrl Signal B range"; }},
    {vesk_slot::kControlCRangeErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for Ctrl Signal C range"; }},
    {vesk_slot::kIcingRecords, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for icing conditions (θ<2° while rel.hum.>80%)"; }},
    {vesk_slot::kFrozenVaneErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for negligible wind dir.variation within 3 time steps (frozen vane?)"; }},
    {vesk_slot::kDirectionSdvHeightErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for σDIR variation between different heights"; }},
    {vesk_slot::kLowDirectionSdvErrors, [](const std::string& c, const RunState& s, const Locale& sep) {
       // The limits are read from Settings, so the message quotes the values of this run rather
       // than fixed numbers.
       return c + " errors for σDIR<" + T(s, vesk_slot::kControlALowLimit, sep) + "° while U>Ucalm(=" + T(s, vesk_slot::kCalmSpeed, sep) + "m/s)";
     }},
    {vesk_slot::kNegativeDirectionSdvErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for negative σDIR values"; }},
    {vesk_slot::kDirectionSpikes, [](const std::string& c, const RunState& s, const Locale& sep) {
       return c + " errors for wind direction spikes (peaks>" + T(s, vesk_slot::kDirectionSpikeLimit, sep) + "°)";
     }},
    {vesk_slot::kSpeedProfileErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for vertical profile (wind speed vs height)"; }},
    {vesk_slot::kDirectionProfileErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for vertical profile (wind dir.vs height)"; }},
    {vesk_slot::kGustProfileErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for vertical profile (gust vs height)"; }},
    {vesk_slot::kTiRangeErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for T.I. range"; }},
    {vesk_slot::kExcludedRecords, [](const std::string& c, const RunState& s, const Locale& sep) {
       // The ending follows the number of periods, not the number of records: 40 records in 1
       // period give "period", in 2 periods "periods". The value is a float, hence the rounding
       // before the comparison.
       const bool one = std::nearbyint(s.Settings[vesk_slot::kExcludedPeriods]) == 1.0f;
       return c + " data within the " + T(s, vesk_slot::kExcludedPeriods, sep) + " excluded time-period" + (one ? "" : "s");
     }},
    {vesk_slot::kFlowAngleRatioErrors, [](const std::string& c, const RunState& s, const Locale& sep) {
       // Both bounds of the accepted range come from Settings; the count covers the ratio errors
       // only, as the spread between heights has its own line.
       return c + " errors for concurrent flow angle variation per height: " + T(s, vesk_slot::kFlowAngleRatioLow, sep) +
              "°<(φmax-φmin)/σφ<" + T(s, vesk_slot::kFlowAngleRatioHigh, sep) + "°";
     }},
    {vesk_slot::kFlowAngleSpreadErrors, [](const std::string& c, const RunState& s, const Locale& sep) {
       return c + " errors for concurrent flow angles at different heights: φmax-φmin>" + T(s, vesk_slot::kFlowAngleSpreadLimit, sep) + "°";
     }},
    {vesk_slot::kRotorSpeedErrors, [](const std::string& c, const RunState&, const Locale&) { return c + " errors for RPM range"; }},
    {vesk_slot::kLidarFirmwareFixes, [](const std::string& c, const RunState&, const Locale&) { return c + " bugs of the Windcube's v3.1.64 corrected"; }},
    {vesk_slot::kReplicateRecords, [](const std::string& c, const RunState&, const Locale&) { return c + " replicate data (identical time and speed) discarted"; }},
    {vesk_slot::kSpeedSpikes, [](const std::string& c, const RunState&, const Locale&) { return c + " wind speed spikes detected and corrected"; }},
    {vesk_slot::kGustSpikes, [](const std::string& c, const RunState&, const Locale&) { return c + " wind gust spikes detected and corrected"; }},
};

}  // namespace

// Gives the place of the log beside the workbook, or an empty path when there is none.
// "/data/site.xlsx" becomes "/data/site.velantis.log", so workbooks with different stems in one
// folder keep separate logs, while two that differ only in extension share one.
std::filesystem::path KeptRunLogFile(const std::string& workbook_path) {
  // A workbook without a path has no folder to put the log in.
  if (workbook_path.empty()) return {};
  std::error_code ec;
  // A relative path is resolved against the current directory, so a bare file name also gets a
  // parent folder.
  const std::filesystem::path book = std::filesystem::absolute(workbook_path, ec);
  if (ec || !book.has_parent_path()) return {};
  return book.parent_path() / (book.stem().string() + ".velantis.log");
}

// Copies the engine's log beside the workbook and returns the path where the log is to be looked
// for: the copy if it was written, otherwise engine_log. The original is not removed here. The
// not_kept text is set only when writing the copy fails, not when the workbook has no place or the
// engine left no log, and the pointer may be null.
std::filesystem::path KeepRunLog(const std::filesystem::path& engine_log, const std::string& workbook_path,
                                 std::string* not_kept) {
  const std::filesystem::path kept = KeptRunLogFile(workbook_path);
  if (kept.empty()) return engine_log;
  // Binary mode keeps the bytes and line ends of the log unchanged in the copy.
  std::ifstream in(engine_log, std::ios::binary);
  std::error_code ec;
  // The status is taken without following links, so only a regular file is removed; a link or a
  // folder of that name stays. Errors land in ec and don't stop the run.
  if (!in) {
    // No log of this run: one of an earlier run must not pass for it.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(kept, ec))) std::filesystem::remove(kept, ec);
    return engine_log;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // As every output beside the workbook: a link planted under the log's name is replaced by the
  // log, never written through. A log that cannot be kept there is named where it is.
  if (std::string failed = ReplaceFileNoFollow(kept, bytes); !failed.empty()) {
    if (not_kept != nullptr) *not_kept = failed;
    return engine_log;
  }
  return kept;
}

// Builds the message text, or an empty string when there is nothing to report. The ending depends
// on the log: a size and a question if it can be measured, a note that it was not found otherwise.
std::string DataQualityReportText(const RunState& s, const std::filesystem::path& log,
                                  char decimal_separator, const std::string& not_kept) {
  Locale sep;
  sep.decimal_separator = std::string(1, decimal_separator);
  // Only the two totals decide whether a report exists; a counter in the list can't bring one up
  // by itself.
  if (s.Settings[vesk_slot::kErrorCount] == 0 && s.Settings[vesk_slot::kWarningCount] == 0) return "";
  std::string list;
  for (const ReportLine& line : kLines) {
    // Counters at zero are left out, so the list holds just the checks that found something, in
    // table order.
    if (s.Settings[line.slot] > 0) list += line.text(T(s, line.slot, sep), s, sep) + "\n";
  }
  std::error_code ec;
  // On failure ec is set and the returned size is meaningless, so it must not be used before the
  // test of ec below.
  const auto bytes = std::filesystem::file_size(log, ec);

  std::string text = T(s, vesk_slot::kErrorCount, sep) + " total error(s)" + kCrLf + T(s, vesk_slot::kWarningCount, sep) + " warning(s)" + kCrLf +
                     kCrLf + list + kCrLf + "Details in file:" + kCrLf + log.string() + kCrLf;
  if (!not_kept.empty()) {
    // The copy in the working folder goes with the command: it is not named as kept.
    text += "(not kept beside the workbook: " + not_kept + "; this copy is deleted when the command ends)" + kCrLf;
  }
  if (ec) {
    // The engine counted problems but left no log to look at.
    return text + "(the file was not found)";
  }
  // The size is shown in units of 1024 bytes with one decimal: 1536 bytes give 1.5 kbytes.
  return text + "(" + FormatNumber(double(bytes) / 1024.0, "0.0", sep) + " kbytes)" + kCrLf + kCrLf +
         "Have a look at this file ?";
}

// Keeps the log first and talks to the user second. KeepRunLog settles which path is valid, that
// path goes into the report text, and the same path is opened on request, so the three can't
// disagree.
void ShowDataQualityReport(Application& app, RunState& s) {
  // The working folder goes with the command: the log is kept beside the workbook, in batch mode
  // too, and the report names that copy.
  const Workbook* wb = app.ActiveWorkbook();
  // With no active workbook the name is empty, which makes KeepRunLog return the path in the
  // working folder.
  const std::string book = wb != nullptr ? wb->path() : std::string();
  std::string not_kept;
  const std::filesystem::path log = KeepRunLog(std::filesystem::path(s.TempDir) / kLogFileName, book, &not_kept);
  // Filled only when the returned path is the one beside the workbook. In the other cases it is
  // cleared, so a path left by an earlier run doesn't survive.
  s.KeptLogFile = !book.empty() && log == KeptRunLogFile(book) ? log.string() : std::string();
  // This comes before the batch test, so a batch run is told about the failure as well, through
  // the status rather than a message box.
  if (!not_kept.empty()) app.ui().ShowStatus("The data-quality log was not kept beside the workbook: " + not_kept);
  // Everything below needs an answer from a user; the log has already been kept by now.
  if (s.BatchModeFlag) return;
  // Only the first byte of the setting is used, with a point when the setting is empty, because
  // indexing an empty string would give a null character.
  const char sep = app.international.decimal_separator.empty() ? '.' : app.international.decimal_separator[0];
  const std::string text = DataQualityReportText(s, log, sep, not_kept);
  if (text.empty()) return;
  std::error_code ec;
  // Without a file there is nothing to open, so the message has only an OK button.
  if (!std::filesystem::exists(log, ec)) {
    app.ui().Message(text, "Velantis", MsgIcon::Information, MsgButtons::Ok);
    return;
  }
  // The text ends with a question in this case, and only Yes opens the log.
  if (app.ui().Message(text, "Velantis", MsgIcon::Information, MsgButtons::YesNo, 1) == MsgAnswer::Yes) {
    app.ui().OpenTextFile(log.string());
  }
}

}  // namespace velantis
