/*
 * Decides whether control signal A holds the direction SDV and builds its sector-bin table.
 */
#include "writers/sigma_dir_writer.h"

#include <cmath>

#include "writers/graphsb_sector_bin_table.h"
#include "velantis2_slots.h"

namespace velantis::engine::writers {

bool ControlAIsDirectionSdv(const RunData& run) {
  const RunConfig& c = *run.config;
  // Rounding down lets any setting from 1 to below 2 count as 1; run.settings must be set.
  return std::floor(run.settings[vesk_slot::kControlAIsDirectionSdv]) == 1 && c.Present(kControlA) && c.Present(kSpeed) && c.Present(kDirection);
}

std::vector<std::string> SigmaDirLines(const RunData& run) {
  return SectorBinTableLines(run, kControlA, "SDV of the wind direction (deg) per sensor, wind-speed bin and direction");
}

}  // namespace velantis::engine::writers
