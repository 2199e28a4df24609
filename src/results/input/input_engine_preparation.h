#pragma once

// Steps 19 to 21 of the Run, the last preparations before the engine call: fixed Settings slots,
// the least hours of a bin, speed bins, polar bins, names of the special control signals, the
// wind-shear exchange (developer mode) and the parameter dump Velantis.dbg.

#include "results/run_context.h"

namespace velantis {

// None of these steps ends the run. Throws std::runtime_error when a file cannot be written.
void PrepareEngineInputs(const RunContext& ctx);

// Step 20 alone: the developer's wind-shear exchange prompt (only in developer mode with the
// settings value ImportExportShear = 1).
void OfferWindShearExchange(const RunContext& ctx);

}  // namespace velantis
