#pragma once

// Record slots of the quantities in the engine's record, and the run settings file vesk.ini.

#include <filesystem>
#include <string>

#include "results/run_state.h"

namespace velantis {

// Speed 1, direction 2, then every present quantity 3..14 in order, then the engine's derived
// extra value and expected production; QuantityCount = ProductionPosition.
void AssignRecordSlots(RunState& state);

// The text of vesk.ini for the run state (lines end CR LF).
std::string BuildVeskIni(const RunInputs& state);

// Writes vesk.ini into `folder`, replacing an existing one. Throws std::runtime_error naming the
// file when it cannot be written.
void WriteVeskIni(const RunInputs& state, const std::filesystem::path& folder);

// "yyyymmddHHMMSS" of a date serial (rounded to the second).
std::string CompactDateTimeText(HostDate when);

// True when the text cannot stand in a quoted item or a line of the engine's files.
bool HasQuoteOrLineBreak(const std::string& text);
bool HasLineBreak(const std::string& text);

}  // namespace velantis
