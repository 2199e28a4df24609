#pragma once

// The engine's text table per instrument, speed bin and direction sector read by the flow
// inclination and direction-SDV graphs (InclAngleVsDir.txt, SigmaDir.txt).

#include <filesystem>
#include <string>
#include <vector>

namespace velantis {

struct SectorBinGroup {
  double lower = 0;  // speed limits of the bin, m/s
  double upper = 0;
  std::vector<int> count;    // per sector
  std::vector<double> mean;  // per sector
  std::vector<double> sdv;   // per sector
};

struct SectorBinFile {
  int bins = 0;                         // n of line 1
  double bin_width = 0;                 // of line 1
  std::vector<double> sector_direction; // line 5, per sector
  std::vector<std::vector<SectorBinGroup>> groups;  // [instrument - 1][bin - 1]
};

// Reads the file for `sectors` sectors and `instruments` instruments. Throws std::runtime_error
// naming the file when it is shorter than its header and the instrument count announce.
SectorBinFile ReadSectorBinFile(const std::filesystem::path& file, int sectors, int instruments);

}  // namespace velantis
