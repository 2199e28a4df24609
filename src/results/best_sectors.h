#pragma once

// The direction sectors with the largest and second-largest shares of energy and of time, found
// from the engine's direction distribution. The direction bar charts find them and write them on
// Results; the diurnal-shear graph draws the best energy sector unless the user chose another.

#include <string>

namespace velantis {

struct RankedSector {
  int sector = 0;    // 1-based; 0: none
  std::string name;  // the sector's name as the sheets show it
  float share = 0;
};

struct BestSectors {
  RankedSector bestEnergy;
  RankedSector secondEnergy;
  RankedSector bestTime;
  RankedSector secondTime;
};

}  // namespace velantis
