// VertProf.txt: the mean vertical profiles of wind speed (and of wind direction) per direction
// sector and reference speed bin. Fixed 8-character columns:
//   lines 1-2: title;  line 3: heights L (1-8), sectors S (9-16), speed bins B (17-24),
//   bin width W in m/s (25-32);
//   2L + 9 lines of overview (overall mean and records per anemometer and per vane);
//   speed block, per sector s: a sector line with the sector's share of the binned records as a
//   fraction in columns 20-31; a count line with the records of bin b in columns 8b+1..8b+8;
//   L height lines: the height in columns 1-8, the mean speed of that anemometer per bin;
//   2L + 9 lines of overview again;
//   direction block, per sector: sector line, count line, L lines of the mean (vector-averaged)
//   direction of vane h per bin (0 where the run has no vane h).
// The speed means of a bin are over its records with every anemometer's speed, the direction
// means over its records with every vane's direction, so each profile compares like with like.
// Written with two or more anemometers.
#pragma once

#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL bool HasVerticalProfileFile(const RunData& run);
VELANTIS_ENGINE_INTERNAL std::vector<std::string> VertProfLines(const RunData& run);

}  // namespace velantis::engine::writers
