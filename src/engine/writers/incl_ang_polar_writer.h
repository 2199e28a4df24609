// InclAngPolar.bin: mean flow inclination per direction bin within a speed range. One block for
// the reference inclination sensor, then, with two or more sensors, one block per sensor.
// Block: Int32 height index (the sensor's number), Int32 sensor, Int32 record count of the
// block, Int32 bin count m, Single lower and upper speed limit, Int32 sensor count; then the
// arrays direction, count, mean, SD, minimum, maximum (m each). Bin count: kPolarInclinationBins;
// speed range: kInclinationPolarSpeedLow to kInclinationPolarSpeedHigh.
#pragma once

#include "dataset.h"
#include "engine_export.h"
#include "writers/graphsb_binary_file.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL BinaryWriter InclAngPolarFile(const RunData& run);

}  // namespace velantis::engine::writers
