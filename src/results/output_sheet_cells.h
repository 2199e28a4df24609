#pragma once

// Small helpers of the output steps for writing cells the way the host is driven: a value,
// a note, a font attribute, a chart title, each on a named worksheet of the run's workbook.

#include <functional>
#include <string>

#include "host/model/cell_value.h"
#include "host/model/palette.h"
#include "host/model/style.h"

namespace velantis {

class Application;
class Workbook;
class Worksheet;
struct RunState;
struct RunInputs;

// The run's workbook: WorkbookRef, else the active workbook. Throws HostError when none.
Workbook& RunWorkbook(Application& app, const RunInputs& s);

// A worksheet of the run's workbook, or nullptr when it has none of that name.
Worksheet* FindRunSheet(Application& app, const RunInputs& s, const std::string& name);

// Font edits of one cell (the whole cell) and of characters start..start+length-1 (1-based).
void EditCellFont(Worksheet& ws, int row, int col, const std::function<void(Font&)>& edit);
void EditCharactersFont(Worksheet& ws, int row, int col, int start, int length,
                        const std::function<void(Font&)>& edit);
// Strike or un-strike a cell (the strike of an earlier run is removed with false).
void SetStrike(Worksheet& ws, int row, int col, bool struck);
// Font size 8, italic, light grey RGB(192,192,192), right-aligned: the small stamp style.
void SetStampStyle(Worksheet& ws, int row, int col);
// Sets the text of a cell note, or removes the note for an empty text.
void SetCellNote(Worksheet& ws, int row, int col, const std::string& text);
// Title text of an embedded chart; false when the sheet has no chart of that name.
bool SetChartTitle(Worksheet& ws, const std::string& chart_name, const std::string& title);

}  // namespace velantis
