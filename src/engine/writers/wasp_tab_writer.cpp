/*
 * Counts the run's records by direction sector and speed bin in one pass, then turns the counts
 * into fixed-width text lines. Both heights share that pass: only the source of the speed bin and
 * the height printed differ. Sectors and bins run from 1, so element 0 of each count array stays
 * unused.
 */
#include "writers/wasp_tab_writer.h"

#include <cstdio>

#include "writers/sheet_data.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {

namespace {

std::string DateText(int32_t packed) {
  const CivilTime t = UnpackTime(packed);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", t.day, t.month, t.year);
  return buffer;
}

}  // namespace

std::vector<std::string> WaspTabLines(const RunData& run, bool hub) {
  const RunDerived& d = *run.derived;
  const RunSummary& summary = *run.summary;
  const int n = run.sectors->count;
  std::vector<std::vector<double>> counts(n + 1, std::vector<double>(kSpeedBins + 1, 0.0));
  std::vector<double> sectorTotals(n + 1, 0.0);
  double total = 0;
  for (size_t r = 0; r < d.speed.size(); ++r) {
    const int s = d.sector[r];
    // Records without a sector or a bin enter none of the totals, so the shares relate to the
    // binned records and not to the whole run.
    if (s <= 0) continue;
    const int b = hub ? SpeedBinOf(summary, d.hubSpeed[r]) : d.bin[r];
    if (b <= 0) continue;
    counts[s][b] += 1;
    sectorTotals[s] += 1;
    total += 1;
  }

  double height = summary.hubHeight;
  if (!hub) {
    const int reference = run.config->Reference(kSpeed);
    // The reference is a 1-based instrument number; one outside the list of heights prints 0
    // instead of reading past it.
    height = reference >= 1 && reference <= static_cast<int>(run.config->heights.size())
                 ? run.config->heights[reference - 1] : 0.0;
  }
  std::vector<std::string> lines;
  std::string description = std::string("Velantis observed wind climate, ") +
                            (hub ? "hub height" : "measurement height") + " " + PlainNumber(height, 2) + " m";
  if (run.store->size() > 0) {
    description += ", " + DateText(run.store->time.front()) + " - " + DateText(run.store->time.back());
  }
  lines.push_back(description);
  lines.push_back(FixedNumber(0.0, 10, 4) + FixedNumber(0.0, 10, 4) + FixedNumber(height, 8, 1));
  lines.push_back(FixedInteger(n, 6) + FixedNumber(1.0, 8, 2) + FixedNumber(0.0, 8, 2));
  std::string frequencies = std::string(6, ' ');
  for (int s = 1; s <= n; ++s) frequencies += FixedNumber(total > 0 ? sectorTotals[s] / total * 100.0 : 0.0, 8, 2);
  lines.push_back(frequencies);
  const double width = summary.binEdges[2] - summary.binEdges[1];
  for (int b = 1; b <= kSpeedBins; ++b) {
    // The last bin's limit is its lower edge plus the first bin's width: with 1 m/s bins, a last
    // edge of 25 prints 26.0.
    const double upper = b < kSpeedBins ? summary.binEdges[b + 1] : summary.binEdges[b] + width;
    std::string line = FixedNumber(upper, 6, 1);
    for (int s = 1; s <= n; ++s) {
      // 30 of a sector's 200 records give 150.00; a sector without records gets zeros, not 0/0.
      line += FixedNumber(sectorTotals[s] > 0 ? counts[s][b] / sectorTotals[s] * 1000.0 : 0.0, 8, 2);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace velantis::engine::writers
