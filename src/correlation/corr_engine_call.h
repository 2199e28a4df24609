#pragma once

// The hand-over between the correlation commands and the engine: the settings file
// Belvanne.Ini, the call of belvanne, the periods taken from the vector after it, and the checks
// of the results that end Calculate Correlations when the data allow no correlation.

#include <filesystem>
#include <string>

#include "correlation/corr_run_state.h"

namespace velantis {

class Application;
class Ui;

// The text of Belvanne.Ini: the version line, CorrIniValue, the two series files, the two output
// files and Settings(0) .. Settings(1000), one a line; 1007 lines ending CR LF.
std::string BuildBelvanneIni(const CorrelationRun& run);
// Writes Belvanne.Ini into the working folder, replacing an earlier one. Throws
// std::runtime_error naming the file when it cannot be written.
void WriteBelvanneIni(const CorrelationRun& run);

// kBinCount .. kCalmSpeed from the run: bin count and width, sector count, the no-value mark, minimum
// hours per cell and calm speed.
void PutBinSlots(CorrelationRun& run);

// Calls the engine's belvanne with the run's arrays and vector; LibraryResult receives its code.
// False, after a message titled "Velantis: Critical error", when the engine library cannot be
// opened or does not export belvanne (nothing was called then).
bool CallBelvanne(Ui& ui, CorrelationRun& run, const std::filesystem::path& library_folder);

// A date of six slots (year, month, day, hour, minute, second), each rounded half to even.
double DateFromSlots(const CorrelationRun& run, int first_slot);
// Fills CorrPeriod from kRefStart .. kTargetCount.
void TakeCorrPeriod(CorrelationRun& run);

// The checks after a successful call (concurrent data, main sectors), each ending the command
// with its message; then the values the result writers read are taken from the vector.
bool CheckCorrelationResults(Ui& ui, CorrelationRun& run);

}  // namespace velantis
