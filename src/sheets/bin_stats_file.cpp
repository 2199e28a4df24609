/*
 * Reads a bin-statistics file into a BinStatsGrid strictly by line position, since the lines are
 * stored without checking which sector or bin they belong to.
 */
#include "sheets/bin_stats_file.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "results/library_text_fields.h"

namespace velantis {
namespace {

// At the end of the stream it returns a zero cell, so a short file still fills the grid.
BinStatsCell ReadLine(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return {};
  // The file is opened in binary mode, which keeps the carriage return of Windows line ends.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  BinStatsCell cell;
  cell.first = float(FixedNumber(line, 1, 10));
  cell.second = float(FixedNumber(line, 11, 20));
  cell.count = RoundHalfEvenToInt(FixedNumber(line, 21, 30));
  return cell;
}

}  // namespace

BinStatsGrid ReadBinStats(std::istream& in, int sectorCount) {
  BinStatsGrid grid;
  grid.sectorCount = sectorCount < 0 ? 0 : sectorCount;
  grid.cells.resize(std::size_t(grid.sectorCount) * kBinStatsSpeedBins);
  grid.sectors.resize(std::size_t(grid.sectorCount));
  // The three loops must keep the file's order.
  for (BinStatsCell& cell : grid.cells) cell = ReadLine(in);
  for (BinStatsCell& cell : grid.bins) cell = ReadLine(in);
  for (BinStatsCell& cell : grid.sectors) cell = ReadLine(in);
  return grid;
}

BinStatsGrid ReadBinStatsFile(const std::filesystem::path& file, int sectorCount) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open the file " + file.string() + ".");
  return ReadBinStats(in, sectorCount);
}

}  // namespace velantis
