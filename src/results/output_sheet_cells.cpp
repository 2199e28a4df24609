/*
 * Finds the run's workbook and sheets and makes small edits to a cell's font, style or note, or to
 * a chart's title. Lookup goes through RunWorkbook, which prefers the workbook stored in the run
 * inputs, so it does not depend on which workbook is active once that is set. Font edits are
 * passed as callbacks that set just the attributes they are meant to change.
 */
#include "results/output_sheet_cells.h"

#include "host/model/application.h"
#include "host/model/chart.h"
#include "host/model/host_error.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"

namespace velantis {

Workbook& RunWorkbook(Application& app, const RunInputs& s) {
  if (s.WorkbookRef != nullptr) return *s.WorkbookRef;
  if (app.ActiveWorkbook() == nullptr) throw HostError("No workbook is open.");
  return *app.ActiveWorkbook();
}

Worksheet* FindRunSheet(Application& app, const RunInputs& s, const std::string& name) {
  // A missing sheet gives nullptr, but a missing workbook still throws from RunWorkbook.
  return RunWorkbook(app, s).FindWorksheet(name);
}

void EditCellFont(Worksheet& ws, int row, int col, const std::function<void(Font&)>& edit) {
  // The callback receives the font part of the style, so alignment and the rest are out of its
  // reach.
  ws.Cells(row, col).Format([&](CellStyle& style) { edit(style.font); });
}

void EditCharactersFont(Worksheet& ws, int row, int col, int start, int length,
                        const std::function<void(Font&)>& edit) {
  ws.Cells(row, col).SetCharactersFont(start, length, edit);
}

void SetStrike(Worksheet& ws, int row, int col, bool struck) {
  EditCellFont(ws, row, col, [struck](Font& f) { f.strikethrough = struck; });
}

void SetStampStyle(Worksheet& ws, int row, int col) {
  ws.Cells(row, col).Format([](CellStyle& style) {
    style.font.size = 8;
    style.font.italic = true;
    style.font.colour = Colour::FromRgb(Rgb(192, 192, 192));
    style.alignment.horizontal = HAlign::Right;
  });
}

void SetCellNote(Worksheet& ws, int row, int col, const std::string& text) {
  if (text.empty()) {
    ws.DeleteNote(row, col);
  } else {
    ws.SetNote(row, col, text);
  }
}

bool SetChartTitle(Worksheet& ws, const std::string& chart_name, const std::string& title) {
  ChartObject* chart = ws.FindChart(chart_name);
  if (chart == nullptr) return false;
  chart->chart.title.text = title;
  // Character runs and a cell link describe the old title. They are dropped so that the new plain
  // text is what the title holds.
  chart->chart.title.runs.clear();
  chart->chart.title.link.reset();
  chart->chart.title.visible = true;
  return true;
}

}  // namespace velantis
