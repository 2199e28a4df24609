/*
 * Splits each calendar month's binned records and wind power over the direction sectors and prints
 * both as fractions of the month's total. One pass over the records fills the sums, a second loop
 * divides them.
 */
#include "writers/monthly_sector_writer.h"

#include "writers/sheet_data.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {

std::vector<std::string> MonthlySectorLines(const RunData& run) {
  const RunDerived& d = *run.derived;
  const int n = run.sectors->count;
  std::vector<std::vector<double>> records(kMonths + 1, std::vector<double>(n + 1, 0.0));
  std::vector<std::vector<double>> energy(kMonths + 1, std::vector<double>(n + 1, 0.0));
  for (size_t r = 0; r < d.speed.size() && r < d.month.size(); ++r) {
    const int m = d.month[r];
    if (!IsBinned(d, r) || m < 1 || m > kMonths) continue;
    const double e = WindPowerOf(d, r);
    records[m][d.sector[r]] += 1;
    energy[m][d.sector[r]] += e;
    // Element 0 holds the month's total over the sectors, the divisor of both shares.
    records[m][0] += 1;
    energy[m][0] += e;
  }
  std::vector<std::string> lines;
  for (int m = 1; m <= kMonths; ++m) {
    for (int s = 1; s <= n; ++s) {
      // A month without binned records still prints its lines, with shares of 0; 30 of 120 records
      // give 0.25.
      const double time = records[m][0] > 0 ? records[m][s] / records[m][0] : 0.0;
      const double share = energy[m][0] > 0 ? energy[m][s] / energy[m][0] : 0.0;
      lines.push_back(FixedInteger(m, 3) + " " + FixedText(run.sectors->namesEnglish[s - 1], 3) +
                      FixedNumber(time, 14, 8) + " " + FixedNumber(share, 14, 8));
    }
  }
  return lines;
}

}  // namespace velantis::engine::writers
