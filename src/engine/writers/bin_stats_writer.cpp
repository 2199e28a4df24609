/*
 * Collects running statistics of wind speed or turbulence intensity in a grid of sectors and speed
 * bins, then prints them as fixed-width lines. Both line builders fill the same three sets of
 * totals in one pass over the records, and GridLines writes them in the order cells, bins,
 * sectors. The turbulence pass first asks the matching Has function whether its series can be
 * used, because it indexes them by the record numbers of the speed.
 */
#include "writers/bin_stats_writer.h"

#include <cmath>

#include "writers/sheet_data.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {

namespace {

struct BinStatsGrid {
  explicit BinStatsGrid(int sectors)
      : sectorCount(sectors), cells(static_cast<size_t>(sectors) * kSpeedBins), bins(kSpeedBins), bySector(sectors) {}
  int sectorCount;
  std::vector<RunningStats> cells;  // (s-1) * 26 + (b-1)
  std::vector<RunningStats> bins;
  std::vector<RunningStats> bySector;

  // Both s and b count from 1. With 26 bins, sector 2 and bin 3 give 1 * 26 + 2 = 28.
  RunningStats& Cell(int s, int b) { return cells[static_cast<size_t>(s - 1) * kSpeedBins + (b - 1)]; }
};

std::string StatsLine(const RunningStats& stats) {
  return FixedNumber(stats.Mean(), 10, 3) + FixedNumber(stats.Sd(), 10, 3) +
         FixedInteger(std::llround(stats.weight), 10);
}

std::vector<std::string> GridLines(const BinStatsGrid& grid) {
  std::vector<std::string> lines;
  lines.reserve(grid.cells.size() + grid.bins.size() + grid.bySector.size());
  for (const RunningStats& cell : grid.cells) lines.push_back(StatsLine(cell));
  for (const RunningStats& bin : grid.bins) lines.push_back(StatsLine(bin));
  for (const RunningStats& sector : grid.bySector) lines.push_back(StatsLine(sector));
  return lines;
}

// First bin whose lower edge is at least 5 m/s (the first bin the TI sheet shows).
int FirstShownTurbulenceBin(const RunSummary& summary) {
  for (int b = 1; b <= kSpeedBins; ++b) {
    if (summary.binEdges[b] >= 5.0f) return b;
  }
  // One past the last bin, so no bin passes the firstShown test and the sector lines stay empty.
  return kSpeedBins + 1;
}

}  // namespace

std::vector<std::string> SpeedBinStatsLines(const RunData& run) {
  const RunDerived& d = *run.derived;
  BinStatsGrid grid(run.sectors->count);
  for (size_t r = 0; r < d.speed.size(); ++r) {
    const int b = d.bin[r];
    if (b <= 0) continue;
    const double u = d.speed[r];
    // A record whose direction the checks rejected is still a record of its speed bin.
    grid.bins[b - 1].Add(u);
    if (!IsBinned(d, r)) continue;
    grid.Cell(d.sector[r], b).Add(u);
    grid.bySector[d.sector[r] - 1].Add(u);
  }
  return GridLines(grid);
}

bool HasTurbulence(const RunData& run) {
  const RunDerived& d = *run.derived;
  if (!run.config->Present(kSpeedSdv) || d.ti.size() != d.speed.size()) return false;
  for (float ti : d.ti) {
    if (IsValid(ti)) return true;
  }
  return false;
}

bool HasHubTurbulence(const RunData& run) {
  if (!HasTurbulence(run) || run.summary->hubHeight <= 0) return false;
  const RunDerived& d = *run.derived;
  if (d.hubSpeed.size() != d.speed.size()) return false;
  for (size_t r = 0; r < d.hubSpeed.size(); ++r) {
    if (IsValid(d.hubSpeed[r]) && IsValid(d.ti[r])) return true;
  }
  return false;
}

std::vector<std::string> TurbulenceBinStatsLines(const RunData& run, bool hub) {
  const RunDerived& d = *run.derived;
  const RunSummary& summary = *run.summary;
  BinStatsGrid grid(run.sectors->count);
  const int firstShown = FirstShownTurbulenceBin(summary);
  const bool usable = hub ? HasHubTurbulence(run) : HasTurbulence(run);
  // Without usable data the loop is skipped, but the grid still yields its full number of lines.
  for (size_t r = 0; usable && r < d.speed.size(); ++r) {
    if (!IsValid(d.ti[r]) || !IsValid(d.speed[r])) continue;
    double u = d.speed[r];
    double ti = d.ti[r];
    if (hub) {
      if (!IsValid(d.hubSpeed[r])) continue;
      // The SDV of the speed is taken as the same at hub height.
      const double uh = d.hubSpeed[r];
      if (uh <= 0) continue;
      // An intensity of 0.10 at 8 m/s is an SDV of 0.8 m/s, which at a hub speed of 10 m/s gives
      // 0.08.
      ti = ti * u / uh;
      u = uh;
    }
    // In hub mode u is already the hub speed, so the calm limit and the bin both apply to hub
    // height.
    if (u <= 0 || u <= summary.calmSpeed) continue;
    const int b = SpeedBinOf(summary, static_cast<float>(u));
    if (b <= 0) continue;
    const double percent = ti * 100.0;
    // The all-direction line of the bin takes the records without a direction as well.
    grid.bins[b - 1].Add(percent);
    const int s = d.sector[r];
    if (s <= 0) continue;
    grid.Cell(s, b).Add(percent);
    // Lower bins still reach their cell and bin line, so a sector's cell counts can add up to more
    // than its sector line.
    if (b >= firstShown) grid.bySector[s - 1].Add(percent);
  }
  return GridLines(grid);
}

}  // namespace velantis::engine::writers
