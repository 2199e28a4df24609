#pragma once

// The bin-by-sector table shared by the Tables sheet (events and per-month counts): a title, a
// header row of sector names, one row per speed bin, a totals column, a totals row and a grey
// height note under it. Also the bin labels and height notes that the turbulence sheet and the
// monthly distribution tables reuse.

#include <array>
#include <string>
#include <vector>

namespace velantis {

class Worksheet;
struct RunState;
struct RunInputs;

struct BinSectorCounts {
  int sectorCount = 0;
  std::vector<int> values;            // sector-major: (s - 1) * 26 + (b - 1)
  std::array<int, 26> binTotals{};    // bin b at b - 1
  std::vector<int> sectorTotals;      // sector s at s - 1
  int grandTotal = 0;

  explicit BinSectorCounts(int n = 0)
      : sectorCount(n), values(std::size_t(n) * 26, 0), sectorTotals(std::size_t(n), 0) {}
  int& Value(int sector, int bin) { return values[std::size_t(sector - 1) * 26 + std::size_t(bin - 1)]; }
  int Value(int sector, int bin) const {
    return values[std::size_t(sector - 1) * 26 + std::size_t(bin - 1)];
  }
};

// "0-1", "1-2", ..., and for bin 26 "25-" followed by three blanks (edges as whole numbers).
std::string SpeedBinLabel(const RunInputs& state, int bin);

// "Wind speed bins refer to 40m height" (Greek "... των 40μ."), h in the short form.
std::string SpeedHeightNote(bool greek, double height);
// The full note under a table: the speed part, then the direction part chosen by
// DirectionAtReferenceHeight and the number of wind vanes.
std::string BinSectorHeightNote(const RunState& state);

// The sector's name in the results language, unchanged (three characters with blanks).
const std::string& SectorName(const RunInputs& state, int sector);
// The same without surrounding blanks.
std::string TrimmedSectorName(const RunInputs& state, int sector);

// Writes one table with its title in row `titleRow`, column A, for state.SectorCount sectors.
// Values and totals of 0 or less leave their cells empty (totals get the empty text); the grand
// total is always written. The sheet-wide defaults are the caller's.
void WriteBinSectorTable(Worksheet& sheet, const RunState& state, int titleRow,
                         const std::string& title, long titleColour, const BinSectorCounts& counts);

}  // namespace velantis
