// windspeeds.bin: Int32 anemometer count K, Int32 record count N (every record of the run, so N
// is the run's record count and record j is record j of the time series), N directions of the
// reference vane, then per anemometer k: N mean speeds, N speed SDVs, N minimum speeds (control
// signal B), N maximum speeds (gust) and N values of f1 = (Umax - Umin) / SDV. A value a record
// does not have is -999; f1 is -999 unless all three are there and the SDV is above 0. Written
// when the gust is declared and control signal B carries the minimum speed.
// Records: exchange::MinMaxSpeedFile of velantis2_graph_records.h.
#pragma once

#include "dataset.h"
#include "engine_export.h"
#include "writers/graphsb_binary_file.h"

namespace velantis::engine::writers {

VELANTIS_ENGINE_INTERNAL bool HasMinMaxSpeedFile(const RunData& run);
VELANTIS_ENGINE_INTERNAL BinaryWriter WindSpeedsFile(const RunData& run);

}  // namespace velantis::engine::writers
