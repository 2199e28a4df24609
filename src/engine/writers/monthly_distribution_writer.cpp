/*
 * Lays out the wind-speed distribution table as fixed-width text, one string per line.
 * DistributionSummaryLines prints figures already computed in SpeedDistributions;
 * MonthlyDistributionLines puts those lines first and then counts the run's records itself by
 * month, sector and speed bin. Column positions follow from the field widths alone, so changing
 * one width shifts the fields after it.
 */
#include "writers/monthly_distribution_writer.h"

#include <cmath>

#include "writers/sheet_data.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {

namespace {

// Element 0 is blank so that a month number 1..12 indexes its name directly.
constexpr const char* kMonthNames[kMonths + 1] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Column order of the distribution fields: all data, 12-month average, January..December.
constexpr int kFieldBlocks[14] = {kAllDataBlock, kTwelveMonthBlock, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The values are indexed by block number but printed in kFieldBlocks order, so the 12-month figure
// comes second although its block is numbered after December.
std::string SummaryRow(const char* label, const std::array<double, 14>& values, int decimals) {
  std::string line = FixedText(label, 4);
  for (int block : kFieldBlocks) line += FixedNumber(values[block], 9, decimals);
  return line;
}

}  // namespace

std::vector<std::string> DistributionSummaryLines(const SpeedDistributions& dist, const char* title) {
  std::vector<std::string> lines;
  std::string header = FixedText("bin", 4) + FixedText("   all", 9) + FixedText(" 12month", 9);
  for (int m = 1; m <= kMonths; ++m) header += FixedText(std::string("      ") + kMonthNames[m], 9);
  lines.push_back(header + "  " + title);
  for (int b = 1; b <= kSpeedBins; ++b) {
    std::string line = FixedInteger(b, 4);
    for (int block : kFieldBlocks) line += FixedNumber(dist.share[block][b], 9, 5);
    lines.push_back(line);
  }
  lines.push_back(std::string(4 + 9 * 14, '-'));
  lines.push_back(std::string());
  std::array<double, 14> k{}, c{};
  for (int block = 0; block < 14; ++block) {
    // A block without a valid fit prints 0 for both k and C.
    k[block] = dist.weibull[block].valid() ? dist.weibull[block].k : 0.0;
    c[block] = dist.weibull[block].valid() ? dist.weibull[block].c : 0.0;
  }
  lines.push_back(SummaryRow("Umea", dist.meanSpeed, 3));
  lines.push_back(SummaryRow("k", k, 3));
  lines.push_back(SummaryRow("C", c, 3));
  lines.push_back(SummaryRow("Av%", dist.availabilityPercent, 2));
  return lines;
}

std::vector<std::string> MonthlyDistributionLines(const RunData& run, const SpeedDistributions& dist) {
  std::vector<std::string> lines = DistributionSummaryLines(dist, "wind speed distributions, fractions of 1");
  const RunDerived& d = *run.derived;
  const int n = run.sectors->count;
  // counts[m][(s-1) * 26 + (b-1)]: the binned records; allDirections[m][b-1]: every record of the
  // speed bin, with or without a direction, as the per-bin lines of U_bin_stats.txt count them,
  // so that the months' totals add up to the year's.
  std::vector<std::vector<long long>> counts(kMonths + 1, std::vector<long long>(static_cast<size_t>(n) * kSpeedBins));
  std::vector<std::vector<long long>> allDirections(kMonths + 1, std::vector<long long>(kSpeedBins));
  for (size_t r = 0; r < d.speed.size() && r < d.month.size(); ++r) {
    // The month check keeps the first index of both tables in range; a record without a speed bin
    // enters neither table.
    if (d.bin[r] <= 0 || d.month[r] < 1 || d.month[r] > kMonths) continue;
    allDirections[d.month[r]][static_cast<size_t>(d.bin[r] - 1)] += 1;
    if (!IsBinned(d, r)) continue;
    // Sector and bin share one flat index: sector 3, bin 5 gives 2 * 26 + 4 = 56.
    counts[d.month[r]][static_cast<size_t>(d.sector[r] - 1) * kSpeedBins + (d.bin[r] - 1)] += 1;
  }
  for (int m = 1; m <= kMonths; ++m) {
    lines.push_back("Month " + std::to_string(m));
    lines.push_back(std::string(6, ' ') + kMonthNames[m]);
    std::string names = FixedText(" m/s", 4);
    // Three blanks and a three-letter name fill the same six characters as the counts below.
    for (int s = 1; s <= n; ++s) names += "   " + FixedText(run.sectors->namesEnglish[s - 1], 3);
    lines.push_back(names + "   All");
    std::vector<long long> sectorTotals(n, 0);
    long long grandTotal = 0;
    for (int b = 1; b <= kSpeedBins; ++b) {
      std::string line = FixedInteger(b, 4);
      for (int s = 1; s <= n; ++s) {
        const long long count = counts[m][static_cast<size_t>(s - 1) * kSpeedBins + (b - 1)];
        line += FixedInteger(count, 6);
        sectorTotals[s - 1] += count;
      }
      // Taken from allDirections, not summed over the sectors, so the All column can exceed the
      // sum of its row when records lack a usable sector.
      const long long binTotal = allDirections[m][static_cast<size_t>(b - 1)];
      grandTotal += binTotal;
      lines.push_back(line + FixedInteger(binTotal, 6));
    }
    std::string totals = FixedText("Tot", 4);
    for (int s = 1; s <= n; ++s) totals += FixedInteger(sectorTotals[s - 1], 6);
    lines.push_back(totals + FixedInteger(grandTotal, 6));
  }
  return lines;
}

}  // namespace velantis::engine::writers
