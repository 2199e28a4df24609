/*
 * Lays out the product workbook's sheets and fills in the fixed parts of `Input` and the two
 * Belvanne sheets. AddProductFrame drives it: the sheets come first because the later steps fetch
 * them by name, then the colours of Input!A1 and A3, which the excluded-periods block copies.
 * Texts and styles mostly go only where a cell is still empty or unformatted, so a second pass
 * over a filled workbook keeps what it finds there.
 */
#include "workbook/template_product.h"

#include "host/model/palette.h"
#include "host/model/workbook.h"
#include "host/text/text_tools.h"
#include "workbook/corr_template.h"
#include "workbook/template.h"

namespace velantis {

const ProductSheet kProductSheets[] = {
    {"Velantis", false}, {"Input", false},     {"PowerCurve", false}, {"Results", false},
    {"Weibull", false},  {"Tables", false},    {"3D", false},         {"BarCharts", false},
    {"TimeCharts", false}, {"12pie", false},   {"12diurnal", false},  {"Upolar", false},
    {"Belvanne", false}, {"Belvanne2", false}, {"TempData", true},
};
const int kProductSheetCount = int(sizeof kProductSheets / sizeof kProductSheets[0]);

bool IsProductSheet(const Sheet& sheet) {
  for (int i = 0; i < kProductSheetCount; ++i)
    if (SameNameIgnoringCase(sheet.name(), kProductSheets[i].name)) return true;
  return false;
}

namespace {

// Column numbers count from 1, so BB is 2 * 26 + 2 = 54.
constexpr int kColBB = 54, kColBD = 56, kColBF = 58, kColBG = 59;

// A formula counts as content even when its result is empty, so it is not replaced.
void PutText(Worksheet& ws, int row, int col, const char* text) {
  if (ws.Value(row, col).IsEmpty() && ws.Formula(row, col).empty()) ws.SetValue(row, col, text);
}

// Style index 0 is a cell without a format of its own; any other index keeps its look.
bool HasDefaultStyle(const Worksheet& ws, int row, int col) { return ws.StyleIndex(row, col) == 0; }

// The sheets in their order: a missing one goes right after its predecessor in the list.
void AddSheetsInOrder(Workbook& wb) {
  const Sheet* previous = nullptr;
  for (int i = 0; i < kProductSheetCount; ++i) {
    const ProductSheet& p = kProductSheets[i];
    Sheet* sheet = wb.FindSheet(p.name);
    if (!sheet) {
      // With no predecessor yet, a missing first sheet goes before sheet 1, or takes the default
      // position in an empty workbook.
      SheetPosition pos = previous ? SheetPosition::After(*previous)
                                   : (wb.SheetCount() ? SheetPosition::Before(wb.SheetAt(1)) : SheetPosition{});
      sheet = &wb.AddWorksheet(p.name, pos);
    }
    if (p.hidden) sheet->visibility = SheetVisibility::Hidden;
    // Existing sheets are not moved: if `Input` was dragged to the end, a missing `PowerCurve`
    // follows it there.
    previous = sheet;
  }
}

// Title row and table rows of Input: the options blocks copy these colours.
void StyleInputFrame(Worksheet& input) {
  if (HasDefaultStyle(input, 1, 1)) {
    Range title = input.GetRange("A1");
    title.SetFill(Colour::FromIndex(11));       // dark blue
    title.SetFontColour(Colour::FromIndex(2));  // white
    title.SetBold();
    title.SetFontSize(10);
  }
  if (HasDefaultStyle(input, 3, 1)) input.GetRange("A3").SetFill(Colour::FromIndex(19));  // light yellow
}

// Advanced Options block BB1:BD66: headers only; the Run writes the rows (labels, values, IDs)
// and formats the block.
void AddAdvancedOptionsBlock(Worksheet& input) {
  PutText(input, 1, kColBB, "Advanced Options");
  PutText(input, 1, kColBD, "ParamID");
  if (!input.ColumnWidths().count(kColBB)) input.SetColumnWidth(kColBB, 60);
  input.SetColumnHidden(kColBD, true);
}

// Excluded periods BF1:BG301, laid out as the Run lays it out when it is missing.
void AddExcludedPeriodsBlock(Worksheet& input) {
  // The heading in BF1 marks the whole block as present; its formats, captions and widths are then
  // left alone.
  if (input.Value(1, kColBF) == CellValue("Time Periods to Exclude")) return;
  // Read from A3 and A1, so StyleInputFrame must have run before this.
  const Colour body = input.Style(3, 1).fill.colour;
  const CellStyle head = input.Style(1, 1);
  Range block = input.GetRange(1, kColBF, 301, kColBG);
  block.Format([&](CellStyle& s) {
    s.font.size = 8;
    s.font.bold = false;
    s.font.colour = Colour::FromRgb(0);
    s.number_format = "d/m/yyyy hh:mm";
    s.fill.pattern = FillPattern::Solid;
    s.fill.colour = body;
  });
  block.BorderAround(LineStyle::Double, BorderWeight::Thick);
  // Applied after the body format, which also covered rows 1 and 2; periods therefore have rows 3
  // to 301, 299 in all.
  Range header = input.GetRange(1, kColBF, 2, kColBG);
  header.Format([&](CellStyle& s) {
    s.fill = head.fill;
    s.font.size = head.font.size;
    s.font.bold = head.font.bold;
    s.font.colour = head.font.colour;
  });
  // Row 2 has just taken A1's font size, so FROM and TO are set back to the body's 8.
  input.GetRange(2, kColBF, 2, kColBG).SetFontSize(8);
  input.SetValue(1, kColBF, "Time Periods to Exclude");
  input.SetValue(2, kColBF, "FROM");
  input.SetValue(2, kColBG, "TO");
  input.SetColumnWidth(kColBF, 12);
  input.SetColumnWidth(kColBG, 12);
}

void AddBelvanneSheets(Workbook& wb) {
  Worksheet& b = TemplateWorksheet(wb, "Belvanne");
  PutText(b, 1, 1, kBelvanneTitle);
  if (HasDefaultStyle(b, 1, 1)) b.GetRange("A1").SetBold();
  Worksheet& b2 = TemplateWorksheet(wb, "Belvanne2");
  PutText(b2, 1, 1, "SUPER correlations: series files of every mast pair");
  if (HasDefaultStyle(b2, 1, 1)) b2.GetRange("A1").SetBold();
}

}  // namespace

void AddProductFrame(Workbook& wb) {
  AddSheetsInOrder(wb);
  Worksheet& input = wb.GetWorksheet("Input");
  StyleInputFrame(input);
  AddAdvancedOptionsBlock(input);
  AddExcludedPeriodsBlock(input);
  AddBelvanneSheets(wb);
  if (wb.Property("Title").empty()) wb.SetProperty("Title", "Velantis");
}

}  // namespace velantis
