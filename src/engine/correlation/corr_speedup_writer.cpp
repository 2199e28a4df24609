/*
 * Sums the speeds of the paired records by sector and bin of the reference site and writes target
 * over reference as text. The rows per sector come first, then one row per bin over the sectors
 * together.
 */
#include <string>
#include <vector>

#include "correlation/corr_writers.h"
#include "writers/text_output.h"

namespace velantis::engine::correlation {

using writers::FixedInteger;
using writers::FixedNumber;

void WriteSpeedUpFile(const std::filesystem::path& file, const CorrRun& run) {
  const int n = run.config->sectorCount, b = run.config->binCount;
  struct Sum {
    long long count = 0;
    double ref = 0, target = 0;
  };
  // Row 0 holds the sums over the sectors. The index is s * (b + 1) + j: with 40 bins, sector 2
  // and bin 3 use element 85.
  std::vector<Sum> cells(static_cast<size_t>((n + 1) * (b + 1)));
  for (const CorrPair& p : run.pairs) {
    const float u = run.ref.speed[p.ref], v = run.target.speed[p.target];
    const int s = run.Sector(run.ref.direction[p.ref]);
    const int j = run.Bin(u);
    if (!Valid(v) || s == 0 || j == 0) continue;
    for (int ss : {s, 0}) {
      Sum& c = cells[static_cast<size_t>(ss * (b + 1) + j)];
      ++c.count, c.ref += u, c.target += v;
    }
  }
  // Both sums cover the same pairs, so this equals the ratio of the means. An empty cell gives 0.
  const auto ratio = [](const Sum& c) { return c.count > 0 && c.ref > 0 ? c.target / c.ref : 0.0; };
  std::vector<std::string> lines;
  lines.push_back("Speed-up ratios (target / reference) per sector and speed bin of the reference site");
  for (int s = 1; s <= n; ++s)
    for (int j = 1; j <= b; ++j) {
      const Sum& c = cells[static_cast<size_t>(s * (b + 1) + j)];
      lines.push_back(FixedInteger(s, 3) + FixedInteger(j, 3) + FixedInteger(c.count, 10) + FixedNumber(ratio(c), 14, 5));
    }
  for (int j = 1; j <= b; ++j) {
    const Sum& c = cells[static_cast<size_t>(j)];
    lines.push_back(FixedInteger(j, 3) + FixedInteger(c.count, 10) + FixedNumber(ratio(c), 14, 5));
  }
  writers::WriteTextFile(file, lines);
}

}  // namespace velantis::engine::correlation
