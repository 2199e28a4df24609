#include "app/drop_down_pick.h"

#include <optional>
#include <string>
#include <vector>

#include "host/model/address.h"
#include "host/model/drop_down_choice.h"
#include "host/model/shape.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "results/input/input_run_preparation.h"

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

// The routine of the add-in that a drop-down's macro calls: "ThisWorkBook.SelectDir" calls
// SelectDirRoutine. Empty for a drop-down that runs no macro.
std::string RoutineOf(const Shape& drop_down) {
  const std::string& macro = drop_down.drop_down.on_action;
  if (macro.empty()) return {};
  const std::size_t dot = macro.rfind('.');
  return macro.substr(dot == std::string::npos ? 0 : dot + 1) + "Routine";
}

// "Belvanne!H7": the cell that shows the drop-down's choice.
std::string ShownCellName(const Worksheet& ws, const Shape& drop_down) {
  const std::optional<CellRef> at = DropDownChoiceCell(ws, drop_down);
  return QuoteSheetName(ws.name()) + "!" + CellAddress(at ? *at : DropDownShownCell(ws, drop_down));
}

// The cell whose drop-down runs `routine`, as ShownCellName gives it; empty when none does.
std::string CellOfRoutine(Workbook& wb, const std::string& routine) {
  for (Sheet* sheet : wb.Sheets()) {
    if (sheet->kind() != SheetKind::Worksheet) continue;
    const auto& ws = *static_cast<Worksheet*>(sheet);
    for (const auto& shape : ws.Shapes())
      if (shape->kind == ShapeKind::DropDown && RoutineOf(*shape) == routine) return ShownCellName(ws, *shape);
  }
  return {};
}

}  // namespace

std::string TakePickedEntry(Workbook& wb, const std::string& cell, const std::string& text,
                            const std::string& routine) {
  const std::optional<SheetRangeRef> ref = ParseSheetReference(cell);
  if (!ref || ref->sheet.empty() || ref->range.CellCount() != 1) {
    return "\"" + cell + "\" names no cell of a sheet (such as Belvanne!H7): the picked entry cannot be taken.";
  }
  Worksheet* ws = wb.FindWorksheet(ref->sheet);
  const CellRef at = ref->range.first;
  const std::string where = "The cell " + cell;
  if (ws == nullptr) return "The workbook has no sheet \"" + ref->sheet + "\": the picked entry cannot be taken.";
  // The power curve's routine reads PowerCurve as well: without it the list holds no curve names
  // (only the errors of its formulas), and the routine's own refusal says why.
  if (routine == "PowerCurveCopyRoutine")
    if (std::string missing = PowerCurveSheetsMissing(wb); !missing.empty()) return missing;
  Shape* drop_down = DropDownShowingIn(*ws, at);
  if (drop_down == nullptr) {
    return where + " shows no drop-down list of the workbook: the picked entry \"" + text + "\" cannot be taken.";
  }
  // A pick runs the routine of its own drop-down only: the other routine would leave what follows
  // the pick (a chart, a table) on the old choice.
  if (RoutineOf(*drop_down) != routine) {
    const std::string own = CellOfRoutine(wb, routine);
    return where + " is not the cell of the routine " + routine +
           (own.empty() ? std::string() : " (its drop-down is on " + own + ")") + ": the picked entry \"" + text +
           "\" cannot be taken there.";
  }
  const std::vector<std::string> entries = DropDownEntries(wb, *ws, *drop_down);
  bool any_entry = false;
  for (const std::string& entry : entries) any_entry = any_entry || !entry.empty();
  if (!any_entry) {
    return "The drop-down list of the cell " + ShownCellName(*ws, *drop_down) + " is empty: the entry \"" + text +
           "\" cannot be picked.\r\nRun the command that fills the list first" +
           (ws->name() == "Belvanne" ? std::string(" (Calculate Correlations: velantis correlate)") : std::string()) +
           ".";
  }
  // The pick is checked against the list as the file's own choice would be: an entry becomes the
  // drop-down's position (and the linked cell's number). Whatever the cell held before (a text
  // pasted there) gives way to it.
  ws->SetValue(at.row, at.col, CellValue(text));
  if (TakeShownChoice(wb, *ws, *drop_down)) return "";
  return OffListChoiceMessage(OffListChoice{ws, at, text, DropDownEntries(wb, *ws, *drop_down)});
}

}  // namespace velantis
