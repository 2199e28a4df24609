// How much the engine may hold: the number of points an analysis period calls for at its time
// step (result code 4) and the memory cap of the run (codes 4 and 10).
#pragma once

#include <cstdint>
#include <string>

#include "engine_export.h"
#include "packed_time.h"

namespace velantis::engine {

// Physical memory of the machine in bytes (0 when unknown: no cap).
VELANTIS_ENGINE_INTERNAL uint64_t PhysicalMemoryBytes();

// Points from start to end, both included, at the time step: floor(span / step) + 1; 0 when the
// step is not positive.
VELANTIS_ENGINE_INTERNAL double PointsCalledFor(const CivilTime& start, const CivilTime& end, double stepSeconds);

// Bytes the engine holds per record of a run with this many channels: the staged record, the
// record store and the derived series.
VELANTIS_ENGINE_INTERNAL uint64_t BytesPerRecord(int channelCount);

// Empty when the points fit the 32-bit record counts and the memory cap (0 = no cap); else the
// reason, for the log.
VELANTIS_ENGINE_INTERNAL std::string PointCapacityFault(double points, int channelCount, uint64_t memoryCap);

}  // namespace velantis::engine
