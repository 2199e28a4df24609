#include "workbook/form_place_check.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/files/control_parameter_table.h"
#include "host/model/address.h"
#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "host/text/vb_text.h"
#include "workbook/corr_template.h"
#include "workbook/input_sheet_labels.h"
#include "workbook/runinput_template.h"

namespace velantis {

namespace {

// What stands in a fixed place, and so how it is recognised where a move took it.
enum class Content {
  Label,       // a text of the template (case and surrounding blanks aside)
  Formula,     // a formula of the template (its "$" signs and letter case aside)
  Number,      // a number the program reads (a drop-down's linked cell)
  Numbers,     // numbers in this cell and the `run` - 1 cells below it (a block a command keeps)
  Id,          // the number `id` (a hidden identifier the program writes beside its label)
  FirstPoint,  // a power curve's first point: speed and power numbers below a cell that holds none
};

struct FixedPlace {
  int row;
  int col;
  Content content;
  std::string text;  // the label or the formula
  // How the message names it ("its label \"Control\" (power curve 2)") and says it stands ("the label stands").
  std::string what;
  std::string stands;
  // Places of one group move only together with those of another group, or alone as a whole: the
  // form's labels (the first group of a sheet), the curve list, the values of the correlation's
  // drop-downs, one power curve.
  int group = 0;
  // Written by this program alone (no older layout of the form has it): a sheet is compared only
  // when one of these stands in it, in its cell or moved.
  bool own = false;
  int run = 1;  // Numbers: how many
  // Found elsewhere alone, a move: a text or formula the program writes there and a user does not
  // type anew.
  bool alone = false;
  std::vector<std::string> also = {};  // Label: the same label in the other language of the results
  int id = 0;                     // Id: the number
  // The group is compared only when a place of it so marked stands in the sheet (in its cell or
  // moved): a block an older version wrote has other rows.
  bool marks_group = false;
};

// Where a fixed place stands: in its cell, moved by (rows, columns), or nowhere near.
struct Found {
  bool home = false;
  std::optional<CellRef> at;
};

std::string FoldedFormula(const std::string& formula) {
  std::string out;
  for (char c : formula)
    if (c != '$' && c != ' ' && c != '=') out += char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The places of a sheet, and for each content the cells that are the home of a place of that
// content and text: a place found in another's home is that one, not a moved one.
struct SheetForm {
  std::vector<FixedPlace> places;
  std::map<std::pair<int, int>, std::vector<std::size_t>> homes;  // indices into `places`
  // The groups whose places alone (two of them agreeing) tell a move; the others need a place of
  // another group that moved as far, or no other group standing in place.
  std::vector<bool> group_alone;
  // The group of the Advanced Options block (Input), told with its own message; -1 for none.
  int options_group = -1;

  void Add(FixedPlace p) {
    if (p.content == Content::Formula) p.text = FoldedFormula(p.text);
    places.push_back(std::move(p));
  }
  void Index() {
    for (std::size_t i = 0; i < places.size(); ++i) homes[{places[i].row, places[i].col}].push_back(i);
  }
};

std::string ShownLabel(const std::string& text) { return "its label \"" + text + "\""; }

FixedPlace Label(int row, int col, const std::string& text, bool own, int group = 0, const std::string& of = "") {
  return {row, col, Content::Label, text, ShownLabel(text) + of, "the label stands", group, own};
}

constexpr int kControlBlockGroup = 2;

// The Advanced Options block BB2:BD66 as the program writes it before each run and for each change
// of an option: every row's label in BB, its value in BC, its ParamID in BD. The labels and the IDs
// stand in their rows; each of them found elsewhere is a move of the block's cells (whole rows,
// Insert or Delete Cells, cut and paste), which would make the options' check take the defaults
// and write them over the user's values. The block is compared only when it holds the row that the
// latest version added (ParamID 64), or nearly all its rows stand in place (CompareSheet): a block
// an older version wrote is another table, which the options' check maps itself.
void AddOptionsBlockPlaces(SheetForm& f) {
  const auto& table = ControlParameterTable();
  for (int pass = 0; pass < 2; ++pass) {
    for (int r = 0; r < kControlParameterRows; ++r) {
      const ControlParameterRow& row = table[std::size_t(r)];
      const std::string label = TrimBlanks(row.label);
      const int sheet_row = kControlBlockFirstRow + r;
      FixedPlace p;
      if (pass == 0) {
        if (label.empty()) continue;
        p = Label(sheet_row, kControlLabelColumn, label, false, kControlBlockGroup,
                  " (the option of ParamID " + std::to_string(row.id) + " in the Advanced Options block)");
      } else {
        p = {sheet_row, kControlIdColumn, Content::Id, "",
             "the ParamID " + std::to_string(row.id) +
                 (label.empty() ? " (of an empty row)" : " (of the option \"" + label + "\")") +
                 " in the Advanced Options block",
             "the ParamID stands", kControlBlockGroup};
        p.id = row.id;
      }
      p.alone = true;
      p.marks_group = row.id == 64;
      f.Add(std::move(p));
    }
  }
}

// The labels of Input that the template writes and no command overwrites: the headings of the
// data-file and calibration tables, the labels of the analysis constants in T, of the options in
// AX, of the air densities in AY, and the headings of the Advanced Options (its values in BC, the
// hidden identifiers in BD) and of the excluded periods. Then the curve list AW21:AW148, whose
// formulas follow every row inserted or deleted above row 149 (the Advanced Options block
// BB2:BC66 among them).
SheetForm InputForm() {
  SheetForm f;
  f.Add(Label(1, 1, kDataFilesTitle, true));
  f.Add(Label(1, 23, kCorrectionCoefficientsTitle, true));
  f.Add(Label(1, 54, "Advanced Options", false));
  f.Add(Label(1, 56, "ParamID", false));
  f.Add(Label(1, 58, "Time Periods to Exclude", false));
  f.Add(Label(2, 1, kDataFileHeading, true));
  const std::vector<std::string>& quantities = DataFileQuantityHeadings();
  for (std::size_t q = 0; q < quantities.size(); ++q) f.Add(Label(2, int(q) + 2, quantities[q], false));
  for (const CalibrationHeading& h : CalibrationHeadings()) f.Add(Label(2, h.column, h.text, false));
  f.Add(Label(2, kColAY, kMonthlyDensityHeading, true));
  for (const ConstantLabel& l : AnalysisConstantLabels()) f.Add(Label(l.row, kColU - 1, l.text, true));
  for (int m = 1; m <= 12; ++m) f.Add(Label(2 + m, kColAY, kDensityMonthNames[m - 1], false));
  f.Add(Label(6, kColAW + 1, kAnalysisOptionLabel, true));
  f.Add(Label(11, kColAW + 1, kAirDensityMethodLabel, true));
  f.Add(Label(16, kColAY, kLapseRateLabel, true));
  f.Add(Label(17, kColAY, kMeanTemperatureLabel, true));
  f.Add(Label(20, kColAW + 1, kSelectedPowerCurveLabel, true));
  for (int k = 1; k <= kCurveListCurves; ++k) {
    f.Add({kCurveListFirstRow - 1 + k, kColAW, Content::Formula, CurveListFormula(k),
           "the entry of power curve " + std::to_string(k) + " in its list of power curves (AW21:AW148" +
               (kCurveListFirstRow - 1 + k <= 66 ? ", beside the Advanced Options block BB2:BC66)" : ")"),
           "the entry stands",
           1});
  }
  AddOptionsBlockPlaces(f);
  f.options_group = kControlBlockGroup;
  f.group_alone = {true, true, true};
  f.Index();
  return f;
}

// The labels of the correlation inputs in column A of Belvanne, each above its input cell (a row
// inserted below the last one moves the rest of the form); a run of Calculate Correlations clears
// the sheet from column B on and keeps column A. Then the cells of column A that hold the values of
// the drop-downs, and those the run keeps for the direction selector, which a row inserted
// anywhere above them moves.
SheetForm BelvanneForm() {
  SheetForm f;
  f.Add(Label(1, 1, kBelvanneTitle, true));
  // Every label but the sectors' is this program's own: an older layout of the sheet has that one too.
  for (const BelvanneInputLabel& l : BelvanneInputLabels()) f.Add(Label(l.row, 1, l.text, l.row != 19));
  const struct {
    int row;
    const char* what;
  } values[] = {{100, "the value of its drop-down \"Averaging period:\""},
                {110, "the value of its drop-down \"Number of direction sectors:\""},
                {119, "the value of its drop-down \"Regression form:\""}};
  for (const auto& v : values) f.Add({v.row, 1, Content::Number, "", v.what, "the value stands", 1});
  // What Calculate Correlations keeps for the direction selector, which a pick reads back: the first
  // speed, the width and the number of the speed bins, and the direction chosen.
  f.Add({123, 1, Content::Numbers, "", "the block of numbers the direction selector reads (A123:A126)", "the block stands", 1, false, 4});
  // The direction selector's list below them (A127 down), and the title of the bin tables of every
  // direction (C200), whose rows the selector copies into the correlations table: a row inserted or
  // deleted anywhere above row 200 moves them.
  const auto written = [&f](int row, int col, const char* english, const char* greek, const char* what,
                            const char* stands) {
    FixedPlace p = Label(row, col, english, false, 1);
    p.what = what;
    p.stands = stands;
    p.also = {greek};
    p.alone = true;
    f.Add(std::move(p));
  };
  written(127, 1, kSelectorAllDirections, kSelectorAllDirectionsGreek,
          "the first entry of the direction selector's list (A127)", "the entry stands");
  written(200, 3, kDirectionBinTablesTitle, kDirectionBinTablesTitleGreek,
          "the title of the bin tables that the direction selector copies (C200)", "the title stands");
  f.group_alone = {true, true};
  f.Index();
  return f;
}

// The fixed rows of each pair of PowerCurve columns (c, c + 1) that the template fills: the name in
// row 1, the hub height beside its label in row 2, the control type beside its label in row 4, the
// headings in row 5 and the points from row 6 down. Each curve is a group of its own: a row or
// column inserted in the sheet moves every curve, a curve typed a row lower moves only itself.
SheetForm PowerCurveForm(int curves) {
  SheetForm f;
  for (int k = 1; k <= curves; ++k) {
    const int c = 2 * k - 1;
    const std::string of = " (power curve " + std::to_string(k) + ")";
    f.Add(Label(2, c, "Hub height [m]", true, k, of));
    // Not its own: the older layout has its "control" a row higher, which the import converts.
    f.Add(Label(4, c, "Control", false, k, of));
    f.Add(Label(5, c, "Wind speed [m/s]", true, k, of));
    f.Add(Label(5, c + 1, "Power [kW]", true, k, of));
    f.Add({6, c, Content::FirstPoint, "", "the first point of power curve " + std::to_string(k), "the point stands", k});
  }
  f.group_alone.assign(std::size_t(curves) + 1, false);
  f.Index();
  return f;
}

bool IsNumber(const Cell* cell) { return cell != nullptr && cell->value.IsNumber(); }

bool Holds(const Worksheet& ws, int row, int col, const FixedPlace& p) {
  if (row < 2 && p.content == Content::FirstPoint) return false;
  if (row < 1 || col < 1 || row > kMaxRows || col > kMaxColumns) return false;
  const Cell* cell = ws.FindCell(row, col);
  switch (p.content) {
    case Content::Label:
      // Shared strings, rich text and inline strings all read as the cell's text; case and
      // surrounding blanks are as a spreadsheet program may leave them.
      if (cell == nullptr || !cell->value.IsText() || cell->has_formula) return false;
      if (IsInputLabel(cell->value.AsText(), p.text)) return true;
      return std::any_of(p.also.begin(), p.also.end(),
                         [&](const std::string& t) { return IsInputLabel(cell->value.AsText(), t); });
    case Content::Formula:
      return cell != nullptr && cell->has_formula && FoldedFormula(ws.Formula(row, col)) == p.text;
    case Content::Number:
      return IsNumber(cell);
    case Content::Id:
      return IsNumber(cell) && cell->value.Number() == double(p.id);
    case Content::Numbers:
      for (int i = 0; i < p.run; ++i)
        if (!IsNumber(ws.FindCell(row + i, col))) return false;
      return true;
    case Content::FirstPoint:
      return IsNumber(cell) && IsNumber(ws.FindCell(row, col + 1)) && !IsNumber(ws.FindCell(row - 1, col));
  }
  return false;
}

// A cell that is the home of a place of the same content and text stands for that place.
bool HomeOfAlike(const SheetForm& f, int row, int col, const FixedPlace& p) {
  const auto it = f.homes.find({row, col});
  if (it == f.homes.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](std::size_t i) {
    return f.places[i].content == p.content && f.places[i].text == p.text && f.places[i].id == p.id;
  });
}

// How far along its column and its row a moved place is looked for: more rows or columns than a
// user inserts by hand. A value or a point, which any number matches, is looked for nearer.
struct Reach {
  int rows, columns;
};
Reach ReachOf(const FixedPlace& p) {
  if (p.content == Content::Number || p.content == Content::Numbers) return {30, 0};
  // An ID along its hidden column only: beside it stand the user's values, any number.
  if (p.content == Content::Id) return {70, 0};
  if (p.content == Content::FirstPoint) return {10, 4};
  return {200, 40};
}

// Where the place stands now, along its column or its row (as inserted or deleted rows and
// columns move it), the nearest first; nothing when it is nowhere near.
std::optional<CellRef> Moved(const SheetForm& f, const Worksheet& ws, const FixedPlace& p) {
  const Reach reach = ReachOf(p);
  const auto at = [&](int row, int col) { return Holds(ws, row, col, p) && !HomeOfAlike(f, row, col, p); };
  for (int d = 1; d <= std::max(reach.rows, reach.columns); ++d) {
    if (d <= reach.rows) {
      if (at(p.row + d, p.col)) return CellRef{p.row + d, p.col};
      if (at(p.row - d, p.col)) return CellRef{p.row - d, p.col};
    }
    if (d <= reach.columns) {
      if (at(p.row, p.col + d)) return CellRef{p.row, p.col + d};
      if (at(p.row, p.col - d)) return CellRef{p.row, p.col - d};
    }
  }
  return std::nullopt;
}

// `cells`: what moved is cells of a column (or a row) alone, Insert or Delete Cells, not whole rows
// (or columns).
std::string MovedMessage(const Worksheet& ws, const FixedPlace& p, const CellRef& now, bool surely_moved,
                         const std::string& read, bool cells = false) {
  const std::string name = ws.name();
  const std::string place = CellAddress(p.row, p.col);
  const bool rows = now.row != p.row;
  if (surely_moved && cells) {
    const std::string line = rows ? "column " + ColumnLetters(p.col) : "row " + std::to_string(p.row);
    return "The " + name + " sheet does not stand where the program reads it: " + p.what + " stands in " + name + "!" +
           CellAddress(now) + ", not in " + place + ". Cells were inserted or deleted in " + line +
           " of the sheet (Insert Cells or Delete Cells, or a cut and paste), so " + read +
           " would be read from the wrong cell. Delete the inserted cells (or put back the deleted ones, or undo the "
           "change) so that " + p.stands + " in " + place +
           " again, save the workbook, and run the command again. The workbook was left as it was.";
  }
  std::string text = "The " + name + " sheet does not stand where the program reads it: " + p.what + " stands in " +
                     name + "!" + CellAddress(now) + ", not in " + place + ". ";
  const std::string undo = "delete the inserted " + std::string(rows ? "rows" : "columns") +
                           " (or put back the deleted ones, or undo the change) so that " + p.stands + " in " +
                           place + " again";
  if (surely_moved) {
    text += std::string(rows ? "Rows were" : "Columns were") +
            " inserted or deleted on the sheet, so " + read + " would be read from the wrong cell. " +
            char(std::toupper(static_cast<unsigned char>(undo[0]))) + undo.substr(1) +
            ", save the workbook, and run the command again.";
  } else {
    // Only this label stands elsewhere: it may have been typed there, and its own cell typed over.
    text += "Where " + std::string(rows ? "rows" : "columns") + " were inserted or deleted on the sheet, " + undo +
            ". Where nothing was inserted or deleted, the label was typed over: type \"" + p.text + "\" in " + name +
            "!" + place + " again (the program reads the setting that stands with it there). Then save the "
            "workbook and run the command again.";
  }
  return text + " The workbook was left as it was.";
}

std::string BlockCellsText(int first_row, int first_col, int last_row, int last_col) {
  return CellAddress(first_row, first_col) + ":" + CellAddress(last_row, last_col);
}

bool BlockCellEmpty(const Worksheet& ws, int row, int col) {
  const Cell* cell = ws.FindCell(row, col);
  return cell == nullptr || cell->value.IsEmpty() || (cell->value.IsText() && cell->value.AsText().empty());
}

// A move of the Advanced Options block's cells: the place `i` and the others of the block moved as
// far tell which cells moved, and so which to cut and paste back.
std::string OptionsMovedMessage(const Worksheet& ws, const SheetForm& form, const std::vector<Found>& found,
                                std::size_t i) {
  const std::vector<FixedPlace>& places = form.places;
  const int dr = found[i].at->row - places[i].row;
  const int dc = found[i].at->col - places[i].col;
  int first = kMaxRows, last = 0;
  bool labels = false, ids = false;
  for (std::size_t j = 0; j < places.size(); ++j) {
    if (places[j].group != form.options_group || !found[j].at) continue;
    if (found[j].at->row - places[j].row != dr || found[j].at->col - places[j].col != dc) continue;
    first = std::min(first, places[j].row);
    last = std::max(last, places[j].row);
    (places[j].col == kControlIdColumn ? ids : labels) = true;
  }
  // The values in BC moved with their labels when the cells the move left behind in BC are empty
  // (Insert or Delete Cells over BB:BC or BB:BD); a move of the column BB alone leaves them full.
  bool values = labels && dc != 0;
  if (labels && dc == 0) {
    values = true;
    const int from = dr > 0 ? first : last + dr + 1;
    const int to = dr > 0 ? first + dr - 1 : last;
    for (int row = from; row <= to; ++row) values = values && BlockCellEmpty(ws, row, kControlValueColumn);
  }
  const int left = labels ? kControlLabelColumn : kControlIdColumn;
  const int right = ids ? kControlIdColumn : values ? kControlValueColumn : kControlLabelColumn;
  const std::string name = ws.name();
  const FixedPlace& p = places[i];
  const std::string place = CellAddress(p.row, p.col);
  return "The " + name + " sheet does not stand where the program reads it: " + p.what + " stands in " + name + "!" +
         CellAddress(*found[i].at) + ", not in " + place + ". Cells of the Advanced Options block (" + name +
         "!BB2:BD66, its ParamIDs in the hidden column BD) were inserted, deleted or moved (Insert Cells, Delete "
         "Cells, or a cut and paste), so every option would be read from the wrong cell and the defaults written "
         "over your values. Cut the cells " +
         name + "!" + BlockCellsText(first + dr, left + dc, last + dr, right + dc) + " and paste them at " + name + "!" +
         CellAddress(first, left) + " so that " + p.stands + " in " + place +
         " again (where cells were deleted, a row of the block is then empty and the command names the option "
         "it held), save the workbook, and run the command again. The workbook was left as it was.";
}

// What a cell of the block's labels holds, as a message shows it.
std::string LabelCellShown(const Worksheet& ws, int row, int col) {
  const Cell* cell = ws.FindCell(row, col);
  if (cell == nullptr || cell->value.IsEmpty()) return "";
  if (cell->value.IsText()) return cell->value.AsText();
  return cell->value.IsNumber() ? "a number" : "a value";
}

// Whether the options' check takes the row's label in `row` as the table's: a text whose first
// ten characters begin the table's label; an empty cell on an empty row of the table.
bool OptionLabelStands(const Worksheet& ws, int row, const ControlParameterRow& option) {
  const Cell* cell = ws.FindCell(row, kControlLabelColumn);
  if (cell == nullptr || cell->value.IsEmpty()) return ControlLabelMatches("", option.label);
  return cell->value.IsText() && ControlLabelMatches(cell->value.AsText(), option.label);
}

// A row of a block that stands in place but lacks its option's label (the row deleted and an empty
// one put back, or the label typed over), or holds a text on an empty row: the options' check would
// then take none of the block's values.
FormOutOfPlace OptionRowMissing(const Worksheet& ws) {
  const auto& table = ControlParameterTable();
  for (int r = 0; r < kControlParameterRows; ++r) {
    const ControlParameterRow& option = table[std::size_t(r)];
    const int row = kControlBlockFirstRow + r;
    if (OptionLabelStands(ws, row, option)) continue;
    const std::string name = ws.name();
    const std::string label = TrimBlanks(option.label);
    const std::string held = LabelCellShown(ws, row, kControlLabelColumn);
    const std::string cell = name + "!" + CellAddress(row, kControlLabelColumn);
    FormOutOfPlace out;
    out.sheet = name;
    out.row = row;
    out.col = kControlLabelColumn;
    const std::string why =
        " The options' check takes the block's values only when every row holds its label; without it every "
        "option would be taken from the last run or from the defaults and written over your values.";
    if (label.empty()) {
      out.message = "The Advanced Options block of the " + name + " sheet has an empty row in row " +
                    std::to_string(row) + " (the row of ParamID " + std::to_string(option.id) + "), but " + cell +
                    " holds \"" + held + "\"." + why + " Clear " + cell +
                    " (put the text anywhere outside BB2:BD66), save the workbook, and run the command again.";
    } else {
      std::string value;
      if (option.default_value) {
        value = " and the option's value in " + name + "!" + CellAddress(row, kControlValueColumn) +
                " (its default is " + DoubleText(*option.default_value) + ")";
      }
      out.message = "The Advanced Options block of the " + name + " sheet lacks the option \"" + label +
                    "\" (ParamID " + std::to_string(option.id) + ") in its row " + std::to_string(row) + ": " + cell +
                    (held.empty() ? " is empty" : " holds \"" + held + "\"") + " where that option's label stands." +
                    why + " Type (or paste) \"" + label + "\" in " + cell + value +
                    ", save the workbook, and run the command again.";
    }
    out.message += " The workbook was left as it was.";
    return out;
  }
  return {};
}

// The refusal for the first place that moved, or for a label of the form's first group that stands
// elsewhere alone; nothing when the sheet holds none of its own places. Places of a group beyond
// `last_group` are not compared, nor those of a group none of whose marking places stands.
FormOutOfPlace CompareSheet(const SheetForm& form, const Worksheet* ws, int last_group,
                            const std::string& read = "every setting") {
  if (ws == nullptr) return {};
  const std::vector<FixedPlace>& places = form.places;
  std::vector<Found> found(places.size());
  const auto find = [&](std::size_t i) {
    const FixedPlace& p = places[i];
    found[i].home = Holds(*ws, p.row, p.col, p);
    if (!found[i].home) found[i].at = Moved(form, *ws, p);
  };
  // The marked groups first: a group whose marks stand nowhere is not looked at further.
  std::vector<bool> unmarked(form.group_alone.size(), false);
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (!places[i].marks_group || places[i].group > last_group) continue;
    unmarked[std::size_t(places[i].group)] = true;
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (!places[i].marks_group || places[i].group > last_group) continue;
    find(i);
    if (found[i].home || found[i].at) unmarked[std::size_t(places[i].group)] = false;
  }
  // The options' block whose row of ParamID 64 is gone (deleted, or put back empty) is still the
  // block the program wrote when nearly all its other labels or ParamIDs stand in their rows.
  if (form.options_group >= 0 && form.options_group <= last_group && unmarked[std::size_t(form.options_group)]) {
    int labels = 0, labels_home = 0, ids = 0, ids_home = 0;
    for (const FixedPlace& p : places) {
      if (p.group != form.options_group) continue;
      const bool home = Holds(*ws, p.row, p.col, p);
      (p.content == Content::Id ? ids : labels) += 1;
      (p.content == Content::Id ? ids_home : labels_home) += home ? 1 : 0;
    }
    if (labels_home >= labels - 5 || ids_home >= ids - 5) unmarked[std::size_t(form.options_group)] = false;
  }
  bool ours = false;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const FixedPlace& p = places[i];
    if (p.group > last_group) continue;
    if (unmarked[std::size_t(p.group)]) {
      found[i] = {};
      continue;
    }
    if (!p.marks_group) find(i);
    if ((found[i].home || found[i].at) && p.own) ours = true;
  }
  if (!ours) return {};
  // The moves: places moved as far as another of another group, or as two of a group that moves
  // alone, or as two of a group while no other group stands in place. A formula of the template, a
  // block of numbers or a text the program writes found elsewhere is moved alone: a user types none
  // of them anew.
  const auto offset = [&](std::size_t i) {
    return std::make_pair(found[i].at->row - places[i].row, found[i].at->col - places[i].col);
  };
  const auto surely_moved = [&](std::size_t i) {
    if (places[i].content == Content::Formula || places[i].content == Content::Numbers || places[i].alone) return true;
    int alike = 0;
    bool other_group = false;
    for (std::size_t j = 0; j < places.size(); ++j) {
      if (!found[j].at || offset(j) != offset(i)) continue;
      ++alike;
      other_group = other_group || places[j].group != places[i].group;
    }
    if (alike < 2) return false;
    if (other_group || form.group_alone[std::size_t(places[i].group)]) return true;
    for (std::size_t j = 0; j < places.size(); ++j)
      if (found[j].home && places[j].group != places[i].group) return false;
    return true;
  };
  // Whole rows inserted or deleted move every place from the moved one's row down (whole columns,
  // from its column right); a label, formula or ID of another column there that stands in its cell
  // says that cells of one column (or row) moved alone.
  const auto CellsMovedAlone = [&](std::size_t i) {
    const FixedPlace& p = places[i];
    const bool rows = found[i].at->row != p.row;
    for (std::size_t j = 0; j < places.size(); ++j) {
      const FixedPlace& q = places[j];
      if (!found[j].home || q.content == Content::Number || q.content == Content::Numbers ||
          q.content == Content::FirstPoint)
        continue;
      if (rows ? (q.row >= p.row && q.col != p.col) : (q.col >= p.col && q.row != p.row)) return true;
    }
    return false;
  };
  const auto refusal = [&](std::size_t i, bool surely) {
    FormOutOfPlace out;
    out.sheet = ws->name();
    const CellRef shown = surely ? *found[i].at : CellRef{places[i].row, places[i].col};
    out.row = shown.row;
    out.col = shown.col;
    out.message = places[i].group == form.options_group
                      ? OptionsMovedMessage(*ws, form, found, i)
                      : MovedMessage(*ws, places[i], *found[i].at, surely, read, surely && CellsMovedAlone(i));
    return out;
  };
  for (std::size_t i = 0; i < places.size(); ++i)
    if (found[i].at && surely_moved(i)) return refusal(i, true);
  // A label of the form's first group that stands elsewhere alone: a move or a label typed there.
  for (std::size_t i = 0; i < places.size(); ++i)
    if (found[i].at && places[i].group == 0 && places[i].content == Content::Label) return refusal(i, false);
  if (form.options_group >= 0 && form.options_group <= last_group && !unmarked[std::size_t(form.options_group)])
    return OptionRowMissing(*ws);
  return {};
}

const Worksheet* SheetOfName(const Workbook& wb, const char* name) {
  try {
    return wb.FindWorksheet(name);
  } catch (const HostError&) {
    // Two sheets of the name in a workbook only read: the command that reads one refuses the choice.
    return nullptr;
  }
}

// The older layout of PowerCurve (its "control" in row 3, as the import recognises it) has none of
// the template's rows; the import converts it.
bool OlderPowerCurveLayout(const Worksheet& ws) {
  const auto control = [&](int col) { return AsciiLower(ws.Value(3, col).AsText()).find("control") != std::string::npos; };
  const Cell* hub = ws.FindCell(2, 1);
  const bool hub_label = hub != nullptr && hub->value.IsText() && IsInputLabel(hub->value.AsText(), "Hub height [m]");
  return (control(1) || control(3)) && !hub_label;
}

FormOutOfPlace PowerCurveOutOfPlace(const Workbook& wb) {
  const Worksheet* ws = SheetOfName(wb, "PowerCurve");
  if (ws == nullptr || OlderPowerCurveLayout(*ws)) return {};
  const std::optional<RangeRef> used = ws->UsedRange();
  if (!used) return {};
  static const SheetForm form = PowerCurveForm(kCurveListCurves);
  // The curves whose columns hold anything (and one beyond, where a column inserted moves them).
  return CompareSheet(form, ws, std::min(kCurveListCurves, used->last.col / 2 + 2), "every power curve");
}

}  // namespace

FormOutOfPlace FindFormOutOfPlace(const Workbook& wb) {
  static const SheetForm input = InputForm();
  static const SheetForm belvanne = BelvanneForm();
  FormOutOfPlace found = CompareSheet(input, SheetOfName(wb, "Input"), kCurveListCurves);
  if (found.message.empty()) found = CompareSheet(belvanne, SheetOfName(wb, "Belvanne"), kCurveListCurves);
  if (found.message.empty()) found = PowerCurveOutOfPlace(wb);
  return found;
}

std::string FormOutOfPlaceMessage(const Workbook& wb) { return FindFormOutOfPlace(wb).message; }

}  // namespace velantis
