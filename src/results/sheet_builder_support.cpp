/*
 * Helps builders start from an empty, evenly sized sheet, style its titles and cells, and locate
 * or remove the working files they read. ResetCellsAndSizes belongs before any content is written,
 * because it clears the cells. ApplySheetFontSize belongs after it, because it works on the cells
 * present at that moment.
 */
#include "results/sheet_builder_support.h"

#include <system_error>
#include <vector>

#include "host/model/palette.h"
#include "host/model/range.h"
#include "host/model/worksheet.h"
#include "results/run_state.h"
#include "workbook/command_row_heights.h"

namespace velantis {

std::filesystem::path WorkingFile(const RunInputs& state, const std::string& name) {
  if (state.TempDir.empty()) return std::filesystem::path(name);
  return std::filesystem::path(state.TempDir) / name;
}

void EraseAfterReading(const RunInputs& state, const std::filesystem::path& file) {
  if (!state.EraseIntermediateFlag) return;
  std::error_code ec;
  // The error_code form reports a failed removal there instead of throwing; the code is not looked
  // at, so the run goes on with the file left in place.
  std::filesystem::remove(file, ec);
}

SeriesSource SheetRangeSource(const std::string& sheet, int row1, int col1, int row2, int col2) {
  SeriesSource source;
  source.ref = SheetRangeRef{sheet, RangeRef::Block(row1, col1, row2, col2)};
  return source;
}

void ResetCellsAndSizes(Worksheet& sheet, double rowHeight, double columnWidth) {
  sheet.AllCells().Clear();
  // The sheet is made anew: nothing the file held on it (links, formats, validations) is kept.
  sheet.file_part.clear();
  sheet.standard_height = rowHeight;
  sheet.standard_width = columnWidth;
  // Row and column numbers are collected first, so that setting sizes cannot disturb a walk over
  // the size tables.
  std::vector<int> rows, columns;
  for (const auto& [row, height] : sheet.RowHeights()) rows.push_back(row);
  for (const auto& [col, width] : sheet.ColumnWidths()) columns.push_back(col);
  for (int row : rows) {
    sheet.SetRowHeight(row, rowHeight);
    sheet.SetRowHidden(row, false);
  }
  for (int col : columns) sheet.SetColumnWidth(col, columnWidth);
  // A row can be hidden without a height of its own, so the hidden rows are gone through
  // separately. The list is read after the loop above has already shown the rows with a height.
  std::vector<int> hidden;
  for (const auto& [row, isHidden] : sheet.HiddenRows()) hidden.push_back(row);
  for (int row : hidden) sheet.SetRowHidden(row, false);
}

void ApplySheetFontSize(Worksheet& sheet, double size) {
  const double defaultSize = Font{}.size;
  // Matches are collected before any style is set, so the sheet is not changed while ForEachCell
  // walks it.
  std::vector<CellRef> cells;
  sheet.ForEachCell([&](int row, int col, const Cell&) {
    // A cell deliberately set to the default size cannot be told from an untouched one, so it
    // changes too.
    if (sheet.Style(row, col).font.size == defaultSize) cells.push_back({row, col});
  });
  for (const CellRef& c : cells) {
    CellStyle style = sheet.Style(c.row, c.col);
    style.font.size = size;
    sheet.SetStyle(c.row, c.col, style);
  }
}

void WriteTableTitle(Worksheet& sheet, int row, const CellValue& title, long rgb) {
  sheet.SetValue(row, 1, title);
  Range cell = sheet.Cells(row, 1);
  cell.SetFontColour(Colour::FromRgb(rgb));
  cell.SetBold(true);
  cell.SetFontSize(11);
  sheet.SetRowHeight(row, kTableTitleRowHeight);
}

}  // namespace velantis
