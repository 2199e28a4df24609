// The files of the flow-inclination, direction-SDV, binned-shear, vertical-profile, speed-SDV,
// speed-versus-direction and minimum/maximum-speed graphs.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine::writers {

// Writes into `folder`, each when its condition holds (and removes a file of an earlier run
// otherwise): InclAngleVsDir.txt and InclAngPolar.bin (speed, direction and flow inclination),
// SigmaDir.txt and dirsdv_vs_dir.bin (control signal A carries the direction SDV), WS_polar.bin
// and VertProf.txt (two or more anemometers), usdv_vs_u.bin (speed SDV), Uave_vs_DirAve.bin
// (speed and direction), windspeeds.bin (gust and minimum speed in control signal B).
// Throws std::runtime_error naming the file when a file cannot be written.
VELANTIS_ENGINE_INTERNAL void WriteGraphPictureFiles(const RunData& run, const std::filesystem::path& folder);

}  // namespace velantis::engine::writers

namespace velantis::engine::writers {

// The same files as jobs that can run side by side, each writing (or removing) one file.
VELANTIS_ENGINE_INTERNAL std::vector<std::function<void()>> GraphPictureFileJobs(const RunData& run,
                                                                              const std::filesystem::path& folder);

}  // namespace velantis::engine::writers
