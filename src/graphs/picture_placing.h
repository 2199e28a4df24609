#pragma once

// Placing the graph pictures of the working folder on result sheets: InsertPicture, which every
// placing step uses, and the TScheck sheet of time-series check pictures.

#include <string>

namespace velantis {

class Application;
struct OutputCursor;
struct RunInputs;

// Places the PNG file `file` of the working folder on the worksheet `sheet` of the run's
// workbook with its top-left corner on cell (row, col), embedded, at its own size, named after
// the file (a shape of that name placed before is replaced). Does nothing and gives false when
// the active sheet is not a worksheet or the file is missing. Throws (HostError,
// std::runtime_error) when the worksheet does not exist or the file is no picture.
bool InsertPicture(Application& app, const RunInputs& run, const std::string& sheet, const std::string& file, int row,
                   int col);

// InsertPicture, then, when the erase option is on, deletes the picture's file (a missing file
// is no error).
bool PlacePicture(Application& app, const RunInputs& run, const std::string& sheet, const std::string& file, int row,
                  int col);

// Re-creates "TScheck" after "Results" with the time-series check pictures in their groups and
// grid (cursor.PictureRow from 1), hides columns K to the last, sets its page and leaves it active
// without gridlines. A run without wind speed only removes an old TScheck.
void BuildTimeSeriesCheckSheet(Application& app, const RunInputs& run, OutputCursor& cursor);

}  // namespace velantis
