#pragma once

// The computation engine's bin-statistics files (U_bin_stats.txt, TI_bin_stats.txt,
// TIhub_bin_stats.txt): one line per direction sector and speed bin, then one per bin over all
// directions, then one per sector over all bins. Each line holds three fixed ten-character
// fields: two statistics and a record count.

#include <array>
#include <filesystem>
#include <istream>
#include <vector>

namespace velantis {

constexpr int kBinStatsSpeedBins = 26;

struct BinStatsCell {
  float first = 0.0f;   // field 1: the mean turbulence intensity in the turbulence files
  float second = 0.0f;  // field 2: its standard deviation in the turbulence files
  int count = 0;        // field 3: records in the cell
};

struct BinStatsGrid {
  int sectorCount = 0;
  std::vector<BinStatsCell> cells;  // sector-major: all 26 bins of sector 1 first
  std::array<BinStatsCell, kBinStatsSpeedBins> bins{};  // all directions together
  std::vector<BinStatsCell> sectors;                    // all speed bins together

  const BinStatsCell& Cell(int sector, int bin) const {
    return cells[std::size_t(sector - 1) * kBinStatsSpeedBins + std::size_t(bin - 1)];
  }
  BinStatsCell& Cell(int sector, int bin) {
    return cells[std::size_t(sector - 1) * kBinStatsSpeedBins + std::size_t(bin - 1)];
  }
  const BinStatsCell& Bin(int bin) const { return bins[std::size_t(bin - 1)]; }
  const BinStatsCell& Sector(int sector) const { return sectors[std::size_t(sector - 1)]; }
};

// Reads the n x 26 + 26 + n lines of a bin-statistics file of n sectors. Lines missing at the
// end and blank fields read as 0. Throws std::runtime_error naming the file when it cannot be
// opened.
BinStatsGrid ReadBinStatsFile(const std::filesystem::path& file, int sectorCount);
BinStatsGrid ReadBinStats(std::istream& in, int sectorCount);

}  // namespace velantis
