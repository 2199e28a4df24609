#include "host/model/helper_cells.h"

#include <algorithm>

#include "host/model/drop_down_choice.h"
#include "host/model/shape.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"

namespace velantis {

namespace {

bool Shows(const Worksheet& ws, int row, int col) {
  if (row < 1 || col < 1 || row > kMaxRows || col > kMaxColumns) return false;
  const Cell* cell = ws.FindCell(row, col);
  return cell != nullptr && cell->Shows();
}

// A helper range grows up and down its column over the filled cells next to it, as long as each
// stands alone in its row (nothing filled on its left or right): the working cells kept together.
RangeRef GrownInItsColumn(const Worksheet& ws, RangeRef r) {
  const int col = r.first.col;
  auto alone = [&](int row) { return Shows(ws, row, col) && !Shows(ws, row, col - 1) && !Shows(ws, row, col + 1); };
  for (int steps = 0; r.first.row > 1 && alone(r.first.row - 1) && steps < 4096; ++steps) --r.first.row;
  for (int steps = 0; r.last.row < kMaxRows && alone(r.last.row + 1) && steps < 4096; ++steps) ++r.last.row;
  return r;
}

}  // namespace

std::vector<RangeRef> HelperCells(const Worksheet& ws) {
  std::vector<RangeRef> out;
  auto on_this_sheet = [&](const std::string& text) -> std::optional<RangeRef> {
    const auto ref = ParseSheetReference(text);
    if (!ref || !(ref->sheet.empty() || SameNameIgnoringCase(ref->sheet, ws.name()))) return std::nullopt;
    return ref->range;
  };
  for (const auto& shape : ws.Shapes()) {
    if (shape->kind != ShapeKind::DropDown) continue;
    const std::optional<CellRef> shown = DropDownChoiceCell(ws, *shape);
    // A linked cell on the row of the cell that shows the choice stands in the form's line beside
    // its label (the number of the entry chosen) and prints with it.
    if (auto linked = on_this_sheet(shape->drop_down.linked_cell); linked && !(shown && shown->row == linked->first.row))
      out.push_back(GrownInItsColumn(ws, RangeRef::Cell(linked->first.row, linked->first.col)));
    if (auto list = on_this_sheet(shape->drop_down.list_fill_range))
      for (int col = list->first.col; col <= list->last.col && col - list->first.col < 16; ++col)
        out.push_back(GrownInItsColumn(ws, {{list->first.row, col}, {list->last.row, col}}));
  }
  return out;
}

}  // namespace velantis
