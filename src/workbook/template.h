#pragma once

// The product workbook, defined in code. It is built from template parts, one per family of
// sheets (template_product.cpp, runinput_template.cpp, sheetsdist_template.cpp, ...): each part
// adds what its commands read or write into (sheets, labels, input cells, formats, named
// charts, drop-downs) and leaves alone whatever already exists, so the parts can be applied to
// an empty workbook and, in the same way, to a workbook that lost something.
//
// A new family adds its part in its own file and one line to the table in template.cpp.

#include <memory>
#include <string>
#include <vector>

namespace velantis {

class Application;
class CellValue;
class Chart;
class Workbook;
class Worksheet;
enum class ChartType;

struct TemplatePart {
  const char* family;         // what the part holds, for messages and tests
  void (*add)(Workbook& wb);  // adds what is missing; never overwrites a filled cell
};

// The parts in the order they are applied; the first lays out the sheets in their order.
const std::vector<TemplatePart>& TemplateParts();

// Applies every part to `wb` (an empty workbook gives the product workbook) and makes `Input`
// the active sheet.
void BuildProductWorkbook(Workbook& wb);
std::unique_ptr<Workbook> NewProductWorkbook(Application* app = nullptr);

// The worksheet `name`, added after the last sheet when the workbook has none of that name
// (the common first step of every template part).
Worksheet& TemplateWorksheet(Workbook& wb, const std::string& name);

// Writes a value only into an empty cell (no value and no formula).
void PutIfEmpty(Worksheet& ws, int row, int col, const CellValue& value);

// The number of direction sectors whose ranges the template charts show before the first run.
inline constexpr int kTemplateSectors = 16;

// The working sheet whose blocks the template charts show, and a chart series formula that refers
// to a block of it.
inline constexpr const char* kTempData = "TempData";
std::string TempDataRef(int row1, int col1, int row2, int col2);

// A named chart of the template at a position in points, with its type and title; nothing when
// the sheet already has a chart of that name (it is left as it is).
Chart* NewTemplateChart(Worksheet& ws, const std::string& name, double left, double top,
                        double width, double height, ChartType type, const std::string& title);
// The same with its top-left corner at a cell.
Chart* NewTemplateChartAtCell(Worksheet& ws, const std::string& name, int row, int col,
                              double width, double height, ChartType type,
                              const std::string& title);

// The first row whose top edge lies at or below `points` from the sheet's top, and the first
// column whose left edge lies at or right of `points` from its left: where an object placed
// after another one of known size may start without covering it.
int RowAtOrBelow(const Worksheet& ws, double points);
int ColumnAtOrRightOf(const Worksheet& ws, double points);

// True for the product's workbook: it has a `Velantis` sheet, or (that sheet renamed) the sheets
// of the user's settings the commands read, Input and PowerCurve.
bool IsProductWorkbook(const Workbook& wb);

// The sheets whose cells the user edits in other spreadsheet programs; restoring from the
// template never changes a value they hold.
bool IsUserInputSheet(const std::string& sheet_name);

// Gives each of those sheets the workbook has the printed pages of a sheet of tables and charts
// (FitPrintedPages): what it shows, one page wide, whole drawings on each page. A sheet whose
// print area is not the one given here last (the user's own) keeps its page setup.
void FitUserInputSheetsPrintedPages(Workbook& wb);
// The same for one of them (a command that writes to it fits its pages again): false when the
// sheet keeps the user's print area.
bool FitUserInputSheetPrintedPages(Worksheet& ws);

}  // namespace velantis
