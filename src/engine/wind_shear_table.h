// Mean power-law shear exponents by direction sector and speed bin: what the run measured, or
// what a wind-shear file (ModifyShear.txt, mode 2) supplies for the hub-height extrapolation.
#pragma once

#include <cstdint>
#include <vector>

#include "dataset.h"
#include "engine_export.h"

namespace velantis::engine {

struct WindShearCell {
  double alpha = 0;    // mean exponent of the records of the cell
  int64_t count = 0;   // records with an accepted exponent
};

struct WindShearTable {
  int sectorCount = 0;
  WindShearCell all;                 // every record with an accepted exponent
  std::vector<WindShearCell> cells;  // sector 0..sectorCount (0 = no valid direction) x bin 0..26 (0 = none)

  VELANTIS_ENGINE_INTERNAL void Reset(int sectors);
  WindShearCell& Cell(int sector, int bin) { return cells[Index(sector, bin)]; }
  const WindShearCell& Cell(int sector, int bin) const { return cells[Index(sector, bin)]; }
  // The exponent for a record of this sector and bin: the cell's mean, else the mean of all,
  // else the fallback.
  VELANTIS_ENGINE_INTERNAL double ExponentFor(int sector, int bin, double fallback) const;

 private:
  static size_t Index(int sector, int bin) {
    return static_cast<size_t>(sector) * (kSpeedBins + 1) + static_cast<size_t>(bin);
  }
};

// The table of the records' own exponents (derived.alpha, NaN = none) by their sector and bin.
VELANTIS_ENGINE_INTERNAL WindShearTable BuildWindShearTable(const RunDerived& derived, int sectorCount);

}  // namespace velantis::engine
