/*
 * Gives the condition for the flow-inclination graph files and fills the text one through the
 * shared sector table, which needs speed and direction to place each record.
 */
#include "writers/incl_angle_vs_dir_writer.h"

#include "writers/graphsb_sector_bin_table.h"

namespace velantis::engine::writers {

bool HasInclinationFiles(const RunData& run) {
  const RunConfig& c = *run.config;
  return c.Present(kSpeed) && c.Present(kDirection) && c.Present(kInclination);
}

std::vector<std::string> InclAngleVsDirLines(const RunData& run) {
  return SectorBinTableLines(run, kInclination, "Flow inclination angle (deg) per sensor, wind-speed bin and direction");
}

}  // namespace velantis::engine::writers
