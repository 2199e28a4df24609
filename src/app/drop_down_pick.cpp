#include "app/drop_down_pick.h"

#include <optional>

#include "host/model/address.h"
#include "host/model/drop_down_choice.h"
#include "host/model/shape.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"

namespace velantis {
namespace {

// The drop-down of `ws` whose choice `at` shows: the cell under the control or its linked cell.
Shape* DropDownShowingIn(Worksheet& ws, const CellRef& at) {
  for (const auto& shape : ws.Shapes()) {
    if (shape->kind != ShapeKind::DropDown) continue;
    if (DropDownShownCell(ws, *shape) == at) return shape.get();
    const auto linked = ParseSheetReference(shape->drop_down.linked_cell);
    if (linked && (linked->sheet.empty() || SameNameIgnoringCase(linked->sheet, ws.name())) &&
        linked->range.first == at) {
      return shape.get();
    }
  }
  return nullptr;
}

}  // namespace

std::string TakePickedEntry(Workbook& wb, const std::string& cell, const std::string& text) {
  const std::optional<SheetRangeRef> ref = ParseSheetReference(cell);
  if (!ref || ref->sheet.empty() || ref->range.CellCount() != 1) {
    return "\"" + cell + "\" names no cell of a sheet (such as Belvanne!H7): the picked entry cannot be taken.";
  }
  Worksheet* ws = wb.FindWorksheet(ref->sheet);
  const CellRef at = ref->range.first;
  const std::string where = "The cell " + cell;
  if (ws == nullptr) return "The workbook has no sheet \"" + ref->sheet + "\": the picked entry cannot be taken.";
  Shape* drop_down = DropDownShowingIn(*ws, at);
  if (drop_down == nullptr) {
    return where + " shows no drop-down list of the workbook: the picked entry \"" + text + "\" cannot be taken.";
  }
  // The pick is checked against the list as the file's own choice would be: an entry becomes the
  // drop-down's position (and the linked cell's number).
  ws->SetValue(at.row, at.col, CellValue(text));
  if (TakeShownChoice(wb, *ws, *drop_down)) return "";
  return OffListChoiceMessage(OffListChoice{ws, at, text, DropDownEntries(wb, *ws, *drop_down)});
}

}  // namespace velantis
