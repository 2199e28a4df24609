// vesk.hou and vesk.12m: the mean day. Hours are numbered 0 to 23, hour h holding the records
// stamped h:00 to h:59. Speed: mean of the reference speed (m/s); production: mean energy of
// the turbine in that clock hour (kWh), from the per-record energies.
//   vesk.hou, 24 lines: 1-3 hour, 4-11 speed, 13-26 production.
//   vesk.12m, 288 lines, 24 per calendar month over all years, January first:
//            1-3 month, 4-6 hour, 7-14 speed, 15-28 production.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL std::vector<std::string> DiurnalLines(const RunData& run);
VELANTIS_ENGINE_INTERNAL std::vector<std::string> MonthlyDiurnalLines(const RunData& run);

}  // namespace velantis::engine::writers
