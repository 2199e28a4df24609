#pragma once

// The row heights the commands give the rows of the result sheets they build, and putting them
// back where another program's save rounded them. LibreOffice keeps a row's height in whole
// pixels (0.75 point), rounded down: 8 points come back as 7.5, 20 as 19.5, and the pages that
// the program breaks by the rows' heights would then break a row or two lower.

#include <string>
#include <vector>

namespace velantis {

class Workbook;

// The day-by-hour tables: every row, and the row of a heading.
inline constexpr double kHourlyTableRowHeight = 8;
inline constexpr double kHourlyHeadingRowHeight = 17;
// The row of a table's title on the result sheets.
inline constexpr double kTableTitleRowHeight = 20;
// The rows of a pair table on Shear, and the header row of its height tables.
inline constexpr double kShearPairRowHeight = 13;
inline constexpr double kShearHeaderRowHeight = 36;
// The rows of the tables of numbers (Tables, TI, Shear, Belvanne's speed-up table) and the
// standard row of Tables and TI.
inline constexpr double kNumberTableRowHeight = 10.5;
inline constexpr double kResultSheetRowHeight = 12;

// On every sheet but the user's input sheets: a row height that is one of the heights above
// rounded down to whole pixels becomes that height again, and so does a standard height of 7.5
// points (the day-by-hour tables'). One line per sheet changed in `restored`.
void RestoreCommandRowHeights(Workbook& wb, std::vector<std::string>& restored);

}  // namespace velantis
