#include "graphs/graphsb_sector_bin_file.h"

#include <cmath>

#include "pictures/graphsb_support.h"
#include "results/input/input_cells.h"
#include "results/library_text_fields.h"

namespace velantis {

namespace {

// Field j (1-based) of a per-sector line: columns 8j-7 to 8j, converted like a cell value.
double SectorField(const std::string& line, int j) {
  return ToDoubleOrZero(CellValue(std::string(FixedField(line, 8 * j - 7, 8 * j))));
}

}  // namespace

SectorBinFile ReadSectorBinFile(const std::filesystem::path& file, int sectors, int instruments) {
  const std::vector<std::string> lines = ReadGraphTextLines(file);
  const std::string name = file.filename().string();
  SectorBinFile out;
  const std::vector<double> header = FreeFormatNumbers(GraphTextLine(lines, 0, name));
  // A first line with fewer than four numbers means 0 bins, and each instrument then gets an empty
  // list.
  out.bins = header.size() > 3 ? RoundHalfEvenToInt(header[3]) : 0;
  out.bin_width = header.size() > 4 ? header[4] : 0;
  const std::string& directions = GraphTextLine(lines, 4, name);
  for (int j = 1; j <= sectors; ++j) out.sector_direction.push_back(FixedNumber(directions, 8 * j - 7, 8 * j));
  size_t at = 7;
  for (int k = 1; k <= instruments; ++k) {
    std::vector<SectorBinGroup> per_bin;
    for (int i = 1; i <= out.bins; ++i) {
      SectorBinGroup g;
      const std::string& limits = GraphTextLine(lines, at, name);
      g.lower = FixedNumber(limits, 17, 24);
      g.upper = FixedNumber(limits, 25, 32);
      const std::string& counts = GraphTextLine(lines, at + 1, name);
      const std::string& means = GraphTextLine(lines, at + 2, name);
      const std::string& sdvs = GraphTextLine(lines, at + 3, name);
      // The text is not used; asking for the group's last line makes a truncated group fail here.
      GraphTextLine(lines, at + 5, name);
      for (int j = 1; j <= sectors; ++j) {
        g.count.push_back(RoundHalfEvenToInt(SectorField(counts, j)));
        g.mean.push_back(SectorField(means, j));
        g.sdv.push_back(SectorField(sdvs, j));
      }
      per_bin.push_back(std::move(g));
      at += 6;
    }
    out.groups.push_back(std::move(per_bin));
  }
  return out;
}

}  // namespace velantis
