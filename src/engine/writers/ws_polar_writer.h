// WS_polar.bin: the wind-shear exponent between the first and the last anemometer of the
// heights, alpha = ln(U_last / U_first) / ln(H_last / H_first) (both speeds at least 0.5 m/s),
// per direction bin of the reference vane, for reference speeds in kSpeedPolarSpeedLow to
// kSpeedPolarSpeedHigh, kPolarSpeedBins bins: exchange::ShearPolarFile (velantis2_graph_records.h).
// Written with two or more anemometers.
#pragma once

#include "dataset.h"
#include "engine_export.h"
#include "writers/graphsb_binary_file.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL bool HasShearPolarFile(const RunData& run);
VELANTIS_ENGINE_INTERNAL BinaryWriter WsPolarFile(const RunData& run);

}  // namespace velantis::engine::writers
