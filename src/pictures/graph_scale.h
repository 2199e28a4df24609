#pragma once

// Round axis limits and steps for the automatic scales and the tick labels of the renderer.

#include <string>
#include <vector>

namespace velantis {

struct NiceRange {
  double minimum = 0;
  double maximum = 1;
  double step = 0.2;
};

// Limits on multiples of a round step (1, 2 or 5 times a power of ten) that cover lo..hi with
// about five steps. An empty range (lo == hi) is widened around its value.
NiceRange NiceScale(double lo, double hi);

// A round step that splits span into about `parts` parts.
double NiceStep(double span, int parts);

// The grid values from minimum to maximum at the given step (minimum included, the last value
// no further than maximum). Capped at 200 values; a step that is not positive gives none.
std::vector<double> GridValues(double minimum, double maximum, double step);

// The grid of a date axis (host date serials: days since 30 December 1899) on calendar
// boundaries: whole minutes, hours, days, weeks, first days of months or of years, with the
// finest step that gives at most `max_lines` lines between minimum and maximum, and the date
// pattern its labels take ("hh:nn", "dd/mm hh:nn", "dd/mm/yyyy", "mm/yyyy" or "yyyy").
struct DateGrid {
  std::vector<double> values;
  std::string pattern;
};
DateGrid DateAxisGrid(double minimum, double maximum, int max_lines);

// Round limits of a date axis that cover lo..hi: whole days, or whole hours when the span is
// under two days.
NiceRange DateAxisRange(double lo, double hi);

// A tick label: the shortest decimal form (no exponent for ordinary values, up to 6 significant
// digits), "-0" written as "0".
std::string TickLabel(double value);

}  // namespace velantis
