/*
 * Builds the wind-rose arrays for a caller that supplies the memory. One pass over the records
 * adds each to the all-data block and to its calendar month; a second loop over the sectors turns
 * the sums into percentages, means and maxima. The 12-month average is then formed from the
 * monthly percentages, using the month selection of ComputeSpeedDistributions.
 */
#include "writers/polar_arrays.h"

#include <array>
#include <vector>

#include "sector_table.h"
#include "writers/sheet_data.h"
#include "writers/speed_distributions.h"

namespace velantis::engine::writers {

namespace {

constexpr int kShareBlocks = 14;
constexpr int kSpeedBlocks = 13;

// The block runs fastest: block 13 of sector 1 is element 13 and block 0 of sector 2 is element
// 14.
size_t ShareIndex(int block, int sector) { return static_cast<size_t>(block) + kShareBlocks * static_cast<size_t>(sector - 1); }
// Same layout with 13 blocks, as the speed arrays have no 12-month average; block 0 of sector 2 is
// element 13.
size_t SpeedIndex(int block, int sector) { return static_cast<size_t>(block) + kSpeedBlocks * static_cast<size_t>(sector - 1); }

}  // namespace

void FillPolarArrays(const RunData& run, const PolarArrays& arrays) {
  const RunDerived& d = *run.derived;
  const SectorTable polar = BuildSectorTable(kPolarSectors);
  if (arrays.sectorEdges) {
    // One more edge than sectors, so the caller's array needs kPolarSectors + 1 elements.
    for (int i = 0; i <= kPolarSectors; ++i) arrays.sectorEdges[i] = polar.limits[static_cast<size_t>(i)];
  }
  const bool havePolarIndex = d.polarSector.size() == d.speed.size();
  const float* gust = GustSeries(run);

  std::vector<double> records(kShareBlocks * kPolarSectors, 0.0), energy(kShareBlocks * kPolarSectors, 0.0);
  std::vector<RunningStats> speed(kSpeedBlocks * kPolarSectors);
  std::vector<double> gustMax(kSpeedBlocks * kPolarSectors, 0.0);
  std::array<double, kSpeedBlocks> blockRecords{}, blockEnergy{};
  for (size_t r = 0; r < d.speed.size() && r < d.month.size(); ++r) {
    if (!IsValid(d.speed[r]) || d.speed[r] < 0) continue;
    // Uses the stored sector when there is one per speed record, otherwise looks it up from the
    // direction.
    const int s = havePolarIndex ? d.polarSector[r] : polar.Find(d.direction[r]);
    const int m = d.month[r];
    // Records without a sector are dropped before the block totals, so the shares of a block with
    // records add up to 100 percent over the sectors.
    if (s < 1 || s > kPolarSectors || m < 1 || m > kMonths) continue;
    const double e = WindPowerOf(d, r);
    for (int block : {0, m}) {
      records[ShareIndex(block, s)] += 1;
      energy[ShareIndex(block, s)] += e;
      blockRecords[block] += 1;
      blockEnergy[block] += e;
      speed[SpeedIndex(block, s)].Add(d.speed[r]);
      // The maximum starts at 0, which is also the result for a sector without a valid gust.
      if (gust && IsValid(gust[r]) && gust[r] > gustMax[SpeedIndex(block, s)]) gustMax[SpeedIndex(block, s)] = gust[r];
    }
  }

  const SpeedDistributions distributions = ComputeSpeedDistributions(run, false);
  for (int s = 1; s <= kPolarSectors; ++s) {
    double averageTime = 0, averageEnergy = 0;
    for (int block = 0; block <= kMonths; ++block) {
      const double time = blockRecords[block] > 0 ? records[ShareIndex(block, s)] / blockRecords[block] * 100.0 : 0.0;
      const double share = blockEnergy[block] > 0 ? energy[ShareIndex(block, s)] / blockEnergy[block] * 100.0 : 0.0;
      if (arrays.timeShare) arrays.timeShare[ShareIndex(block, s)] = static_cast<float>(time);
      if (arrays.energyShare) arrays.energyShare[ShareIndex(block, s)] = static_cast<float>(share);
      // Months are averaged with equal weight whatever their record counts: shares of 10 and 20
      // percent in two months give 15.
      if (block >= 1 && distributions.inTwelveMonthAverage[block]) {
        averageTime += time;
        averageEnergy += share;
      }
      const RunningStats& stats = speed[SpeedIndex(block, s)];
      if (arrays.meanSpeed) arrays.meanSpeed[SpeedIndex(block, s)] = static_cast<float>(stats.Mean());
      if (arrays.maxSpeed) arrays.maxSpeed[SpeedIndex(block, s)] = static_cast<float>(stats.Max());
      if (arrays.gust) arrays.gust[SpeedIndex(block, s)] = static_cast<float>(gustMax[SpeedIndex(block, s)]);
    }
    // The divisor must match the number of months flagged in inTwelveMonthAverage; with no such
    // month the averages are 0.
    const int months = distributions.monthsInAverage;
    if (arrays.timeShare) arrays.timeShare[ShareIndex(kTwelveMonthBlock, s)] = months > 0 ? static_cast<float>(averageTime / months) : 0.0f;
    if (arrays.energyShare) arrays.energyShare[ShareIndex(kTwelveMonthBlock, s)] = months > 0 ? static_cast<float>(averageEnergy / months) : 0.0f;
  }
}

}  // namespace velantis::engine::writers
