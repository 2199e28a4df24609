// The 64-sector wind-rose arrays of vesk (first index fastest):
//   PolarSectorEdges (1..65)                 the 64-sector limits, sector 1 spanning north
//   PolarTimeShare, PolarEnergyShare (block 0..13, sector 1..64)  percent of the block's records
//       and wind energy (0.5 rho U^3); block 0 all data, 1..12 calendar months, 13 the average
//       of the calendar months that enter the 12-month average (Settings(249))
//   PolarMeanSpeed, PolarMaxSpeed, PolarGust (block 0..12, sector 1..64)  mean and largest
//       speed and the largest gust of the block's records in the sector, m/s
#pragma once

#include "engine_export.h"

#include "dataset.h"

namespace velantis::engine::writers {

struct PolarArrays {
  float* sectorEdges = nullptr;  // 65
  float* timeShare = nullptr;    // 14 x 64
  float* energyShare = nullptr;  // 14 x 64
  float* meanSpeed = nullptr;    // 13 x 64
  float* maxSpeed = nullptr;     // 13 x 64
  float* gust = nullptr;         // 13 x 64
};

// Sets every element of the six arrays (null pointers are skipped).
VELANTIS_ENGINE_INTERNAL void FillPolarArrays(const RunData& run, const PolarArrays& arrays);

}  // namespace velantis::engine::writers
