#pragma once

// Steps 11 to 14 of the Run: the analysis constants of the Input sheet (titles, period, time
// step, heights...), the optional output files, the sector count and sector table, and the
// reference instrument of every quantity.

#include <string>

#include "host/locale/locale.h"
#include "results/run_context.h"

namespace velantis {

// Step 11. False ends the run (after its message and cell selection).
bool ReadAnalysisConstants(const RunContext& ctx);
// Step 12: U34 and U37, with the folder and overwrite checks.
bool ReadOutputFiles(const RunContext& ctx);
// Step 13: U11 (converting the two older layouts of the sector choice) and the sector table.
bool ReadSectorCount(const RunContext& ctx);
// Step 14: the reference instrument per quantity, asked where the rules do not decide.
bool ChooseReferenceInstruments(const RunContext& ctx);

// A Single as the host shows it by default (at most seven significant digits, the locale's
// decimal separator).
std::string DefaultNumberText(float value, const Locale& locale);

}  // namespace velantis
