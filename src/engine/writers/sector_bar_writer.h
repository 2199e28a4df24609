// vesk.bar: one line per direction sector of the run.
//   1-4 sector number, 8-10 English sector name, 11-20 mean speed (m/s),
//   21-30 energy share, 31-40 time share (fractions of 1 of the binned records),
//   41-50, 51-60, 61-70, 71-80: the shares of the sector's own records in the speed classes
//   calm-5, 5-10, 10-15 and above 15 m/s (limits kSectorBarSpeedLimits, the three slots from there); the reader
//   multiplies them by the time share.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL std::vector<std::string> SectorBarLines(const RunData& run);

}  // namespace velantis::engine::writers
