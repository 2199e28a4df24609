#pragma once

// Form drop-downs as any spreadsheet program shows them: the cell under the control holds the
// chosen entry's text with a list of the entries to choose from, while the linked cell keeps the
// entry's 1-based position that the workbook's code reads.

#include <optional>
#include <string>
#include <vector>

#include "host/model/address.h"

namespace velantis {

class Workbook;
class Worksheet;
class Shape;

// The entries a drop-down offers: its own items, or the texts of the cells of its list range
// (empty when the range cannot be read).
std::vector<std::string> DropDownEntries(const Workbook& wb, const Worksheet& ws, const Shape& s);

// The cell under the control's top-left corner: where the chosen text is shown.
CellRef DropDownShownCell(const Worksheet& ws, const Shape& s);

// The cell the file shows the drop-down's choice in: the cell its list belongs on when it names
// one (`DropDownControl::shown_cell`); else the cell under the control when the sheet holds nothing
// there, else the linked cell (on the control's own sheet). Nothing when neither can be used.
std::optional<CellRef> DropDownChoiceCell(const Worksheet& ws, const Shape& s);

// The text of the entry the control has chosen: the position in its linked cell (on its own
// sheet) when that holds a number, no entry when it is empty, else the control's own position.
// Empty when nothing is chosen.
std::string DropDownChosenEntry(const Workbook& wb, const Worksheet& ws, const Shape& s);

// Reads the choice back from what a spreadsheet program left in the file: an entry's text in the
// cell its list belongs on (else the cell under the control) or in the linked cell becomes the
// control's position and the linked cell's number; the text in the first is cleared (it is the
// control's, not the sheet's).
// True when a choice was taken.
bool TakeShownChoice(const Workbook& wb, Worksheet& ws, Shape& s);

// TakeShownChoice for every drop-down of every worksheet.
void TakeShownChoices(Workbook& wb);

struct FileListValidation;

// The list the file carried on the cell that shows the drop-down's choice (the cell under the
// control, else its linked cell); nullptr when the file had none there.
const FileListValidation* FileListOf(const Worksheet& ws, const Shape& s);

// A drop-down whose cell holds a value that is none of its entries (typed past the list, or
// written by a script): the command cannot tell which entry is meant.
struct OffListChoice {
  Worksheet* sheet = nullptr;
  CellRef cell;
  std::string value;
  std::vector<std::string> entries;
};

// The drop-downs of the workbook whose cell holds an off-list value: the cell its list belongs on
// (whether or not the file carries a list there), else the cell the file's list is on.
std::vector<OffListChoice> OffListChoices(Workbook& wb);

// What a user who sees the cell's list does about it.
inline constexpr const char* kPickFromTheCellsList = "Pick one of them from the cell's list and start the command again.";

// "The cell Belvanne!A20 holds "36", which is none of the entries of its drop-down list: ..." and
// `advice` (for a program that shows no lists, how to pick one elsewhere).
std::string OffListChoiceMessage(const OffListChoice& off, const std::string& advice = kPickFromTheCellsList);

}  // namespace velantis
