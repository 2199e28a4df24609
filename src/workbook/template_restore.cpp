#include "workbook/template_restore.h"

#include <memory>
#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/drop_down_choice.h"
#include "host/model/workbook.h"
#include "workbook/command_chart_marks.h"
#include "workbook/command_row_heights.h"
#include "workbook/drop_down_cells.h"
#include "workbook/form_place_check.h"
#include "workbook/runinput_template.h"
#include "workbook/template.h"
#include "workbook/template_charts.h"
#include "workbook/template_product.h"

namespace velantis {

namespace {

void RestoreWorksheet(const Worksheet& tpl, Worksheet& ws, RestoreReport& report) {
  const bool user_sheet = IsUserInputSheet(ws.name());
  tpl.ForEachCell([&](int r, int c, const Cell& cell) {
    const Cell* have = ws.FindCell(r, c);
    const bool empty = !have || (have->value.IsEmpty() && !have->has_formula);
    if (empty && (!cell.value.IsEmpty() || cell.has_formula)) {
      if (!user_sheet) {
        if (cell.has_formula) ws.SetFormula(r, c, tpl.Formula(r, c), cell.value);
        else ws.SetValue(r, c, cell.value);
      } else if (cell.value.IsText() && !cell.has_formula) {
        ws.SetValue(r, c, cell.value);
      } else if (cell.has_formula) {
        // Formulas of the template (list columns that follow other cells) are no user values.
        ws.SetFormula(r, c, tpl.Formula(r, c), cell.value);
      }
    }
    // A cell without a format gets the template's (only its format changes); one the file formats
    // in a way the model does not hold (a gradient fill) keeps that.
    if (cell.style != 0 && ws.StyleIndex(r, c) == 0 && !ws.HasFileFormat(r, c))
      ws.SetStyle(r, c, tpl.styles().Get(cell.style));
  });
  for (const auto& [col, width] : tpl.ColumnWidths())
    if (!ws.ColumnWidths().count(col)) ws.SetColumnWidth(col, width);
  for (const IndexSpan& s : tpl.HiddenColumns()) ws.SetColumnsHidden(s.first, s.last, true);
  for (const auto& m : tpl.MergedRanges()) {
    bool overlaps = false;
    for (const auto& have : ws.MergedRanges()) overlaps = overlaps || have.Intersects(m);
    if (!overlaps) ws.Merge(m);
  }
  for (const auto& [ref, text] : tpl.Notes())
    if (!ws.Note(ref.row, ref.col)) ws.SetNote(ref.row, ref.col, text);
  RestoreTemplateCharts(tpl, ws, report.restored);
  for (const auto& shape : tpl.Shapes()) {
    if (shape->kind != ShapeKind::DropDown || ws.FindShape(shape->name)) continue;
    Shape& s = ws.AddDropDown(shape->name, shape->left, shape->top, shape->width, shape->height);
    s = *shape;
    // The control stays over its cell (as a spreadsheet program moves controls with their cells)
    // where the sheet's rows and columns differ from the template's.
    const CellRef at = DropDownShownCell(tpl, *shape);
    s.left = ws.ColumnLeft(at.col) + (shape->left - tpl.ColumnLeft(at.col));
    s.top = ws.RowTop(at.row) + (shape->top - tpl.RowTop(at.row));
    // A list that a command gives the drop-down (the direction selector's) lives on in the file
    // as the list on its cell.
    if (s.drop_down.items.empty() && s.drop_down.list_fill_range.empty()) {
      if (const FileListValidation* list = FileListOf(ws, s)) {
        s.drop_down.items = list->items;
        s.drop_down.list_fill_range = list->range;
      }
    }
    // The chosen entry lives on in the cell that showed it (under the control, or the linked
    // cell).
    TakeShownChoice(ws.workbook(), ws, s);
    report.restored.push_back("drop-down " + ws.name() + "!" + shape->name);
  }
}

void CopySheet(const Worksheet& tpl, Worksheet& ws) {
  RestoreReport ignored;
  RestoreWorksheet(tpl, ws, ignored);
  ws.gridlines = tpl.gridlines;
  ws.zoom = tpl.zoom;
  ws.page_setup = tpl.page_setup;
  for (const auto& [row, h] : tpl.RowHeights()) ws.SetRowHeight(row, h);
  for (const auto& [row, h] : tpl.HiddenRows()) ws.SetRowHidden(row, h);
}

}  // namespace

RestoreReport RestoreFromTemplate(Workbook& wb) {
  RestoreReport report;
  Sheet* active = wb.ActiveSheet();
  // The drop-downs put back below read their entries from the curve list.
  ShowCurveNamesInList(wb);
  auto tpl = NewProductWorkbook();
  const Sheet* previous = nullptr;
  for (const Sheet* t : tpl->Sheets()) {
    Sheet* have = wb.FindSheet(t->name());
    SheetPosition pos = previous ? SheetPosition::After(*previous)
                                 : (wb.SheetCount() ? SheetPosition::Before(wb.SheetAt(1)) : SheetPosition{});
    if (t->kind() == SheetKind::Worksheet) {
      const auto& tws = *static_cast<const Worksheet*>(t);
      // A sheet of the user's settings that the file lacks (deleted or renamed) is not put back
      // blank: a command would read it as the user's settings. Each command that reads it says
      // that it is missing.
      if (!have && IsUserInputSheet(t->name())) continue;
      if (!have) {
        Worksheet& ws = wb.AddWorksheet(t->name(), pos);
        CopySheet(tws, ws);
        have = &ws;
        report.restored.push_back("sheet " + t->name());
        wb.sheets_put_back.push_back(t->name());
      } else if (have->kind() == SheetKind::Worksheet) {
        RestoreWorksheet(tws, *static_cast<Worksheet*>(have), report);
      }
    } else {
      const auto& tcs = *static_cast<const ChartSheet*>(t);
      if (have && have->kind() == SheetKind::Worksheet && !static_cast<Worksheet*>(have)->UsedRange() &&
          static_cast<Worksheet*>(have)->ChartCount() == 0) {
        // Some programs turn a chart sheet into an empty worksheet: put the chart sheet back there.
        int index = have->Index();
        wb.DeleteSheet(*have);
        have = nullptr;
        pos = index <= wb.SheetCount() ? SheetPosition::Before(wb.SheetAt(index))
                                       : SheetPosition::After(wb.SheetAt(wb.SheetCount()));
      }
      if (!have) {
        ChartSheet& cs = wb.AddChartSheet(t->name(), pos);
        cs.chart = tcs.chart;
        have = &cs;
        report.restored.push_back("sheet " + t->name());
      } else if (have->kind() == SheetKind::Chart) {
        auto& cs = *static_cast<ChartSheet*>(have);
        if (cs.chart.SeriesCount() == 0 && tcs.chart.SeriesCount() > 0) {
          cs.chart = tcs.chart;
          report.restored.push_back("chart of sheet " + t->name());
        }
      }
    }
    if (have && !t->IsVisible() && have->IsVisible()) {
      have->visibility = t->visibility;
      report.restored.push_back("hidden state of " + t->name());
    }
    if (have) previous = have;
  }
  // What the commands set on the program's charts after the template was filled in.
  RestoreCommandChartMarks(wb, report.restored);
  RestoreCommandRowHeights(wb, report.restored);
  if (active && active->IsVisible()) wb.Activate(*active);
  else if (Sheet* input = wb.FindSheet("Input")) wb.Activate(*input);
  return report;
}

void LeaveUsersChartsToFile(Workbook& wb) {
  const Workbook* tpl = nullptr;
  std::unique_ptr<Workbook> made;
  for (Sheet* sheet : wb.Sheets()) {
    if (sheet->kind() != SheetKind::Worksheet || !IsUserInputSheet(sheet->name())) continue;
    auto& ws = *static_cast<Worksheet*>(sheet);
    if (ws.Charts().empty()) continue;
    if (!tpl) tpl = (made = NewProductWorkbook()).get();
    if (const Worksheet* t = tpl->FindWorksheet(ws.name())) LeaveUsersChartsToFile(*t, ws);
  }
}

Workbook& OpenProductWorkbook(Application& app, const std::string& path, WorkbookUse use) {
  // A refusal of two sheets of one name asks to rename the user's one, not the product's.
  std::vector<std::string> product_sheets;
  for (int i = 0; i < kProductSheetCount; ++i) product_sheets.emplace_back(kProductSheets[i].name);
  Workbook& wb = app.OpenWorkbook(path, use, product_sheets);
  if (IsProductWorkbook(wb)) {
    // A form whose rows or columns moved is left as the file holds it: the restoration would write
    // the template's labels into the cells the move emptied. The commands refuse it.
    const FormOutOfPlace moved = FindFormOutOfPlace(wb);
    wb.forms_refused = moved.message;
    wb.forms_refused_sheet = moved.sheet;
    wb.forms_refused_cell = CellRef{moved.row, moved.col};
    if (!wb.forms_refused.empty()) return wb;
    if (!wb.from_own_writer) RestoreFromTemplate(wb);
    LeaveUsersChartsToFile(wb);
    // Also in a workbook this program saved before its drop-downs knew their cells.
    PutDropDownsOnTheirCells(wb);
  }
  return wb;
}

}  // namespace velantis
