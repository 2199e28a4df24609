// InclAngPolar.bin: mean flow inclination per direction bin within a speed range. One block for
// the reference inclination sensor, then, with two or more sensors, one block per sensor.
// Blocks of exchange::InclinationPolarBlock (velantis2_graph_records.h), the height index being
// the sensor's number. Bin count: kPolarInclinationBins;
// speed range: kInclinationPolarSpeedLow to kInclinationPolarSpeedHigh.
#pragma once

#include "dataset.h"
#include "engine_export.h"
#include "writers/graphsb_binary_file.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL BinaryWriter InclAngPolarFile(const RunData& run);

}  // namespace velantis::engine::writers
