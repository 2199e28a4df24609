/*
 * Condenses the record series into statistics per calendar month in two stages. Records are first
 * gathered per month of each year, then each of those months enters its calendar month as one
 * value, both weighted by completeness and unweighted. MonthlyStatsLines prints the result in
 * fixed columns.
 */
#include "writers/monthly_stats_writer.h"

#include <array>

#include "writers/sheet_data.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {

namespace {

// Sums for one month of one year; the elements run parallel to the walked period months.
struct YearMonthValues {
  RunningStats speed;
  RunningStats hubSpeed;
  RunningStats energy;
};

}  // namespace

std::array<CalendarMonthStats, 13> ComputeCalendarMonthStats(const RunData& run) {
  const RunDerived& d = *run.derived;
  const RecordStore& store = *run.store;
  const std::vector<PeriodMonth> walk = WalkPeriodMonths(run);
  std::vector<YearMonthValues> values(walk.size());
  const bool hasHub = d.hubSpeed.size() == d.speed.size();
  const bool hasEnergy = d.energyKwh.size() == d.speed.size();
  if (!walk.empty()) {
    // Months are numbered consecutively across years: a period starting in November 2019 has 2019
    // * 12 + 10 = 24238, so January 2020 (24240) gets index 2. This needs the walk to be in order
    // and without gaps.
    const int firstIndex = walk.front().year * 12 + walk.front().month - 1;
    for (size_t r = 0; r < store.size(); ++r) {
      if (!IsValid(d.speed[r])) continue;
      const CivilTime t = UnpackTime(store.time[r]);
      const int index = t.year * 12 + t.month - 1 - firstIndex;
      if (index < 0 || index >= static_cast<int>(walk.size())) continue;
      YearMonthValues& v = values[static_cast<size_t>(index)];
      v.speed.Add(d.speed[r]);
      if (hasHub && IsValid(d.hubSpeed[r])) v.hubSpeed.Add(d.hubSpeed[r]);
      // Missing energy is added as 0, so the mean is taken over the records with a valid speed.
      v.energy.Add(hasEnergy && IsValid(d.energyKwh[r]) ? d.energyKwh[r] : 0.0);
    }
  }

  std::array<CalendarMonthStats, kMonths + 1> months{};
  for (size_t i = 0; i < walk.size(); ++i) {
    const PeriodMonth& pm = walk[i];
    const YearMonthValues& v = values[i];
    // A month without a valid speed is left out, so that it does not enter the minimum or the
    // averages as 0.
    if (v.speed.weight <= 0) continue;
    CalendarMonthStats& s = months[pm.month];
    const double c = pm.Completeness();
    // Scales to the full month: a mean of 50 kWh per step and 4464 expected steps give 223200 kWh.
    const double production = v.energy.Mean() * pm.expected;
    s.records += v.speed.weight;
    s.weightedSpeed.Add(v.speed.Mean(), c);
    if (v.hubSpeed.weight > 0) s.weightedHub.Add(v.hubSpeed.Mean(), c);
    s.weightedProduction.Add(production, c);
    s.speeds.Add(v.speed.Mean());
    s.productions.Add(production);
  }
  return months;
}

std::vector<std::string> MonthlyStatsLines(const RunData& run) {
  const auto months = ComputeCalendarMonthStats(run);
  std::vector<std::string> lines;
  for (int m = 1; m <= kMonths; ++m) {
    const CalendarMonthStats& s = months[m];
    std::string line = FixedInteger(m, 3) + FixedInteger(static_cast<long long>(s.records), 10);
    line += FixedNumber(s.weightedSpeed.Mean(), 8, 3) + FixedNumber(s.speeds.Sd(), 8, 3) +
            FixedNumber(s.speeds.Min(), 8, 3) + FixedNumber(s.speeds.Max(), 8, 3);
    line += FixedNumber(s.weightedProduction.Mean(), 14, 3) + FixedNumber(s.productions.Sd(), 14, 3) +
            FixedNumber(s.productions.Min(), 14, 3) + FixedNumber(s.productions.Max(), 14, 3);
    // Fills columns 102 to 106, so that the hub-height speed starts at 107.
    line += std::string(5, ' ');
    line += FixedNumber(s.weightedHub.Mean(), 8, 3) + FixedNumber(s.speeds.Mean(), 8, 3) +
            FixedNumber(s.productions.Mean(), 14, 3);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace velantis::engine::writers
