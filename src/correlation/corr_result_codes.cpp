/*
 * Turns the result code of the correlation engine into one error message for the user. A switch
 * chooses the text and, for some codes, a title other than the default; every code except 0 then
 * reaches the single ui.Message call at the end. Some texts are completed with data of the run:
 * the engine's fault line for codes 2 and 3, the two periods for 14, the time steps and averaging
 * for 16. The run itself is only read.
 */
#include "correlation/corr_result_codes.h"

#include <fstream>
#include <string>

#include "correlation/corr_engine_call.h"
#include "correlation/corr_run_state.h"
#include "host/ui/ui.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

constexpr const char* kNl = "\r\n";

// Two line breaks, which leave one blank line between paragraphs of a message.
std::string Twice() { return std::string(kNl) + kNl; }

// The slots hold floats; the message shows them as whole numbers, and a value that ToLong cannot
// convert appears as 0.
std::string SlotWhole(const CorrelationRun& run, int slot) {
  return Str(double(ToLong(run.Settings[std::size_t(slot)]).value_or(0)));
}

// The engine's own first line about the fault (e.txt of the working folder: the file and the
// line that could not be read), after a blank line; empty when there is none.
std::string EngineFault(const CorrelationRun& run) {
  // The file name is appended directly, so TempDir must end with its separator. Binary mode can
  // leave a carriage return at the end of the line, which the loop below strips.
  std::ifstream in(run.TempDir + exchange_file::kCorrelationFault, std::ios::binary);
  std::string line;
  // A missing or empty file is no error here: the message simply goes out without the extra
  // detail.
  if (!in || !std::getline(in, line)) return "";
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // A first line that begins with "Result code" is not shown, so the caller's text stands alone.
  // The rfind from position 0 tests for that prefix only.
  if (line.empty() || line.rfind("Result code", 0) == 0) return "";
  return Twice() + line;
}

}  // namespace

// Expects Settings and the working folder as the engine call left them, because codes 2, 3, 14 and
// 16 quote from them. The locale passed in governs the dates, not run.locale.
void ReportCorrelationError(Ui& ui, const CorrelationRun& run, std::int32_t code, const Locale& locale) {
  const std::string def = "Velantis";
  std::string text;
  std::string title = def;
  switch (code) {
    case 1: text = "Problem with Initialization File !"; break;
    case 2: text = "Error in the Reference site time-series !" + EngineFault(run); break;
    case 3: text = "Error in the Target site time-series !" + EngineFault(run); break;
    case 4: text = "Ref. time series have fewer points than uncompleted time-series !"; break;
    case 5: text = "Time series have different time-steps !" + Twice() + "Choose to average data on hour basis."; break;
    case 6: text = "Not enough memory to allocate !"; break;
    case 7: text = "Ref. time-series not sorted ! Velantis should have done this..."; break;
    case 8: text = "Uncompl. time-series not sorted  ! Velantis should have done this..."; break;
    case 9: text = "Number of wind speed bins exceeds maximum allowed !"; break;
    case 10: text = "Number of direction sectors exceeds maximum allowed !"; break;
    case 12:
      text = "Ref. time-series created with an old version of Velantis." + Twice() +
             "Re-create this file using the new version.";
      break;
    case 13:
      text = "Target time-series created with an old version of Velantis." + Twice() +
             "Re-create this file using the new version.";
      break;
    case 14: {
      // In this host format "nn" stands for minutes, since "mmm" is already the month name. A
      // start would read like 5 Mar 2020 14:30.
      auto when = [&](int slot) { return FormatDate(DateFromSlots(run, slot), "d mmm yyyy hh:nn", locale); };
      text = "No common time-interval. Correlations cannot be calculated." + Twice() + "Series1: " + when(belvanne_slot::kRefStart) +
             " - " + when(belvanne_slot::kRefEnd) + kNl + "Series2: " + when(belvanne_slot::kTargetStart) + " - " + when(belvanne_slot::kTargetEnd);
      title = "Velantis: No common data";
      break;
    }
    case 15:
      text = "Replicate data found.\n\nTime-series might be created EITHER with an older version of Velantis OR "
             "with a different `Max.Clock Error` parameter (see Advanced Options).";
      title = "Velantis: Replicate data";
      break;
    case 16:
      // Quotes both series' steps in minutes but the requested averaging in hours, so the user has
      // to convert when comparing them: 1 hour against a step of 10 min is 60 against 10.
      text = "Transform time-series using a larger time step." + Twice() + "Ref. time-series time step = " +
             SlotWhole(run, belvanne_slot::kRefStepMinutes) + " min" + kNl + "Inc. time-series time step = " + SlotWhole(run, belvanne_slot::kTargetStepMinutes) + " min" +
             Twice() + "Requested averaging = " + SlotWhole(run, belvanne_slot::kAveragingHoursUsed) + " hour(s)";
      title = "Velantis: Time step problem";
      break;
    case 17:
      text = "Corr.Method: nci <> nc" + Twice() + "Contact vendor";
      title = "Velantis: Time step problem";
      break;
    case 18:
      text = "The Ref. site file is NOT a binary file for Correlations." + Twice() + "Maybe it is the exported ASCII file ?";
      title = "Velantis: Invalid file";
      break;
    case 19:
      text = "The Target site file is NOT a binary file for Correlations." + Twice() +
             "Maybe it is the exported ASCII file ?";
      title = "Velantis: Invalid file";
      break;
    case 20:
      text = "No concurrent data found";
      title = "Velantis: No common data";
      break;
    case 21:
      text = "The segment window is too large";
      title = "Velantis: Too large window segment";
      break;
    case 22: text = "The computation library and the add-in were built by compilers that do not match."; break;
    case 23: text = "Cannot open internal file: WaspTabAdj.txt"; break;
    // Success returns before the message call, so callers may pass the code on without testing it
    // first.
    case 0: return;
    // Takes 11, negative codes and those above 23. The number is put into the text, so code 11
    // reads "returned the result code 11".
    default:
      // A code with no message of its own still ends the command: the user is told which.
      text = "The correlation could not be calculated: the computation library returned the result code " +
             std::to_string(code) + ", which has no message of its own.";
      break;
  }
  // Every case that breaks out of the switch ends here, so a new code needs only its text, plus a
  // title if "Velantis" does not suit.
  ui.Message(text, title, MsgIcon::Critical);
}

}  // namespace velantis
