// The result files of the distribution, wind-rose, turbulence and time-pattern
// sheets, written by vesk after the statistics of the run are complete.
#pragma once

#include <filesystem>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

// Writes into `folder`: U_bin_stats.txt, TI_bin_stats.txt (speed SDV declared),
// TIhub_bin_stats.txt (SDV and hub-height speeds), monthly_days_for_crane_works.txt, 12dd.txt,
// 12dd-hub.txt (hub-height speeds), Wasp.tab, Wasp-hh.tab (hub-height speeds), vesk.bar,
// vesk.12s, vesk.hou, vesk.12m and 12months_stat.txt. A conditional file that this run does
// not write is removed, so that a file of an earlier run is never taken for this run's
// (kHubTurbulenceWritten follows from TIhub_bin_stats.txt being there).
// Throws std::runtime_error naming the file when a file cannot be written.
VELANTIS_ENGINE_INTERNAL void WriteSheetFiles(const RunData& run, const std::filesystem::path& folder);

}  // namespace velantis::engine::writers
