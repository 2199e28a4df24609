#pragma once

// The best and second-best direction sectors by a share (of time or of energy).

#include <string>

namespace velantis {

struct SectorRanking {
  float bestShare = 0;
  float secondShare = 0;
  int bestSector = 0;
  int secondSector = 0;
  std::string bestName;
  std::string secondName;

  // The first sector with the largest share above 0 is the best; the first with the largest
  // share strictly below it the second best, so a tie with the best never becomes second best.
  // Shares are compared in single precision.
  void Offer(double share, int sector, const std::string& name) {
    const float x = float(share);
    if (x > bestShare) {
      secondShare = bestShare;
      secondSector = bestSector;
      secondName = bestName;
      bestShare = x;
      bestSector = sector;
      bestName = name;
    }
    if (x > secondShare && x != bestShare) {
      secondShare = x;
      secondSector = sector;
      secondName = name;
    }
  }
};

}  // namespace velantis
