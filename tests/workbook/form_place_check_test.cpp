// The check that the forms stand where the commands read them, on the template's workbook changed
// in memory as a spreadsheet program's Insert Rows, Delete Rows or a user's typing changes it:
// each kind of fixed place tells a move, and what a user may do (or an older layout) is no move.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "workbook/form_place_check.h"
#include "workbook/template.h"

namespace velantis {
namespace {

// Rows from `row` down moved by `n` (n > 0: rows inserted above `row`; n < 0: rows row..row-n-1
// deleted), as a spreadsheet program moves the cells (formulas referring to other sheets as they are).
void MoveRows(Worksheet& ws, int row, int n) {
  std::vector<std::tuple<int, int, CellValue, std::string>> cells;
  ws.ForEachCell([&](int r, int c, const Cell& cell) {
    if (r >= row) cells.emplace_back(r, c, cell.value, cell.has_formula ? ws.Formula(r, c) : std::string());
  });
  for (const auto& [r, c, value, formula] : cells) ws.ClearCell(r, c, true, false, false);
  for (const auto& [r, c, value, formula] : cells) {
    if (n < 0 && r < row - n) continue;  // deleted
    if (formula.empty()) ws.SetValue(r + n, c, value);
    else ws.SetFormula(r + n, c, formula, value);
  }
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

}  // namespace
}  // namespace velantis
