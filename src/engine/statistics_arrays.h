// Fills the statistics arrays of vesk: per record slot and instrument by hour, day, month, year
// and over all years; the shear-exponent arrays by sector and speed bin; the speed-up ratios; the
// Weibull table by sector, block and level; and the 64-sector polar arrays.
#pragma once

#include "dataset.h"
#include "engine_export.h"
#include "vesk_arrays.h"

namespace velantis::engine {

// Sets every element of every array to 0.
void ClearArrays(VeskArrays& a);

// Statistic k: 1 mean, 2 population standard deviation, 3 minimum, 4 maximum, 5 total.
// Directions: vector mean, Yamartino standard deviation, minimum and maximum of the 0..360 values.
VELANTIS_ENGINE_INTERNAL void FillTimeStatistics(const RunConfig& config, const RecordStore& store, VeskArrays& a);

void FillShearArrays(const RunData& run, VeskArrays& a);
void FillSpeedUpArrays(const RunData& run, VeskArrays& a);
void FillSectorLevelTable(const RunData& run, int weibullMethod, VeskArrays& a);
void FillPolarArrays(const RunData& run, const SectorTable& polar, VeskArrays& a);

// Vector mean of directions in degrees (0..360), NaN when the resultant is 0.
double VectorMeanDirection(double sumSin, double sumCos);

}  // namespace velantis::engine
