/*
 * Sums the binned records per sector and prints mean speed, energy share, time share and the split
 * over four speed classes. Energy and time are shares of the whole run, while the class values are
 * shares of the sector's own records.
 */
#include "writers/sector_bar_writer.h"

#include <array>

#include "writers/sheet_data.h"
#include "writers/text_output.h"
#include "velantis2_slots.h"

namespace velantis::engine::writers {

namespace {

// Starts from 5, 10 and 15 m/s and replaces a limit only where its slot is positive. The limits
// should ascend, because the class search stops at the first one above the speed.
std::array<double, 3> ClassLimits(const RunData& run) {
  std::array<double, 3> limits{5.0, 10.0, 15.0};
  if (run.settings) {
    for (int i = 0; i < vesk_slot::kSectorBarSpeedLimitCount; ++i) {
      if (run.settings[vesk_slot::kSectorBarSpeedLimits + i] > 0) limits[i] = run.settings[vesk_slot::kSectorBarSpeedLimits + i];
    }
  }
  return limits;
}

}  // namespace

std::vector<std::string> SectorBarLines(const RunData& run) {
  const RunDerived& d = *run.derived;
  const int n = run.sectors->count;
  const auto limits = ClassLimits(run);
  const double calm = run.summary->calmSpeed;
  std::vector<double> records(n + 1, 0.0), energy(n + 1, 0.0), speedSum(n + 1, 0.0);
  std::vector<std::array<double, 4>> classes(n + 1, std::array<double, 4>{});
  double allRecords = 0, allEnergy = 0;
  for (size_t r = 0; r < d.speed.size(); ++r) {
    if (!IsBinned(d, r)) continue;
    const int s = d.sector[r];
    const double u = d.speed[r];
    const double e = WindPowerOf(d, r);
    records[s] += 1;
    energy[s] += e;
    speedSum[s] += u;
    allRecords += 1;
    allEnergy += e;
    // Calm records stay in the sector's count, energy and mean but enter no class, so the four
    // class shares can add up to less than 1.
    if (u < calm) continue;
    // A speed on a limit belongs to the class above: with the default limits 5.0 goes to class 1
    // and 15.0 stays in class 3.
    int c = 3;
    for (int i = 0; i < 3; ++i) {
      if (u < limits[i]) {
        c = i;
        break;
      }
    }
    classes[s][c] += 1;
  }
  std::vector<std::string> lines;
  for (int s = 1; s <= n; ++s) {
    std::string line = FixedInteger(s, 4) + "   " + FixedText(run.sectors->namesEnglish[s - 1], 3);
    line += FixedNumber(records[s] > 0 ? speedSum[s] / records[s] : 0.0, 10, 3);
    line += FixedNumber(allEnergy > 0 ? energy[s] / allEnergy : 0.0, 10, 6);
    line += FixedNumber(allRecords > 0 ? records[s] / allRecords : 0.0, 10, 6);
    for (int c = 0; c < 4; ++c) line += FixedNumber(records[s] > 0 ? classes[s][c] / records[s] : 0.0, 10, 6);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace velantis::engine::writers
