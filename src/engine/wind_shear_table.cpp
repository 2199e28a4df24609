/*
 * Averages a run's valid shear exponents per sector and bin and overall. Lookups fall back from
 * the cell to the overall mean, then to the caller's value. Reset must size the cells before Cell
 * indexes them.
 */
#include "wind_shear_table.h"

namespace velantis::engine {

void WindShearTable::Reset(int sectors) {
  sectorCount = sectors;
  all = {};
  cells.assign(static_cast<size_t>(sectors + 1) * (kSpeedBins + 1), WindShearCell{});
}

double WindShearTable::ExponentFor(int sector, int bin, double fallback) const {
  if (sector >= 0 && sector <= sectorCount && bin >= 0 && bin <= kSpeedBins) {
    const WindShearCell& c = Cell(sector, bin);
    if (c.count > 0) return c.alpha;
  }
  return all.count > 0 ? all.alpha : fallback;
}

WindShearTable BuildWindShearTable(const RunDerived& d, int sectorCount) {
  WindShearTable t;
  t.Reset(sectorCount);
  std::vector<double> sums(t.cells.size(), 0.0);
  double allSum = 0;
  for (size_t r = 0; r < d.alpha.size(); ++r) {
    if (!IsValid(d.alpha[r])) continue;
    // A sector or bin above the table's range goes to index 0, so the record still counts.
    const int sector = d.sector[r] <= sectorCount ? d.sector[r] : 0;
    const int bin = d.bin[r] <= kSpeedBins ? d.bin[r] : 0;
    WindShearCell& c = t.Cell(sector, bin);
    // The cell's offset in the vector is also its index in sums, so cells must not be resized
    // here.
    sums[static_cast<size_t>(&c - t.cells.data())] += d.alpha[r];
    ++c.count;
    allSum += d.alpha[r];
    ++t.all.count;
  }
  for (size_t i = 0; i < t.cells.size(); ++i)
    if (t.cells[i].count > 0) t.cells[i].alpha = sums[i] / static_cast<double>(t.cells[i].count);
  if (t.all.count > 0) t.all.alpha = allSum / static_cast<double>(t.all.count);
  return t;
}

}  // namespace velantis::engine
