#pragma once

// Small pieces the distribution, wind-rose and turbulence builders share: where the engine's
// files are, deleting them after reading when the erase option is on, chart series sources on a
// sheet range, and the sheet-wide defaults of a rebuilt sheet.

#include <filesystem>
#include <string>

#include "host/model/cell_value.h"
#include "host/model/chart.h"

namespace velantis {

class Worksheet;
struct RunInputs;

// The engine file `name` in the run's working folder (the current folder when none is set).
std::filesystem::path WorkingFile(const RunInputs& state, const std::string& name);
// Deletes the file when the erase option is on; a file that is already gone is no error.
void EraseAfterReading(const RunInputs& state, const std::filesystem::path& file);

// A series source on a range of a worksheet.
SeriesSource SheetRangeSource(const std::string& sheet, int row1, int col1, int row2, int col2);

// Empties every cell (contents and formats) and drops what the file held on the sheet besides
// (the save carries none of it), then gives every row `rowHeight` and every column `columnWidth`
// (rows and columns sized by an earlier run included).
void ResetCellsAndSizes(Worksheet& sheet, double rowHeight, double columnWidth);
// A table title in column A of `row`: bold, 11 points, in the colour `rgb`, on a row 20 points
// high.
void WriteTableTitle(Worksheet& sheet, int row, const CellValue& title, long rgb);
// The sheet-wide font size: every cell still in the default font size gets `size`.
void ApplySheetFontSize(Worksheet& sheet, double size);

}  // namespace velantis
