#pragma once

// What the commands set on the program's charts beyond what the template holds: the cells that
// the titles of 12pie's monthly pies and of Belvanne's two charts follow, the place of Belvanne's
// charts below the per-direction table, and the slices of the direction pies pulled out. The
// commands set them through these definitions; another program's save may drop them (a title
// link becomes its text, a pulled slice goes back into the pie) and every command puts them
// back from the same definitions (RestoreCommandChartMarks).

#include <string>
#include <vector>

#include "host/model/address.h"

namespace velantis {

class ChartObject;
class Workbook;
class Worksheet;

// The direction pies (Results "Chart 3" and 12pie's "Pie1" to "Pie12") pull the best and
// second-best sectors out by this share of the radius, coloured by energy or by time.
inline constexpr int kPulledSliceExplosion = 40;
inline constexpr int kEnergySliceColourIndex = 31;
inline constexpr int kTimeSliceColourIndex = 41;

// The cell of TempData that names month `month` (1 to 12) of the monthly direction table of a run
// with `sectors` sectors: the title of 12pie's pie of that month follows it.
SheetRangeRef MonthlyPieTitleCell(int month, int sectors);

// The cells that the titles of Belvanne's "Chart 1" (the per-direction table's heading, C53) and
// "Chart 2" (the chosen entry of the direction selector, A(129 + sectors)) follow.
SheetRangeRef BelvanneChartTitleCell(int chart, int sectors);

// The cells that the axis titles of Input's power-curve chart ("Chart 1") follow: the heading
// over the chosen curve's column `column` of PowerCurve (speeds) and over the next (power).
SheetRangeRef PowerCurveAxisTitleCell(int column);

// Places Belvanne's two charts side by side from column C, one standard column apart, below the
// per-direction table and the turbulence-ratio picture of a correlation of `sectors` sectors:
// from row 121, or lower when more sectors need it.
// `one` and `two` are the sheet's charts 1 and 2, either may be missing.
int BelvanneChartsRow(int sectors);
void PlaceBelvanneCharts(const Worksheet& belvanne, ChartObject* one, ChartObject* two, int sectors);

// Puts back what another program's save dropped from the program's charts, as the last command
// that wrote them set it: the title links of the monthly pies (where TempData names the month),
// of the power-curve chart's axes (to the headings of the curve it shows) and of Belvanne's charts (after a correlation, which leaves its sector count in A125), with
// the linked cell's text; Belvanne's charts below the table where the template put them back at
// its own place; the pulled slices of the direction pies where the file kept their colours and
// no slice is pulled out. One line per change in `restored`.
void RestoreCommandChartMarks(Workbook& wb, std::vector<std::string>& restored);

}  // namespace velantis
