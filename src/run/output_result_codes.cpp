// Step 25 of the Run: the message of a non-zero result code of the engine's vesk.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/ui/ui.h"
#include "results/output_text.h"
#include "run/run_output.h"
#include "results/run_state.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

constexpr const char* NL = "\r\n";

// Position of the failing file (kFailedFile), or 0 when it names no file of the run.
int FailingFileIndex(const RunState& s) {
  const float slot = s.Settings[vesk_slot::kFailedFile];
  if (!std::isfinite(slot)) return 0;
  const double n = std::nearbyint(double(slot));
  if (n < 1 || n > kMaxDataFiles || n > double(s.DataFileNames.size())) return 0;
  return int(n);
}

// The result file the engine could not write, as its log (Velantis.log) names it; empty when
// the log names none.
std::string UnwritableResultFile(const RunState& s) {
  std::ifstream log(std::filesystem::path(s.TempDir) / exchange_file::kEngineLog, std::ios::binary);
  const std::string mark = "A result file could not be written: ";
  std::string line;
  while (std::getline(log, line)) {
    const std::size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    std::string file = line.substr(at + mark.size());
    while (!file.empty() && (file.back() == '\r' || file.back() == ' ')) file.pop_back();
    return file;
  }
  return {};
}

// Why the engine stopped on a data file, in its own words for the user (its log's cause line);
// empty when the log gives none.
std::string StopCause(const RunState& s) {
  std::ifstream log(std::filesystem::path(s.TempDir) / exchange_file::kEngineLog, std::ios::binary);
  const std::string mark = exchange_file::kStopCauseMark;
  std::string line;
  while (std::getline(log, line)) {
    if (line.rfind(mark, 0) != 0) continue;
    std::string cause = line.substr(mark.size());
    while (!cause.empty() && (cause.back() == '\r' || cause.back() == ' ')) cause.pop_back();
    return cause;
  }
  return {};
}

// "File : <name>  Line Number:<line>" part of the parse errors; empty without a valid file.
std::string FileAndLine(const RunState& s) {
  const int n = FailingFileIndex(s);
  if (n == 0) return "";
  return std::string(NL) + NL + "File : " + s.DataFileName(n) + NL + NL + " Line Number:" +
         SingleText(s.Settings[vesk_slot::kFailedLine]);
}

std::string CodeMessage(const RunState& s, std::int32_t code);

double RecordTime(const RunState& s, int first_slot) {
  return DateTimeFromParts(WholeSlot(s, first_slot), WholeSlot(s, first_slot + 1),
                           WholeSlot(s, first_slot + 2), WholeSlot(s, first_slot + 3),
                           WholeSlot(s, first_slot + 4), 0);
}

}  // namespace

std::string RunErrorMessage(const RunState& s, std::int32_t code) {
  std::string text = CodeMessage(s, code);
  // The words of the code are kept; the cause the engine found follows on a line of its own.
  if (const std::string cause = StopCause(s); !cause.empty()) text += std::string(NL) + NL + cause;
  return text;
}

namespace {

std::string CodeMessage(const RunState& s, std::int32_t code) {
  switch (code) {
    case 1: return "Problem with Initialization File !";
    case 2: return "Number of days <0 ! Check start & stop dates";
    case 3: return "Not enough memory for the calculations !";
    case 4: return "Probably Wrong Time interval between data ! (Number of points > Memory needed)";
    case 5:
      return std::string("The number of valid data found in the specified time interval is < 2 !") + NL + NL +
             "(from:" + FormatDate(s.AnalysisStart, "d-Mmm-yyyy") + " to:" + FormatDate(s.AnalysisEnd, "d-Mmm-yyyy") + ")" +
             NL + NL + "Check the Start & Stop dates at Table 2";
    case 6: return "Month not in [1,12] ! Wrong Date format" + FileAndLine(s);
    case 7: return "Hour of Day not in [0,23] ! Wrong Time format" + FileAndLine(s);
    case 8: return "SDV is too high. Probably wrong column number !" + FileAndLine(s);
    case 9: return "Date format NOT supported ! (<6 digits)" + FileAndLine(s);
    case 10: return "The data were NOT sorted in time. The extra memory needed could not be allocated !";
    case 11:
      return "Weibull distribution constants are OUT of range ! Something is wrong with the data OR try a "
             "different method";
    case 12: return "The number of the date cannot be <1 or >366. Probably wrong column !" + FileAndLine(s);
    case 13: return "Column number exceeds limits";
    case 14: return "The time Column is not correct !" + FileAndLine(s);
    case 15: return "Year < 1970 ! Wrong Date format" + FileAndLine(s);
    case 16: return "Day not in [1,31] ! Wrong Date format" + FileAndLine(s);
    case 17: return "Minutes not in [0,59] ! Wrong Time format" + FileAndLine(s);
    case 18: return "Seconds not in [0,59] ! Wrong Time format" + FileAndLine(s);
    case 19: {
      const int n = FailingFileIndex(s);
      std::string text = "A file could NOT be opened !";
      if (n != 0) return text + NL + NL + "File : " + s.DataFileName(n);
      if (const std::string result = UnwritableResultFile(s); !result.empty()) {
        // No data file: a result file (an output file of U34 or U37 among them) could not be written.
        text += std::string(NL) + NL + "File : " + result;
      } else {
        text += std::string(NL) + NL + "A result file could not be written in the working folder " + s.TempDir;
      }
      bool named = text.find("File : ") != std::string::npos;
      std::error_code ec;
      const auto space = std::filesystem::space(s.TempDir.empty() ? "." : s.TempDir, ec);
      if (!ec && space.available < 1024 * 1024) text += std::string(NL) + NL + "The disk of that folder is full.";
      if (!named) text += std::string(NL) + NL + "The log of the run names the file.";
      return text;
    }
    case 20: return std::string("The total energy of the wind is 0.0 !! ") + NL + NL + "Something is wrong with the data";
    case 21:
      return "The interval between 2 data points is less than " + DoubleText(double(s.TimeStepSeconds) / 60.0) +
             "minutes !" + NL + NL + FormatDate(RecordTime(s, vesk_slot::kFaultFirstTime), "dd/mm/yyyy hh:nn") + "  and  " +
             FormatDate(RecordTime(s, vesk_slot::kFaultSecondTime), "dd/mm/yyyy hh:nn");
    case 22: return "Calculation error during the per hour binning";
    case 23: return "Valid data < 2 !!\n\nCheck log file (probably wrong column numbers).";
    case 25:
      return "A data file became shorter while it was read ! Was it being written by another program ?" +
             FileAndLine(s);
    case 26: return "Year > 2067 ! Wrong Date format" + FileAndLine(s);
    case 24:
      return "The computation engine (libvelantis2.so) does not match this version of Velantis. "
             "Re-install the program.";
    default:
      break;
  }
  if (code == kLibraryResultNotSet) {
    return "The computation engine ended without giving a result code. The run was stopped.";
  }
  return "The computation engine stopped with result code " + std::to_string(code) +
         ", which has no message of its own. The run was stopped.";
}

}  // namespace

void ReportRunError(Ui& ui, const RunState& s, std::int32_t code) {
  std::string text;
  try {
    text = RunErrorMessage(s, code);
  } catch (...) {
    // A message that cannot be built still ends the run with the code named.
    text = "The computation engine stopped with result code " + std::to_string(code) + ".";
  }
  ui.Message(text, "Velantis", MsgIcon::Critical, MsgButtons::Ok);
}

}  // namespace velantis
