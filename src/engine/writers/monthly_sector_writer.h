// vesk.12s: 12 blocks of one line per direction sector, January first.
//   1-3 month number, 5-7 English sector name, 8-21 time share, 23-36 energy share of the
//   sector within the calendar month over all years (fractions of 1 of the binned records).
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL std::vector<std::string> MonthlySectorLines(const RunData& run);

}  // namespace velantis::engine::writers
