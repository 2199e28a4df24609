/*
 * Works out axis limits, grid positions and tick labels for numeric and date axes. For numbers,
 * NiceScale rounds both ends outward to multiples of a step from NiceStep, and GridValues lists
 * the lines between two limits. For dates, DateAxisGrid walks a table of calendar steps from fine
 * to coarse, has DateStepValues list the lines of a candidate, and keeps the first that fits. The
 * functions share no changing state, and limits that are not finite give a default range or no
 * grid lines.
 */
#include "pictures/graph_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/text/vb_date.h"
#include "velantis2_number_format.h"

namespace velantis {

// The raw step is split into a power of ten and a factor, and the factor is rounded up to 1, 2, 5
// or 10. A span of 44 in 5 parts gives 8.8, so p is 1, f is 8.8 and the step is 10.
double NiceStep(double span, int parts) {
  // Written as a negation so that NaN is caught too.
  if (!(span > 0) || !std::isfinite(span) || parts < 1) return 1;
  const double raw = span / parts;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / p;
  const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  return nice * p;
}

NiceRange NiceScale(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
  if (hi < lo) std::swap(lo, hi);
  if (hi == lo) {
    // A single value needs some width to be drawn in: 50 becomes 45..55, which then rounds to
    // 44..56 with step 2.
    const double pad = lo == 0 ? 1 : std::fabs(lo) * 0.1;
    lo -= pad;
    hi += pad;
  }
  const double step = NiceStep(hi - lo, 5);
  NiceRange r;
  r.step = step;
  // The small tolerance keeps a limit that is already a multiple of the step in place when the
  // division lands a hair beside the whole number.
  r.minimum = std::floor(lo / step + 1e-9) * step;
  r.maximum = std::ceil(hi / step - 1e-9) * step;
  if (r.maximum <= r.minimum) r.maximum = r.minimum + step;
  return r;
}

std::vector<double> GridValues(double minimum, double maximum, double step) {
  std::vector<double> out;
  if (!(step > 0) || !std::isfinite(minimum) || !std::isfinite(maximum) || maximum < minimum) return out;
  const double eps = step * 1e-6;
  for (int i = 0; i <= 200; ++i) {
    // Multiplied out from the minimum each time, so rounding errors do not add up along the axis.
    const double v = minimum + i * step;
    if (v > maximum + eps) break;
    // A value that should be zero but carries rounding noise becomes exactly 0.
    out.push_back(std::fabs(v) < eps ? 0.0 : v);
  }
  return out;
}

std::string TickLabel(double value) {
  if (std::fabs(value) < 1e-12) return "0";
  return numbers::FormatGeneral(value, 6);
}

}  // namespace velantis

namespace velantis {

namespace {

enum class DateUnit { Minute, Day, Month, Year };

// The count is in the given unit; steps of hours are held as minutes, 60 and up.
struct DateStep {
  DateUnit unit;
  int count;
};

// From the finest to the coarsest.
constexpr DateStep kDateSteps[] = {
    {DateUnit::Minute, 1},   {DateUnit::Minute, 5},    {DateUnit::Minute, 10},  {DateUnit::Minute, 15},
    {DateUnit::Minute, 30},  {DateUnit::Minute, 60},   {DateUnit::Minute, 120}, {DateUnit::Minute, 180},
    {DateUnit::Minute, 360}, {DateUnit::Minute, 720},  {DateUnit::Day, 1},      {DateUnit::Day, 2},
    {DateUnit::Day, 7},      {DateUnit::Day, 14},      {DateUnit::Month, 1},    {DateUnit::Month, 2},
    {DateUnit::Month, 3},    {DateUnit::Month, 6},     {DateUnit::Year, 1},     {DateUnit::Year, 2},
    {DateUnit::Year, 5},     {DateUnit::Year, 10},     {DateUnit::Year, 20},    {DateUnit::Year, 50},
    {DateUnit::Year, 100},
};

// The grid values of one step, stopping once more than `limit` are found.
std::vector<double> DateStepValues(double minimum, double maximum, DateStep step, std::size_t limit) {
  std::vector<double> out;
  // In days, so under a hundredth of a second.
  const double eps = 1e-7;
  if (step.unit == DateUnit::Minute || step.unit == DateUnit::Day) {
    const double days = step.unit == DateUnit::Minute ? step.count / 1440.0 : double(step.count);
    // Steps of whole days start at the first whole day; finer steps on multiples of the step.
    const double first = step.unit == DateUnit::Day ? std::ceil(minimum - eps) : std::ceil(minimum / days - eps) * days;
    // Runs to one value past the limit, which is how the caller sees that the step is too fine.
    for (double v = first; v <= maximum + eps && out.size() <= limit; v = first + double(out.size()) * days) {
      out.push_back(v);
    }
    return out;
  }
  int year = 0, month = 0, day = 0;
  CivilFromDays(static_cast<int64_t>(std::floor(minimum)), year, month, day);
  // Months counted from year 0, so that steps of 3 or 6 months fall on quarters and halves.
  int64_t index = int64_t(year) * 12 + (month - 1);
  if (step.unit == DateUnit::Year) index = int64_t(year) * 12;
  const int64_t months = step.unit == DateUnit::Year ? 12 * int64_t(step.count) : step.count;
  // Rounds up to a multiple of the step. For quarters, May 2021 is 24256 and becomes 24258, July
  // 2021.
  index = (index + months - 1) / months * months;
  if (index < 0) index = 0;
  for (; out.size() <= limit; index += months) {
    const double v = double(DaysFromCivil(index / 12, int(index % 12) + 1, 1));
    // The first of the starting month can lie before a minimum in mid-month.
    if (v < minimum - eps) continue;
    if (v > maximum + eps) break;
    out.push_back(v);
  }
  return out;
}

}  // namespace

// With at most 10 lines over 30 days, steps of one and two days are passed over (30 and 15 exceed
// 11) and the weekly step is taken.
DateGrid DateAxisGrid(double minimum, double maximum, int max_lines) {
  DateGrid grid;
  if (!std::isfinite(minimum) || !std::isfinite(maximum) || maximum < minimum) return grid;
  const std::size_t limit = std::size_t(std::max(max_lines, 1));
  for (const DateStep& step : kDateSteps) {
    // A step whose lines are certainly too many is passed over without listing them.
    const double step_days = step.unit == DateUnit::Minute ? step.count / 1440.0
                             : step.unit == DateUnit::Day  ? step.count
                             : step.unit == DateUnit::Month ? step.count * 28.0
                                                            : step.count * 365.0;
    if ((maximum - minimum) / step_days > double(limit) + 1) continue;
    std::vector<double> values = DateStepValues(minimum, maximum, step, limit);
    if (values.size() > limit) continue;
    grid.values = std::move(values);
    switch (step.unit) {
      case DateUnit::Minute:
        grid.pattern = std::floor(minimum) == std::floor(maximum) ? "hh:nn" : "dd/mm hh:nn";
        break;
      case DateUnit::Day: grid.pattern = "dd/mm/yyyy"; break;
      case DateUnit::Month: grid.pattern = "mm/yyyy"; break;
      case DateUnit::Year: grid.pattern = "yyyy"; break;
    }
    return grid;
  }
  // Reached when even steps of 100 years give too many lines; the grid then has no values.
  grid.pattern = "yyyy";
  return grid;
}

NiceRange DateAxisRange(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
  if (hi < lo) std::swap(lo, hi);
  NiceRange r;
  // The step returned is this rounding unit, a day or an hour, and not a spacing for grid lines.
  const double unit = hi - lo < 2 ? 1.0 / 24 : 1.0;
  r.minimum = std::floor(lo / unit + 1e-9) * unit;
  r.maximum = std::ceil(hi / unit - 1e-9) * unit;
  if (r.maximum <= r.minimum) r.maximum = r.minimum + unit;
  r.step = unit;
  return r;
}

}  // namespace velantis
