// The text table of one measured channel per instrument, speed bin and direction sector that the
// flow-inclination and direction-SDV graphs read (InclAngleVsDir.txt, SigmaDir.txt).
//
// Line 1: five comma-separated values: instruments, sectors, binned records, speed-bin count n,
//         speed-bin width (m/s).
// Lines 2-4: title and headings.
// Line 5: the centre direction of each sector, 8 characters per sector.
// Lines 6-7: sector names and a rule.
// Then for each instrument k and speed bin i, six lines:
//   1. "Instr kk Bin ii" in columns 1-16, lower speed limit in 17-24, upper limit in 25-32;
//   2.-6. per sector (8 characters each): record count, mean, standard deviation, minimum,
//         maximum of the channel over the binned records of bin i and that sector.
// A record counts when it is binned (reference speed bin and reference direction sector) and
// the instrument's value is valid.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL std::vector<std::string> SectorBinTableLines(const RunData& run, int quantity,
                                                                      const std::string& title);

}  // namespace velantis::engine::writers
