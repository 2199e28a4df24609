// The check that the forms stand where the commands read them, on the template's workbook changed
// in memory as a spreadsheet program's Insert Rows, Delete Rows or a user's typing changes it:
// each kind of fixed place tells a move, and what a user may do (or an older layout) is no move.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "host/files/control_parameter_table.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/form_place_check.h"
#include "workbook/template.h"

namespace velantis {
namespace {

// The cells of columns first_col..last_col from `row` down moved by `n` rows and `m` columns (n > 0:
// cells inserted above `row`; n < 0: rows row..row-n-1 deleted), as a spreadsheet program moves
// them (formulas referring to other sheets as they are): Insert or Delete Cells, a cut and paste.
void MoveCells(Worksheet& ws, int row, int n, int first_col = 1, int last_col = kMaxColumns, int m = 0) {
  std::vector<std::tuple<int, int, CellValue, std::string>> cells;
  ws.ForEachCell([&](int r, int c, const Cell& cell) {
    if (r >= row && c >= first_col && c <= last_col)
      cells.emplace_back(r, c, cell.value, cell.has_formula ? ws.Formula(r, c) : std::string());
  });
  for (const auto& [r, c, value, formula] : cells) ws.ClearCell(r, c, true, false, false);
  for (const auto& [r, c, value, formula] : cells) {
    if (n < 0 && r < row - n) continue;  // deleted
    if (formula.empty()) ws.SetValue(r + n, c + m, value);
    else ws.SetFormula(r + n, c + m, formula, value);
  }
}
void MoveRows(Worksheet& ws, int row, int n) { MoveCells(ws, row, n); }

// The Advanced Options block as the program writes it on Input (BB2:BD66), one value changed.
void WriteOptionsBlock(Worksheet& ws) {
  const auto& table = ControlParameterTable();
  for (int r = 0; r < kControlParameterRows; ++r) {
    const ControlParameterRow& row = table[std::size_t(r)];
    ws.SetValue(r + 2, kControlLabelColumn, std::string(row.label));
    if (row.default_value) ws.SetValue(r + 2, kControlValueColumn, *row.default_value);
    ws.SetValue(r + 2, kControlIdColumn, double(row.id));
  }
  ws.SetValue(5, kControlValueColumn, 12.0);
}

// What a correlation run leaves on Belvanne for the direction selector (Greek results): its
// numbers in A123:A126, its list from A127 down and the bin tables from C200 down.
Worksheet& CorrelatedBelvanne(Workbook& wb) {
  Worksheet& ws = wb.GetWorksheet("Belvanne");
  for (int row = 123; row <= 126; ++row) ws.SetValue(row, 1, double(row - 120));
  ws.SetValue(127, 1, "Όλες οι διευθύνσεις μαζί");
  for (int k = 1; k <= 5; ++k) ws.SetValue(127 + k, 1, "Μόνο: " + std::to_string(k));
  ws.SetValue(200, 3, "Συσχέτιση ταυτόχρονων ταχυτήτων & τυπικών αποκλίσεων ανά Τομέα διεύθυνσης της Περιοχής Αναφοράς 1");
  for (int row = 201; row <= 250; ++row) ws.SetValue(row, 4, double(row));
  return ws;
}

TEST(FormPlaceCheck, AMoveOfAnyFixedPlaceIsToldAndWhatAUserMayDoIsNot) {
  struct Case {
    const char* what;
    std::function<void(Workbook&)> change;
    std::string said;  // "" for no refusal
  };
  const auto sheet = [](Workbook& wb, const char* name) -> Worksheet& { return wb.GetWorksheet(name); };
  const Case cases[] = {
      {"the template as it is", [](Workbook&) {}, ""},
      {"a row inserted above Input row 40 (the Advanced Options block, the curve list)",
       [&](Workbook& wb) { MoveRows(sheet(wb, "Input"), 40, 1); },
       "the entry of power curve 20 in its list of power curves (AW21:AW148, beside the Advanced Options block "
       "BB2:BC66) stands in Input!AW41, not in AW40. Rows were inserted or deleted"},
      {"Insert Cells on Input!T20, cells shifted down (the labels moved against their values)",
       [&](Workbook& wb) { MoveCells(sheet(wb, "Input"), 20, 1, 20, 20); },
       "its label \"Wind shear coefficient (power law)\" stands in Input!T23, not in T22. Cells were inserted or "
       "deleted in column T of the sheet (Insert Cells or "
       "Delete Cells, or a cut and paste), so every setting would be read from the wrong cell. Delete the inserted "
       "cells (or put back the deleted ones, or undo the change) so that the label stands in T22 again"},
      {"Input row 148 deleted", [&](Workbook& wb) { MoveRows(sheet(wb, "Input"), 148, -1); }, ""},
      {"a row inserted above Input row 148", [&](Workbook& wb) { MoveRows(sheet(wb, "Input"), 148, 1); },
       "power curve 128 in its list of power curves (AW21:AW148) stands in Input!AW149, not in AW148."},
      {"a row inserted above Input row 149 and 200", [&](Workbook& wb) {
         MoveRows(sheet(wb, "Input"), 200, 1);
         MoveRows(sheet(wb, "Input"), 149, 1);
       },
       ""},
      {"a label typed over", [&](Workbook& wb) { sheet(wb, "Input").SetValue(22, 20, "Shear exponent (my words)"); },
       ""},
      {"a label typed over, its text typed elsewhere in its column",
       [&](Workbook& wb) {
         sheet(wb, "Input").SetValue(22, 20, "Shear exponent (my words)");
         sheet(wb, "Input").SetValue(60, 20, "Wind shear coefficient (power law)");
       },
       "stands in Input!T60, not in T22. Where rows were inserted or deleted on the sheet, delete the inserted rows"},
      {"the curve list typed over with values", [&](Workbook& wb) {
         for (int row = 21; row <= 148; ++row) sheet(wb, "Input").SetValue(row, 49, "");
       },
       ""},
      {"a row inserted above PowerCurve row 3", [&](Workbook& wb) { MoveRows(sheet(wb, "PowerCurve"), 3, 1); },
       "its label \"Control\" (power curve 1) stands in PowerCurve!A5, not in A4."},
      {"a row inserted above PowerCurve row 6 (the first points)",
       [&](Workbook& wb) { MoveRows(sheet(wb, "PowerCurve"), 6, 1); },
       "the first point of power curve 1 stands in PowerCurve!A7, not in A6."},
      {"PowerCurve row 3 deleted", [&](Workbook& wb) { MoveRows(sheet(wb, "PowerCurve"), 3, -1); },
       "its label \"Control\" (power curve 1) stands in PowerCurve!A3, not in A4."},
      // The older layout keeps its "control" in row 3, the rest a row higher than the template,
      // and no "Hub height [m]"; the import converts it.
      {"the older layout of PowerCurve", [&](Workbook& wb) {
         Worksheet& ws = sheet(wb, "PowerCurve");
         MoveRows(ws, 3, -1);
         for (int c : {1, 3}) ws.SetValue(2, c, "Tower height:");
       },
       ""},
      // A curve of the user's own, typed a row lower than the template's (its first point in
      // row 7), moves nothing the commands read of the other curves.
      {"a third curve typed a row lower", [&](Workbook& wb) {
         Worksheet& ws = sheet(wb, "PowerCurve");
         ws.SetValue(1, 5, "My curve");
         ws.SetValue(3, 5, "Hub height [m]");
         ws.SetValue(5, 5, "Control");
         ws.SetValue(6, 5, "Wind speed [m/s]");
         ws.SetValue(6, 6, "Power [kW]");
         for (int i = 0; i < 5; ++i) {
           ws.SetValue(7 + i, 5, 4.0 + i);
           ws.SetValue(7 + i, 6, 100.0 * i);
         }
       },
       ""},
      {"a row inserted above Belvanne row 22", [&](Workbook& wb) { MoveRows(sheet(wb, "Belvanne"), 22, 1); },
       "the value of its drop-down \"Averaging period:\" stands in Belvanne!A101, not in A100."},
      {"the drop-downs' values cleared on Belvanne", [&](Workbook& wb) {
         for (int row : {100, 110, 119}) sheet(wb, "Belvanne").ClearCell(row, 1, true, false, false);
       },
       ""},
      {"a row inserted above the direction selector's numbers", [&](Workbook& wb) {
         Worksheet& ws = sheet(wb, "Belvanne");
         for (int row = 123; row <= 126; ++row) ws.SetValue(row, 1, double(row - 120));
         MoveRows(ws, 121, 1);
       },
       "the block of numbers the direction selector reads (A123:A126) stands in Belvanne!A124, not in A123."},
      // Below them the selector's list (A127 down) and the bin tables it copies from (C200 down).
      {"a row inserted above Belvanne row 124, inside the direction selector's numbers", [&](Workbook& wb) {
         MoveRows(CorrelatedBelvanne(wb), 124, 1);
       },
       "the first entry of the direction selector's list (A127) stands in Belvanne!A128, not in A127. Rows were "
       "inserted or deleted"},
      {"Belvanne row 125 deleted", [&](Workbook& wb) { MoveRows(CorrelatedBelvanne(wb), 125, -1); },
       "the first entry of the direction selector's list (A127) stands in Belvanne!A126, not in A127."},
      {"a row inserted above Belvanne row 130, in the selector's list", [&](Workbook& wb) {
         MoveRows(CorrelatedBelvanne(wb), 130, 1);
       },
       "the title of the bin tables that the direction selector copies (C200) stands in Belvanne!C201, not in C200."},
      {"a row inserted below the bin tables", [&](Workbook& wb) { MoveRows(CorrelatedBelvanne(wb), 260, 1); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto wb = NewProductWorkbook();
    c.change(*wb);
    const FormOutOfPlace found = FindFormOutOfPlace(*wb);
    if (c.said.empty()) {
      EXPECT_EQ(found.message, "");
    } else {
      EXPECT_NE(found.message.find(c.said), std::string::npos) << found.message;
      EXPECT_NE(found.message.find("The workbook was left as it was."), std::string::npos) << found.message;
    }
  }
}

// The Advanced Options block, once a command wrote it: its labels and ParamIDs stand in their rows.
// A move of its cells alone, or a row without its option's label, is told with the cells to put
// back; the values, and a block an older version wrote (another table), are not compared.
TEST(FormPlaceCheck, TheAdvancedOptionsBlockIsComparedByItsLabelsAndParamIds) {
  struct Case {
    const char* what;
    std::function<void(Worksheet&)> change;
    std::string said;  // "" for no refusal
  };
  constexpr int BB = kControlLabelColumn, BD = kControlIdColumn;
  const Case cases[] = {
      {"the block as written", [](Worksheet&) {}, ""},
      {"values typed, formats", [](Worksheet& ws) {
         ws.SetValue(40, BB + 1, 3.5);
         ws.SetValue(41, BB + 1, "");
       },
       ""},
      {"Insert Cells on BB40:BD40, cells shifted down", [&](Worksheet& ws) { MoveCells(ws, 40, 1, BB, BD); },
       "its label \"For 5<U<10 multiply the above ratios by:\" (the option of ParamID 32 in "
       "the Advanced Options block) stands in Input!BB41, not in BB40. Cells of the Advanced Options block (Input!"
       "BB2:BD66, its ParamIDs in the hidden column BD) were inserted, deleted or moved (Insert Cells, Delete Cells, "
       "or a cut and paste), so every option would be read from the wrong cell and the defaults written over your "
       "values. Cut the cells Input!BB41:BD67 and paste them at Input!BB40 so that the label stands in BB40 again"},
      {"Insert Cells on BB40 alone", [&](Worksheet& ws) { MoveCells(ws, 40, 1, BB, BB); },
       "Cut the cells Input!BB41:BB67 and paste them at Input!BB40 so that the label stands in BB40 again"},
      {"Delete Cells on BB10:BD10, cells shifted up", [&](Worksheet& ws) { MoveCells(ws, 10, -1, BB, BD); },
       "(the option of ParamID 8 in the Advanced Options block) stands in Input!BB10, not in BB11. Cells of the "
       "Advanced Options block"},
      {"Delete Cells on BB10:BD10, then Cut the cells ... paste them as told", [&](Worksheet& ws) {
         MoveCells(ws, 10, -1, BB, BD);
         MoveCells(ws, 10, 1, BB, BD);
       },
       "lacks the option \"Reject Gust Wind Speed data, if greater than [m/s]:\" (ParamID 7) in its row 10: Input!BB10 "
       "is empty where that option's label stands."},
      {"Delete Cells on the hidden BD27 alone (the ParamID of an empty row)",
       [&](Worksheet& ws) { MoveCells(ws, 27, -1, BD, BD); },
       "the ParamID 21 (of the option \"SPIKE DETECTION\") in the Advanced Options block stands in Input!BD27, not in "
       "BD28. Cells of the Advanced Options block (Input!BB2:BD66, its ParamIDs in the hidden column BD) were "
       "inserted, deleted or moved (Insert Cells, Delete Cells, or a cut and paste), so every option would be read "
       "from the wrong cell and the defaults written over your values. Cut the cells Input!BD27:BD65 and paste them "
       "at Input!BD28 so that the ParamID stands in BD28 again"},
      {"the block cut and pasted one column right", [&](Worksheet& ws) { MoveCells(ws, 2, 0, BB, BD, 1); },
       "stands in Input!BC2, not in BB2. Cells of the Advanced Options block"},
      {"the block cut and pasted one row down", [&](Worksheet& ws) { MoveCells(ws, 2, 1, BB, BD); },
       "Cut the cells Input!BB3:BD67 and paste them at Input!BB2"},
      {"row 50 deleted and an empty row put back", [&](Worksheet& ws) {
         for (int c = BB; c <= BD; ++c) ws.ClearCell(50, c, true, false, false);
       },
       "The Advanced Options block of the Input sheet lacks the option \"Minimum hours of data, when binning data "
       "[h]:\" (ParamID 63) in its row 50: Input!BB50 is empty where that option's label stands. The options' check "
       "takes the block's values only when every row holds its label; without it every option would be taken from "
       "the last run or from the defaults and written over your values. Type (or paste) \"Minimum hours of data, when "
       "binning data [h]:\" in Input!BB50 and the option's value in Input!BC50 (its default is 1), save the workbook, "
       "and run the command again."},
      {"the advice followed: the label typed again, without its ParamID", [&](Worksheet& ws) {
         for (int c = BB; c <= BD; ++c) ws.ClearCell(50, c, true, false, false);
         ws.SetValue(50, BB, "Minimum hours of data");
         ws.SetValue(50, BB + 1, 2.0);
       },
       ""},
      {"a label typed over", [&](Worksheet& ws) { ws.SetValue(15, BB, "Frozen cups: my words"); },
       "lacks the option \"Reject successive data with identical wind speeds and Usdv=0 (0=no, 1=yes):\" (ParamID 11) "
       "in its row 15: Input!BB15 holds \"Frozen cups: my words\""},
      {"a note typed on an empty row", [&](Worksheet& ws) { ws.SetValue(27, BB, "my note"); },
       "has an empty row in row 27 (the row of ParamID 20), but Input!BB27 holds \"my note\". The options' check"},
      {"the row of ParamID 64 (which older versions lacked) deleted and an empty row put back",
       [&](Worksheet& ws) {
         for (int c = BB; c <= BD; ++c) ws.ClearCell(14, c, true, false, false);
       },
       "lacks the option \"Detect icing conditions according Measnet: temp<2° while RelHum>80% (0=no, 1=yes):\" "
       "(ParamID 64) in its row 14: Input!BB14 is empty"},
      {"a block an older version wrote (without ParamID 64's row)", [&](Worksheet& ws) {
         for (int c = BB; c <= BD; ++c) ws.ClearCell(14, c, true, false, false);
         MoveCells(ws, 15, -1, BB, BD);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto wb = NewProductWorkbook();
    Worksheet& input = wb->GetWorksheet("Input");
    WriteOptionsBlock(input);
    c.change(input);
    const FormOutOfPlace found = FindFormOutOfPlace(*wb);
    if (c.said.empty()) {
      EXPECT_EQ(found.message, "");
    } else {
      EXPECT_NE(found.message.find(c.said), std::string::npos) << found.message;
      EXPECT_NE(found.message.find("The workbook was left as it was."), std::string::npos) << found.message;
    }
  }
}

}  // namespace
}  // namespace velantis
