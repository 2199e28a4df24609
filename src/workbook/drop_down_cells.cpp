#include "workbook/drop_down_cells.h"

#include "host/model/drop_down_choice.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"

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

}  // namespace

void PutDropDownsOnTheirCells(Workbook& wb) {
  for (const DropDownHome& home : kDropDownHomes) {
    Worksheet* ws = wb.FindWorksheet(home.sheet);
    if (ws == nullptr) continue;
    Shape* shape = ws->FindShape(home.template_name);
    if (shape == nullptr || shape->kind != ShapeKind::DropDown) shape = ws->FindShape(home.new_name);
    if (shape == nullptr || shape->kind != ShapeKind::DropDown || shape->drop_down.shown_cell == home.cell) continue;
    shape->drop_down.shown_cell = home.cell;
    TakeShownChoice(wb, *ws, *shape);
  }
}

}  // namespace velantis
