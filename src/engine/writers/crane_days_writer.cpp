/*
 * Groups the records of the working window by calendar date, then turns the dates with enough
 * records into monthly counts. The share of calm days is scaled to a full month, and each month
 * gets a line even without data.
 */
#include "writers/crane_days_writer.h"

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "writers/sheet_data.h"
#include "writers/text_output.h"

namespace velantis::engine::writers {

namespace {

struct DayWindow {
  int records = 0;
  bool calm = true;
};

}  // namespace

std::vector<std::string> CraneDaysLines(const RunData& run) {
  const RunDerived& d = *run.derived;
  const RecordStore& store = *run.store;
  // One choice for the whole run: when hub speeds are used, a record without one is skipped, not
  // replaced by its reference speed.
  const bool useHub = run.summary->hubHeight > 0 && d.hubSpeed.size() == d.speed.size();
  const int step = run.summary->timeStepSeconds > 0 ? run.summary->timeStepSeconds : 600;
  // A 600 s step gives 60 records in ten hours, so a day needs at least 48.
  const double expected = (kCraneLastHour - kCraneFirstHour) * 3600.0 / step;

  std::map<std::tuple<int, int, int>, DayWindow> days;
  for (size_t r = 0; r < store.size(); ++r) {
    const float u = useHub ? d.hubSpeed[r] : d.speed[r];
    if (!IsValid(u)) continue;
    const CivilTime t = UnpackTime(store.time[r]);
    if (t.hour < kCraneFirstHour || t.hour >= kCraneLastHour) continue;
    DayWindow& day = days[{t.year, t.month, t.day}];
    day.records += 1;
    if (u >= kCraneSpeedLimit) day.calm = false;
  }

  std::array<int, kMonths + 1> suitable{}, observed{};
  std::array<std::set<int>, kMonths + 1> years;
  for (const auto& [date, day] : days) {
    if (day.records < kCraneMinimumCoverage * expected) continue;
    const auto [y, m, dd] = date;
    (void)dd;
    observed[m] += 1;
    years[m].insert(y);
    if (day.calm) suitable[m] += 1;
  }

  std::vector<std::string> lines;
  for (int m = 1; m <= kMonths; ++m) {
    double calendarDays = 0;
    for (int y : years[m]) calendarDays += DaysInMonth(y, m);
    const double meanDays = years[m].empty() ? 0.0 : calendarDays / static_cast<double>(years[m].size());
    // With 15 of 20 observed days suitable and 30 mean calendar days, the result is 0.75 * 30 =
    // 22.5.
    const double fullMonth = observed[m] > 0 ? static_cast<double>(suitable[m]) / observed[m] * meanDays : 0.0;
    lines.push_back(std::to_string(m) + "," + PlainNumber(std::round(fullMonth * 10.0) / 10.0, 1) + "," +
                    std::to_string(suitable[m]) + "," + std::to_string(observed[m]) + "," +
                    std::to_string(years[m].size()));
  }
  return lines;
}

}  // namespace velantis::engine::writers
