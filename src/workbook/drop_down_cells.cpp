#include "workbook/drop_down_cells.h"

#include <cmath>
#include <string>

#include "host/model/drop_down_choice.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/cell_address.h"

namespace velantis {

namespace {

struct DropDownHome {
  const char* sheet;
  const char* template_name;
  const char* new_name;  // the name the Run or the correlation gives it
  const char* cell;
};

// The power curve beside its label and the air-density method in its linked cell (the cell under
// that control holds a monthly density); the direction selector beside the correlation table's
// title and the three correlation inputs under their labels.
constexpr DropDownHome kDropDownHomes[] = {
    {"Input", "Drop Down 3", "SelectPC", "AZ20"},           {"Input", "Drop Down 8", "SelectAD", "AW11"},
    {"Belvanne", "Drop Down 1", "DrDnBtSelDirs", "H7"},     {"Belvanne", "Drop Down 2", "DrDnBtHourAve", "A12"},
    {"Belvanne", "Drop Down 3", "DrDnBtNumDirs", "A20"},    {"Belvanne", "Drop Down 6", "DrDnBtAxB", "A22"},
};

// The direction selector's list, when a paste took it from H7 in another program: the list the
// correlation wrote in A127:A(128 + n), n its sector count in A125.
void FindSelectorList(const Worksheet& belvanne, Shape& selector) {
  DropDownControl& d = selector.drop_down;
  if (!d.items.empty() || !d.list_fill_range.empty()) return;
  const CellValue count = belvanne.Value(125, 1);
  if (!count.IsNumber() || count.Number() < 1 || count.Number() > 64 || count.Number() != std::floor(count.Number()))
    return;
  const int last = 128 + int(count.Number());
  for (int row = 127; row <= last; ++row)
    if (!belvanne.Value(row, 1).IsText() || belvanne.Value(row, 1).Text().empty()) return;
  d.list_fill_range = BuildRangeAddress(127, 1, last, 1);
}

}  // namespace

void PutDropDownsOnTheirCells(Workbook& wb) {
  for (const DropDownHome& home : kDropDownHomes) {
    Worksheet* ws = wb.FindWorksheet(home.sheet);
    if (ws == nullptr) continue;
    Shape* shape = ws->FindShape(home.template_name);
    if (shape == nullptr || shape->kind != ShapeKind::DropDown) shape = ws->FindShape(home.new_name);
    if (shape == nullptr || shape->kind != ShapeKind::DropDown) continue;
    shape->drop_down.shown_cell = home.cell;
    if (std::string(home.new_name) == "DrDnBtSelDirs") FindSelectorList(*ws, *shape);
    // An entry's text there is the choice (taking it again changes nothing).
    TakeShownChoice(wb, *ws, *shape);
  }
}

}  // namespace velantis
