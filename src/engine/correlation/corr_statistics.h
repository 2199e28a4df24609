// The correlation statistics of belvanne: main sectors, the statistics of every quantity, speed
// bin and sector (CorrResults), the quarter flags, the per-sector values and the prediction model.
#pragma once

#include <cstdint>
#include <vector>

#include "correlation/corr_types.h"
#include "engine_export.h"

namespace velantis::engine::correlation {

// Running sums of one pair series.
struct PairSums {
  double n = 0, x = 0, y = 0, xx = 0, yy = 0, xy = 0;
  void Add(double a, double b) { n += 1, x += a, y += b, xx += a * a, yy += b * b, xy += a * b; }
};

// The fitted statistics of one cell.
struct CellFit {
  double meanRef = 0, meanTarget = 0;
  double r = NAN, slope = NAN, offset = NAN, r2 = NAN;
};

// Line of the regression form: 1 least squares y = a x + b; 2 least squares through the origin
// y = a x; 3 ratio of the means y = (mean y / mean x) x. Invalid with fewer than 2 pairs or
// without spread of x (form 3: a zero mean of x).
VELANTIS_ENGINE_INTERNAL CorrLine FitLine(const PairSums& s, int form);
// Pearson r, the line of the form and R2 = 1 - SSres/SStot of that line (r and R2 from 3 pairs).
VELANTIS_ENGINE_INTERNAL CellFit FitCell(const PairSums& s, int form);

// Smallest record count of a table cell: 3 records when the minimum hours are 0, else the
// records of that many hours at the common time step.
int MinimumCellCount(float minHours, int32_t commonStepSeconds);

// Main sectors of both sites: the sector (by each site's own direction) with the most concurrent
// records above calm at both sites; 0 when there is none.
VELANTIS_ENGINE_INTERNAL void FindMainSectors(CorrRun& run);

// Output arrays of the call (raw storage as the add-in passes it).
struct CorrArrays {
  float* results = nullptr;         // (stat 0..6, qty 0..2, bin 0..40, sector 0..65)
  float* resultsBySector = nullptr; // (sector 0..65, bin 0..40, qty 0..2, stat 0..6)
  int32_t* quarterFlags = nullptr;  // (sector-1 0..63, site 0..1)
  float* sectorValues1 = nullptr;   // (0..63)
  float* sectorValues2 = nullptr;   // (0..63)
};

constexpr size_t kResultCount = static_cast<size_t>(kStats) * kQuantities * (kMaxBins + 1) * (kMaxSectors + 2);
inline size_t ResultIndex(int stat, int qty, int bin, int sector) {
  return static_cast<size_t>(stat + kStats * (qty + kQuantities * (bin + (kMaxBins + 1) * sector)));
}
inline size_t BySectorIndex(int stat, int qty, int bin, int sector) {
  return static_cast<size_t>(sector + (kMaxSectors + 2) * (bin + (kMaxBins + 1) * (qty + kQuantities * stat)));
}

// Fills the arrays (the caller has set every result to the no-value mark), the slots 129 to 134
// and the model of run. Needs the main sectors.
VELANTIS_ENGINE_INTERNAL void ComputeCorrelationTables(CorrRun& run, const CorrArrays& arrays, float* settings);

}  // namespace velantis::engine::correlation
