#include "host/model/drop_down_choice.h"

#include <algorithm>

#include "host/model/shape.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"

namespace velantis {

namespace {

// The linked cell when it lies on the control's own sheet.
std::optional<CellRef> LinkedCellOnSheet(const Worksheet& ws, const Shape& s) {
  auto linked = ParseSheetReference(s.drop_down.linked_cell);
  if (!linked || (!linked->sheet.empty() && !SameNameIgnoringCase(linked->sheet, ws.name()))) return std::nullopt;
  return linked->range.first;
}

// The cell the control's list belongs on, when it names one.
std::optional<CellRef> OwnShownCell(const Shape& s) {
  if (s.drop_down.shown_cell.empty()) return std::nullopt;
  return ParseCellAddress(s.drop_down.shown_cell);
}

// 1-based position of a cell's shown value among the entries; 0 when it is none of them.
int EntryPosition(const std::vector<std::string>& entries, const CellValue& v) {
  if (v.IsEmpty()) return 0;
  std::string text = v.AsText();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].empty() && entries[i] == text) return int(i + 1);
  return 0;
}

}  // namespace

std::vector<std::string> DropDownEntries(const Workbook& wb, const Worksheet& ws, const Shape& s) {
  const DropDownControl& d = s.drop_down;
  if (d.list_fill_range.empty()) return d.items;
  std::vector<std::string> entries;
  auto ref = ParseSheetReference(d.list_fill_range);
  if (!ref) return entries;
  const Worksheet* source = ref->sheet.empty() ? &ws : wb.FindWorksheet(ref->sheet);
  if (!source || ref->range.CellCount() > 10000) return entries;
  for (int r = ref->range.first.row; r <= ref->range.last.row; ++r)
    for (int c = ref->range.first.col; c <= ref->range.last.col; ++c) entries.push_back(source->Value(r, c).AsText());
  // Trailing blank cells of the range offer nothing.
  while (!entries.empty() && entries.back().empty()) entries.pop_back();
  return entries;
}

CellRef DropDownShownCell(const Worksheet& ws, const Shape& s) {
  // Half a point inside the control: its corner may lie exactly on a cell border.
  return ws.CellAtPoint(s.left + 0.5, s.top + 0.5);
}

std::optional<CellRef> DropDownChoiceCell(const Worksheet& ws, const Shape& s) {
  if (auto own = OwnShownCell(s)) return own;
  CellRef under = DropDownShownCell(ws, s);
  const Cell* cell = ws.FindCell(under.row, under.col);
  if (!cell || (cell->value.IsEmpty() && !cell->has_formula)) return under;
  return LinkedCellOnSheet(ws, s);
}

std::string DropDownChosenEntry(const Workbook& wb, const Worksheet& ws, const Shape& s) {
  if (s.kind != ShapeKind::DropDown) return {};
  // The linked cell and the control agree in the host: a position set in the cell is the choice,
  // and an emptied linked cell is no choice (the workbook's code may read the empty cell itself).
  int chosen = s.drop_down.value;
  if (const auto linked = LinkedCellOnSheet(ws, s)) {
    const CellValue v = ws.Value(linked->row, linked->col);
    if (auto n = v.AsNumber()) {
      chosen = int(*n);
    } else if (v.IsEmpty()) {
      chosen = 0;
    }
  }
  const auto entries = DropDownEntries(wb, ws, s);
  if (chosen < 1 || std::size_t(chosen) > entries.size()) return {};
  return entries[std::size_t(chosen - 1)];
}

bool TakeShownChoice(const Workbook& wb, Worksheet& ws, Shape& s) {
  if (s.kind != ShapeKind::DropDown) return false;
  const auto entries = DropDownEntries(wb, ws, s);
  const auto linked = LinkedCellOnSheet(ws, s);
  // The cell the list belongs on, else the cell under the control.
  const CellRef shown = OwnShownCell(s).value_or(DropDownShownCell(ws, s));
  auto choose = [&](int position) {
    s.drop_down.value = position;
    if (linked) ws.SetValue(linked->row, linked->col, CellValue(double(position)));
  };
  if (!linked || !(*linked == shown)) {
    const Cell* cell = ws.FindCell(shown.row, shown.col);
    if (cell && !cell->has_formula) {
      if (int position = EntryPosition(entries, cell->value)) {
        ws.ClearCell(shown.row, shown.col, true, false, false);
        choose(position);
        return true;
      }
    }
  }
  if (!linked) return false;
  // The linked cell holds the position as a number; a text there is an entry chosen in another
  // program (a number could be either, and stays a position).
  const CellValue v = ws.Value(linked->row, linked->col);
  if (v.IsText()) {
    if (int position = EntryPosition(entries, v)) {
      choose(position);
      return true;
    }
  } else if (auto n = v.AsNumber()) {
    s.drop_down.value = int(*n);
  }
  return false;
}

const FileListValidation* FileListOf(const Worksheet& ws, const Shape& s) {
  if (s.kind != ShapeKind::DropDown) return nullptr;
  std::vector<CellRef> cells{DropDownShownCell(ws, s)};
  if (auto own = OwnShownCell(s)) cells.insert(cells.begin(), *own);
  if (auto linked = LinkedCellOnSheet(ws, s)) cells.push_back(*linked);
  for (const CellRef& c : cells)
    for (const FileListValidation& v : ws.file_list_validations)
      if (v.Covers(c)) return &v;
  return nullptr;
}

namespace {

// A list whose entries are all error values (the sheet its formulas named was deleted) offers
// nothing to pick: the command that reads the list's sheet says what is missing.
bool OnlyErrorEntries(const std::vector<std::string>& entries) {
  static const char* const kErrors[] = {"#REF!", "#NAME?", "#N/A", "#VALUE!", "#DIV/0!", "#NULL!", "#NUM!"};
  bool any = false;
  for (const std::string& entry : entries) {
    if (entry.empty()) continue;
    if (std::find(std::begin(kErrors), std::end(kErrors), entry) == std::end(kErrors)) return false;
    any = true;
  }
  return any;
}

}  // namespace

std::vector<OffListChoice> OffListChoices(Workbook& wb) {
  std::vector<OffListChoice> out;
  for (Sheet* sheet : wb.Sheets()) {
    if (sheet->kind() != SheetKind::Worksheet) continue;
    auto& ws = *static_cast<Worksheet*>(sheet);
    for (const auto& shape : ws.Shapes()) {
      if (shape->kind != ShapeKind::DropDown) continue;
      // The cell the list belongs on, whatever the file carries there (a paste takes the list
      // away with the cell); else the cell the file's list is on: under the control, or the
      // linked cell.
      std::optional<CellRef> own = OwnShownCell(*shape);
      const FileListValidation* list = own ? nullptr : FileListOf(ws, *shape);
      if (!own && list == nullptr) continue;
      const auto entries = DropDownEntries(wb, ws, *shape);
      if (entries.empty() || OnlyErrorEntries(entries)) continue;
      const auto linked = LinkedCellOnSheet(ws, *shape);
      const CellRef under = DropDownShownCell(ws, *shape);
      const CellRef at = own ? *own : list->Covers(under) ? under : *linked;
      const Cell* cell = ws.FindCell(at.row, at.col);
      if (cell == nullptr || cell->has_formula || cell->value.IsEmpty()) continue;
      // A number in the linked cell is a position, not a shown entry.
      if (linked && at == *linked && !cell->value.IsText()) {
        const auto n = cell->value.AsNumber();
        if (n && *n >= 1 && *n <= double(entries.size())) continue;
      } else if (EntryPosition(entries, cell->value) != 0) {
        continue;
      }
      out.push_back(OffListChoice{&ws, at, cell->value.AsText(), entries});
    }
  }
  return out;
}

std::string OffListChoiceMessage(const OffListChoice& off, const std::string& advice) {
  constexpr std::size_t kShown = 30;
  std::string listed;
  std::size_t shown = 0, offered = 0;
  for (const std::string& entry : off.entries) {
    if (entry.empty()) continue;
    ++offered;
    if (shown == kShown) continue;
    listed += (shown ? ", \"" : "\"") + entry + "\"";
    ++shown;
  }
  if (offered > shown) listed += " and " + std::to_string(offered - shown) + " more";
  return "The cell " + QuoteSheetName(off.sheet->name()) + "!" + CellAddress(off.cell) + " holds \"" + off.value +
         "\", which is not one of the entries of its drop-down list.\r\nIt takes " + listed +
         ".\r\n\r\n" + advice;
}

void TakeShownChoices(Workbook& wb) {
  for (Sheet* sheet : wb.Sheets()) {
    if (sheet->kind() != SheetKind::Worksheet) continue;
    auto& ws = *static_cast<Worksheet*>(sheet);
    for (const auto& shape : ws.Shapes()) TakeShownChoice(wb, ws, *shape);
  }
}

}  // namespace velantis
