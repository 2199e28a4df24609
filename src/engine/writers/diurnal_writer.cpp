/*
 * Averages speed and energy by hour of day, for all data and per calendar month. Both line
 * functions build the same table; one prints its row 0, the other rows 1 to 12. Hours without
 * records keep their line.
 */
#include "writers/diurnal_writer.h"

#include <array>

#include "writers/sheet_data.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {

namespace {

struct HourCell {
  RunningStats speed;
  RunningStats energy;
};

// cells[m][h]: m = 0 all data, 1..12 calendar months.
using DiurnalTable = std::array<std::array<HourCell, 24>, kMonths + 1>;

DiurnalTable BuildDiurnalTable(const RunData& run) {
  DiurnalTable table{};
  const RunDerived& d = *run.derived;
  const bool hasEnergy = d.energyKwh.size() == d.speed.size();
  // The hour and month series may be shorter than the speeds, so the loop ends at the shortest.
  for (size_t r = 0; r < d.speed.size() && r < d.hour.size() && r < d.month.size(); ++r) {
    if (!IsValid(d.speed[r])) continue;
    const int h = d.hour[r];
    const int m = d.month[r];
    if (h > 23 || m < 1 || m > kMonths) continue;
    table[0][h].speed.Add(d.speed[r]);
    table[m][h].speed.Add(d.speed[r]);
    // Missing energy counts as zero, so the energy mean covers the same records as the speed mean.
    const double e = hasEnergy && IsValid(d.energyKwh[r]) ? d.energyKwh[r] : 0.0;
    table[0][h].energy.Add(e);
    table[m][h].energy.Add(e);
  }
  return table;
}

double HourEnergy(const HourCell& cell, int timeStepSeconds) {
  const int step = timeStepSeconds > 0 ? timeStepSeconds : 600;
  // Scales the mean per record to an hour: 50 kWh at a 600 s step gives 50 * 3600 / 600 = 300 kWh.
  return cell.energy.Mean() * 3600.0 / step;
}

}  // namespace

std::vector<std::string> DiurnalLines(const RunData& run) {
  const DiurnalTable table = BuildDiurnalTable(run);
  std::vector<std::string> lines;
  for (int h = 0; h < 24; ++h) {
    lines.push_back(FixedInteger(h, 3) + FixedNumber(table[0][h].speed.Mean(), 8, 3) + " " +
                    FixedNumber(HourEnergy(table[0][h], run.summary->timeStepSeconds), 14, 4));
  }
  return lines;
}

std::vector<std::string> MonthlyDiurnalLines(const RunData& run) {
  const DiurnalTable table = BuildDiurnalTable(run);
  std::vector<std::string> lines;
  for (int m = 1; m <= kMonths; ++m) {
    for (int h = 0; h < 24; ++h) {
      lines.push_back(FixedInteger(m, 3) + FixedInteger(h, 3) + FixedNumber(table[m][h].speed.Mean(), 8, 3) +
                      FixedNumber(HourEnergy(table[m][h], run.summary->timeStepSeconds), 14, 4));
    }
  }
  return lines;
}

}  // namespace velantis::engine::writers
