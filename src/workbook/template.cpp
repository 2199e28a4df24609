#include "workbook/template.h"

#include "host/model/address.h"
#include "host/model/chart.h"
#include "host/model/printed_pages.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "host/xlsx/xlsx_page_breaks.h"
#include "workbook/corr_printed_cells.h"
#include "workbook/corr_template.h"
#include "workbook/drop_down_cells.h"
#include "workbook/runinput_template.h"
#include "workbook/runoutput_template.h"
#include "workbook/sheetsdist_template.h"
#include "workbook/sheetstime_template.h"
#include "workbook/template_product.h"

namespace velantis {

const std::vector<TemplatePart>& TemplateParts() {
  static const std::vector<TemplatePart> parts = {
      {"sheet order, Input frame, options blocks, Belvanne sheets", &AddProductFrame},
      {"Run inputs: Velantis, Input, PowerCurve, TempData", &AddRunInputTemplateParts},
      {"Run results: Results, Weibull, Upolar", &AddRunResultsTemplateParts},
      {"distribution, wind-rose and turbulence output", &AddDistributionTemplateParts},
      {"time-pattern output", &AddTimePatternTemplateParts},
      {"correlation inputs: Belvanne, Belvanne2", &AddCorrelationTemplateParts},
  };
  return parts;
}

void BuildProductWorkbook(Workbook& wb) {
  for (const TemplatePart& part : TemplateParts()) part.add(wb);
  PutDropDownsOnTheirCells(wb);
  FitUserInputSheetsPrintedPages(wb);
  if (Sheet* input = wb.FindSheet("Input")) wb.Activate(*input);
  wb.saved = true;
}

std::unique_ptr<Workbook> NewProductWorkbook(Application* app) {
  auto wb = std::make_unique<Workbook>(app);
  BuildProductWorkbook(*wb);
  return wb;
}

Worksheet& TemplateWorksheet(Workbook& wb, const std::string& name) {
  if (Worksheet* ws = wb.FindWorksheet(name)) return *ws;
  if (wb.SheetCount() == 0) return wb.AddWorksheet(name);
  return wb.AddWorksheet(name, SheetPosition::After(wb.SheetAt(wb.SheetCount())));
}

void PutIfEmpty(Worksheet& ws, int row, int col, const CellValue& value) {
  if (ws.Value(row, col).IsEmpty() && ws.Formula(row, col).empty()) ws.SetValue(row, col, value);
}

std::string TempDataRef(int row1, int col1, int row2, int col2) {
  return "=" + SheetReferenceText(kTempData, RangeRef::Block(row1, col1, row2, col2));
}

Chart* NewTemplateChart(Worksheet& ws, const std::string& name, double left, double top,
                        double width, double height, ChartType type, const std::string& title) {
  if (ws.FindChart(name)) return nullptr;
  ChartObject& object = ws.AddChart(left, top, width, height, name);
  object.chart.type = type;
  object.chart.title.Set(title);
  return &object.chart;
}

Chart* NewTemplateChartAtCell(Worksheet& ws, const std::string& name, int row, int col,
                              double width, double height, ChartType type,
                              const std::string& title) {
  return NewTemplateChart(ws, name, ws.ColumnLeft(col), ws.RowTop(row), width, height, type, title);
}

int RowAtOrBelow(const Worksheet& ws, double points) {
  int row = 1;
  while (ws.RowTop(row) < points - 0.01) ++row;
  return row;
}

int ColumnAtOrRightOf(const Worksheet& ws, double points) {
  int col = 1;
  while (ws.ColumnLeft(col) < points - 0.01) ++col;
  return col;
}

bool IsProductWorkbook(const Workbook& wb) {
  return wb.FindWorksheet("Velantis") != nullptr ||
         (wb.FindWorksheet("Input") != nullptr && wb.FindWorksheet("PowerCurve") != nullptr);
}

namespace {
const char* const kUserInputSheets[] = {"Input", "PowerCurve", "Belvanne", "Belvanne2"};
}  // namespace

bool IsUserInputSheet(const std::string& sheet_name) {
  for (const char* name : kUserInputSheets)
    if (SameNameIgnoringCase(sheet_name, name)) return true;
  return false;
}

bool FitUserInputSheetPrintedPages(Worksheet& ws) {
  // A print area the user set, here or in another program, is theirs to keep. A workbook saved
  // before the program kept its own area with the sheet cannot tell: its area is taken as the
  // program's, as it always was then.
  if (PrintAreaIsTheUsers(ws.page_setup)) return false;
  if (SameNameIgnoringCase(ws.name(), "Belvanne2") && ShowsOnlyItsHeading(ws)) {
    // The heading names a list that is empty: the area is the list's first cell, and the sheet
    // prints no page until a series file is listed (a page with one line on it helps no reader).
    ws.page_setup.print_area = "$A$2";
  } else if (SameNameIgnoringCase(ws.name(), "Belvanne")) {
    // The stored table of a direction sector without concurrent data shows its labels alone.
    FitPrintedPages(ws, 0, StoredTablesWithoutValues(ws));
  } else {
    FitPrintedPages(ws);
  }
  ws.page_setup.fitted_print_area = ws.page_setup.print_area;
  return true;
}

void FitUserInputSheetsPrintedPages(Workbook& wb) {
  for (const char* name : kUserInputSheets)
    if (Worksheet* ws = wb.FindWorksheet(name)) FitUserInputSheetPrintedPages(*ws);
}

}  // namespace velantis
