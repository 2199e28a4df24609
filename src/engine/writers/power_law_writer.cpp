/*
 * Counts, per sector, the records above the speed limit and those among them with a valid shear
 * exponent, and prints the ratio of the two.
 */
#include "writers/power_law_writer.h"

#include "writers/text_output.h"

namespace velantis::engine::writers {

std::vector<std::string> PowerLawLines(const RunData& run) {
  const RunDerived& d = *run.derived;
  const int n = run.sectors->count;
  std::vector<double> records(static_cast<size_t>(n), 0.0), accepted(static_cast<size_t>(n), 0.0);
  for (size_t r = 0; r < d.speed.size(); ++r) {
    const int s = d.sector[r];
    // The limit itself is excluded: a record at exactly 5.0 m/s does not count.
    if (s < 1 || s > n || !IsValid(d.speed[r]) || d.speed[r] <= kPowerLawSpeedLimit) continue;
    records[static_cast<size_t>(s - 1)] += 1;
    // A record beyond the end of alpha counts as not accepted; 3 accepted of 4 give 0.75.
    if (r < d.alpha.size() && IsValid(d.alpha[r])) accepted[static_cast<size_t>(s - 1)] += 1;
  }
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(n));
  for (int s = 1; s <= n; ++s) {
    const double count = records[static_cast<size_t>(s - 1)];
    const double share = count > 0 ? accepted[static_cast<size_t>(s - 1)] / count : 0.0;
    lines.push_back(std::to_string(s) + "," + PlainNumber(share, 6) + "," + std::to_string(static_cast<long long>(count)));
  }
  return lines;
}

}  // namespace velantis::engine::writers
