// Every stop point of the Run's input steps against a small workbook: the message, its title and
// the cell made active afterwards.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/input_workbook_fixture.h"
#include "run/run_analysis.h"

namespace velantis::testing {
namespace {

// Appended to the messages about gains and offsets, whose table is separate from the column
// numbers.
constexpr const char* kHint = "\n\n(Check the active cell of the Corr.Coefficients Table)";

// Declared ahead because the two types refer to each other: StopCase::change takes the workbook,
// and the workbook's Check takes a StopCase.
class StopCaseWorkbook;

// One way to spoil a workbook that would otherwise pass, and the stop that must follow. A case
// should break a single rule, because only one message is expected and an earlier check would hide
// the one meant.
struct StopCase {
  // Label shown with a failure, as the cases share one test and could not be told apart by its
  // name.
  const char* what;
  // Runs once on a fresh workbook, before the inputs are read.
  std::function<void(StopCaseWorkbook&)> change;
  std::string title;
  // Compared in full. Left empty where only the start of the message can be checked; the test at
  // the end branches on that.
  std::string text;
  // Sheet and cell, as in Input!B3. It need not be the cell that was changed: clearing the time
  // column P3 selects Input!A1, and a second SDV in D3 selects B3, the wind speeds it is counted
  // against.
  std::string active_cell;
};

// Adds the check itself to the shared small workbook and opens up the parts the case table needs,
// since its lambdas are not members of the class.
class StopCaseWorkbook : public InputWorkbook {
 public:
  // For cases whose message is known in full. The change comes first, then the expected message is
  // registered, because the box appears while ReadAndCheckInputs is running.
  void Check(const StopCase& c) {
    SCOPED_TRACE(c.what);
    c.change(*this);
    ui_.ExpectMessage(c.title, c.text);
    // A stop is reported to the caller by false, so the message alone is not enough to pass.
    EXPECT_FALSE(ReadAndCheckInputs(ctx()));
    // Fails if the expected box never came up, which the return value would not show.
    ui_.VerifyAllShown();
    EXPECT_EQ(ActiveCell(), c.active_cell);
  }
  // Public forwarders for the case table.
  void In(const std::string& a, const CellValue& v) { SetInput(a, v); }
  // Row and column count from 1, so (2, 2) is B2 of PowerCurve. The speeds stand in column 1 from
  // row 6 down.
  void Curve(int row, int col, const CellValue& v) { curves().SetValue(row, col, v); }
  // Lets a case set the advanced options in Settings, which must be done before the inputs are
  // read.
  RunState& State() { return state_; }
  std::string File(const std::string& name) { return MakeDataFile(name); }
  std::string Folder() const { return folder_.path().string(); }
};

// One entry more than the 12 instruments a quantity may have; it serves for column numbers and for
// gains.
std::string Thirteen() { return "1;2;3;4;5;6;7;8;9;10;11;12;13"; }

// The table is built at the first call and then kept, so the returned reference stays valid for
// the whole program. The cases follow the order of the checks only loosely, and none depends on
// another. To add one, change as few cells as possible and give the exact message, the title and
// the cell that ends up active.
const std::vector<StopCase>& Cases() {
  static const std::vector<StopCase> cases = {
      {"missing data file", [](StopCaseWorkbook& t) { t.In("A3", "/no/such/folder/m.txt"); }, "Velantis",
       "The file /no/such/folder/m.txt does NOT exist", "Input!A3"},
      {"data file is a folder", [](StopCaseWorkbook& t) { t.In("A3", "/tmp"); }, "Velantis",
       "The file /tmp is a folder, not a file", "Input!A3"},
      {"data file is a pipe", [](StopCaseWorkbook& t) { t.In("A3", "/dev/null"); }, "Velantis",
       "The file /dev/null is not an ordinary file (a pipe, device or socket)", "Input!A3"},
      {"end date beyond the engine's years", [](StopCaseWorkbook& t) { t.In("U7", "31/12/9999"); }, "Velantis",
       "The specified date to end the analysis is NOT correct: the engine reads dates from 1970 to 2067",
       "Input!U7"},
      {"data file name with a double quote",
       [](StopCaseWorkbook& t) { t.In("A3", t.File("odd\"name.txt")); }, "Velantis", "", "Input!A3"},
      {"more than 12 columns", [](StopCaseWorkbook& t) { t.In("B3", Thirteen()); }, "Velantis",
       "Too many Column Numbers !!", "Input!B3"},
      {"column 0", [](StopCaseWorkbook& t) { t.In("B3", 0); }, "Velantis", "Invalid Column Number !!", "Input!B3"},
      {"negative column", [](StopCaseWorkbook& t) { t.In("C3", -1); }, "Velantis", "Invalid Column Number !!", "Input!C3"},
      {"trailing semicolon", [](StopCaseWorkbook& t) { t.In("B3", "3;4;"); }, "Velantis",
       "Invalid Column Number: semicolon (;) at the end? ", "Input!B3"},
      {"leading semicolon", [](StopCaseWorkbook& t) { t.In("B3", ";3"); }, "Velantis",
       "Invalid Column Number: semicolon (;) at the end? ", "Input!B3"},
      {"a letter alone", [](StopCaseWorkbook& t) { t.In("B3", "u"); }, "Velantis",
       "Invalid Column Number: irrelevant characters!!", "Input!B3"},
      {"suffix on temperature", [](StopCaseWorkbook& t) { t.In("E3", "5x"); }, "Velantis",
       "Invalid Column Number: irrelevant characters!!", "Input!E3"},
      {"suffixed column 0", [](StopCaseWorkbook& t) { t.In("B3", "0u"); }, "Velantis", "Invalid Column Number !!",
       "Input!B3"},
      {"more than 12 gains", [](StopCaseWorkbook& t) { t.In("W3", Thirteen()); }, "Velantis",
       std::string("Too many Column Numbers !!") + kHint, "Input!W3"},
      {"gain with a comma", [](StopCaseWorkbook& t) { t.In("W3", "1,02"); }, "Velantis",
       std::string("Wrong decimal separator !!") + kHint, "Input!W3"},
      {"offset not a number", [](StopCaseWorkbook& t) { t.In("Z3", "0.5;x"); }, "Velantis",
       std::string("Invalid Corr. Coefficient !!") + kHint, "Input!Z3"},
      {"no time column", [](StopCaseWorkbook& t) { t.In("P3", CellValue()); }, "Velantis", "Check Time Column", "Input!A1"},
      {"no date column", [](StopCaseWorkbook& t) { t.In("Q3", CellValue()); }, "Velantis", "Check Date Column", "Input!A1"},
      {"no direction", [](StopCaseWorkbook& t) { t.In("C3", CellValue()); }, "Velantis",
       "At least 4 columns need to be specified (U,Dir,Time,Date)", "Input!A1"},
      {"U without V", [](StopCaseWorkbook& t) { t.In("B3", "3u"); }, "Velantis",
       "Both wind speed AND direction must be declared as U and V respectively !!", "Input!B3"},
      {"two SDVs for one speed", [](StopCaseWorkbook& t) { t.In("D3", "5;6"); }, "Velantis",
       "You cannot have 1 wind speeds and 2 SDVs !!", "Input!B3"},
      {"two gusts for one speed", [](StopCaseWorkbook& t) { t.In("G3", "5;6"); }, "Velantis",
       "You cannot have 1 wind speeds and 2 Gusts !!", "Input!B3"},
      {"control signal B as Umin",
       [](StopCaseWorkbook& t) {
         // Option 324 makes the columns in N3 count as Umin, which must then be as many as the
         // wind speeds.
         t.State().Settings[324] = 1;
         // Two speeds against the single Umin column 9 give the mismatch. Directions, gusts and
         // heights are doubled too, so that no other count differs from the two speeds.
         t.In("B3", "3;5");
         t.In("C3", "4;6");
         t.In("G3", "7;8");
         t.In("N3", 9);
         t.In("U14", "10;40");
       },
       "Velantis",
       "You have set in Advanced Options that Control Signal B holds Umin values.\r\n\r\n"
       "You cannot have 2 Average wind speeds and  1 Minimums !!",
       "Input!B3"},
      {"control signal A as DIRsdv",
       [](StopCaseWorkbook& t) {
         // Option 323 does the same for N3's neighbour M3: its columns count as DIRsdv and are
         // compared with the wind directions. Two columns against the one vane of the workbook
         // cause the stop.
         t.State().Settings[323] = 1;
         t.In("M3", "9;10");
       },
       "Velantis",
       "You have set in Advanced Options that Control Signal A holds DIRsdv values.\r\n\r\n"
       "You cannot have 1 wind directions and  2 SDVs !!",
       "Input!C3"},
      {"gains and columns differ", [](StopCaseWorkbook& t) { t.In("W3", "1;1.1"); }, "Velantis",
       "Wind Speed: Check the number of Instruments and the corresponding number of Corr. coefficients.",
       "Input!B3"},
      {"DIRsdv with its own gain",
       [](StopCaseWorkbook& t) {
         t.State().Settings[323] = 1;
         // A single DIRsdv column agrees with the single vane, so the count check passes and the
         // gain in AO3 is what stops the run.
         t.In("M3", 9);
         t.In("AO3", 1.1);
       },
       "Velantis",
       "You have set in Advanced Options that Control Signal A holds DIRsdv values.\r\n\r\n"
       "You cannot set separate corr.coefficients for the DIRsdv.\r\n\r\n"
       "Velantis will use those of the wind direction automatically.",
       "Input!M3"},
      {"Umin with its own offset",
       [](StopCaseWorkbook& t) {
         t.State().Settings[324] = 1;
         // Again the counts agree, one Umin for one speed, which leaves the offset in AR3 as the
         // only cause.
         t.In("N3", 9);
         t.In("AR3", 0.2);
       },
       "Velantis",
       "You have set in Advanced Options that Control Signal B holds Umin values.\r\n\r\n"
       "You cannot set separate corr.coefficients for the Umin.\r\n\r\n"
       "Velantis will use those of the wind speed automatically.",
       "Input!N3"},
      {"start date a plain number", [](StopCaseWorkbook& t) {
         // 43831 is the serial number of 1 January 2020, so the value itself would do as a start
         // date. What turns it into a plain number is the General format set on U6, which is row
         // 6, column 21.
         t.In("U6", 43831);
         t.input().Cells(6, 21).SetNumberFormat("General");
       }, "Velantis",
       "The specified date to begin the analysis is NOT correct", "Input!U6"},
      {"end date not a date", [](StopCaseWorkbook& t) { t.In("U7", "soon"); }, "Velantis",
       "The specified date to end the analysis is NOT correct", "Input!U7"},
      {"end before start", [](StopCaseWorkbook& t) { t.In("U7", "31/12/2019"); }, "Velantis", "Start date > End date !",
       "Input!U7"},
      {"time step empty", [](StopCaseWorkbook& t) { t.In("U9", CellValue()); }, "Velantis",
       "The Time Step (in minutes) must be a number greater than 0 !!\r\n\r\nThe cell U9 is empty !!", "Input!U9"},
      {"time step not a number", [](StopCaseWorkbook& t) { t.In("U9", "ten"); }, "Velantis",
       "The Time Step (in minutes) must be a number greater than 0 !!\r\n\r\nThe value in U9 is not a number !!",
       "Input!U9"},
      {"time step 0", [](StopCaseWorkbook& t) { t.In("U9", 0); }, "Velantis",
       "The Time Step (in minutes) must be a number greater than 0 !!", "Input!U9"},
      {"two heights for one anemometer", [](StopCaseWorkbook& t) { t.In("U14", "10;40"); }, "Velantis",
       "You must set as many Height levels as the Number of the Anemometers", "Input!U14"},
      {"trailing separator in heights",
       [](StopCaseWorkbook& t) {
         // With two anemometers the heights 10;30 would be right; only the semicolon at the end
         // makes the number of levels wrong.
         t.In("B3", "3;5");
         t.In("U14", "10;30;");
       },
       "Velantis", "You must set as many Height levels as the Number of the Anemometers", "Input!U14"},
      {"height with a comma", [](StopCaseWorkbook& t) { t.In("U14", "40,5"); }, "Velantis", "Wrong decimal separator !!",
       "Input!U14"},
      // Values that are no number the run can use stop it at their cell (they were read as 0).
      {"calm speed inf", [](StopCaseWorkbook& t) { t.In("U10", "inf"); }, "Velantis",
       "The value in U10 is not a number !!", "Input!U10"},
      {"elevation 1e309", [](StopCaseWorkbook& t) { t.In("U15", "1e309"); }, "Velantis",
       "The value in U15 is not a number !!", "Input!U15"},
      {"elevation 1e300", [](StopCaseWorkbook& t) { t.In("U15", 1e300); }, "Velantis",
       "The site elevation (U15) must be between -500 and 9000 m !!", "Input!U15"},
      {"elevation -1000", [](StopCaseWorkbook& t) { t.In("U15", -1000); }, "Velantis",
       "The site elevation (U15) must be between -500 and 9000 m !!", "Input!U15"},
      {"TI speed a formula without its value",
       [](StopCaseWorkbook& t) { t.input().SetFormula(18, 21, "=U10*30"); }, "Velantis",
       "The formula in U18 has no value: open the workbook in a spreadsheet program and save it !!", "Input!U18"},
      {"shear coefficient nan", [](StopCaseWorkbook& t) { t.In("U22", "nan"); }, "Velantis",
       "The value in U22 is not a number !!", "Input!U22"},
      {"range low a word", [](StopCaseWorkbook& t) { t.In("U25", "x"); }, "Velantis",
       "The value in U25 is not a number !!", "Input!U25"},
      {"range high with a Unicode minus", [](StopCaseWorkbook& t) { t.In("U26", "\u22125"); }, "Velantis",
       "The value in U26 is not a number !!", "Input!U26"},
      {"uncertainty an error value", [](StopCaseWorkbook& t) { t.In("U29", CellError::Value); }, "Velantis",
       "The value in U29 is the error #VALUE!, not a number !!", "Input!U29"},
      {"logger bits beyond a single", [](StopCaseWorkbook& t) { t.In("U31", 1e39); }, "Velantis",
       "The value in U31 is too large !!", "Input!U31"},
      {"option AW6 inf", [](StopCaseWorkbook& t) { t.In("AW6", "-inf"); }, "Velantis",
       "The value in AW6 is not a number !!", "Input!AW6"},
      {"height with a Unicode minus", [](StopCaseWorkbook& t) { t.In("U14", "\u221210"); }, "Velantis",
       "The height \u221210 in U14 is not a number !!", "Input!U14"},
      {"height inf", [](StopCaseWorkbook& t) { t.In("U14", "inf"); }, "Velantis",
       "The height inf in U14 is not a number !!", "Input!U14"},
      {"sector count a word", [](StopCaseWorkbook& t) { t.In("U11", "twelve"); }, "Velantis",
       "The number of direction sectors must be between 1 and 64 !!\r\n\r\nThe value in U11 is not a number !!",
       "Input!U11"},
      {"air-density method a word", [](StopCaseWorkbook& t) { t.In("AW11", "site"); }, "Velantis",
       "The value in AW11 is not a number !!", "Input!AW11"},
      {"missing folder of the correlation file", [](StopCaseWorkbook& t) { t.In("U34", "/no/such/dir/corr.txt"); },
       "Velantis: Invalid Path given", "The path /no/such/dir does not exist", "Input!U34"},
      {"export file exists, not overwritten",
       [](StopCaseWorkbook& t) {
         // The file has to exist before the inputs are read, or there would be no question about
         // overwriting. Check passes no answer for the box, so the scripted default reply must
         // count as a refusal.
         t.File("export.txt");
         t.In("U37", "export.txt");
       },
       "Velantis: Overwrite file ?", "The file export.txt exists\r\n\r\nOverwrite it ?", "Input!U37"},
      {"output file name with a line break", [](StopCaseWorkbook& t) { t.In("U34", "a\nb.txt"); }, "Velantis", "",
       "Input!U34"},
      {"65 sectors", [](StopCaseWorkbook& t) { t.In("U11", 65); }, "Velantis",
       "The number of direction sectors must be between 1 and 64 !!", "Input!U11"},
      {"negative sectors", [](StopCaseWorkbook& t) { t.In("U11", -4); }, "Velantis",
       "The number of direction sectors must be between 1 and 64 !!", "Input!U11"},
      {"curve number 0", [](StopCaseWorkbook& t) { t.In("AW20", 0); }, "Velantis",
       "The selected Power Curve (Input cell AW20) must be a number from 1 to 128 !", "Input!AW20"},
      {"curve number 129", [](StopCaseWorkbook& t) { t.In("AW20", 129); }, "Velantis",
       "The selected Power Curve (Input cell AW20) must be a number from 1 to 128 !", "Input!AW20"},
      {"tower height 0", [](StopCaseWorkbook& t) { t.Curve(2, 2, 0); }, "Velantis",
       "Tower height is beyond the set limits. Value=0", "PowerCurve!B2"},
      {"tower height 300.5", [](StopCaseWorkbook& t) { t.Curve(2, 2, 300.5); }, "Velantis",
       "Tower height is beyond the set limits. Value=300.5", "PowerCurve!B2"},
      {"three points", [](StopCaseWorkbook& t) { t.Curve(9, 1, CellValue()); }, "Velantis",
       "Problem with Power Curve !  (insufficient number of points)", "Input!A1"},
      {"equal speeds", [](StopCaseWorkbook& t) { t.Curve(8, 1, 4); }, "Velantis",
       "Problem with Power Curve !  (Velocities not in ascending order)", "PowerCurve!A7"},
      {"more than 100 points",
       [](StopCaseWorkbook& t) {
         // Rows 6 to 106 make 101 points, one over the limit, and A106 is the cell of the last
         // one. Using the row number as the speed keeps the speeds ascending, so the order check
         // does not get in first.
         for (int row = 6; row <= 106; ++row) t.Curve(row, 1, row);
       },
       "Velantis", "Problem with Power Curve Test 2MW !  (more than 100 points)", "PowerCurve!A106"},
      {"unknown control", [](StopCaseWorkbook& t) { t.Curve(4, 2, "variable"); }, "Velantis",
       "Unexpected type of W.T. control.\r\n\r\nTwo types are expected: STALL or PITCH\r\n\r\n"
       "It will be used to apply the correction of the Power Curve due to air-density",
       "PowerCurve!B4"},
      {"gamma rate 25",
       [](StopCaseWorkbook& t) {
         // Method 2 is the one that uses the gamma rate in AZ16 and the mean temperature in AZ17.
         t.In("AW11", 2);
         t.In("AZ16", 25);
         // 15 is an acceptable temperature, which leaves the gamma rate of 25 as the only value
         // out of limits.
         t.In("AZ17", 15);
       },
       "Velantis", "The Gamma Rate (\u0393) is beyond the (normal) limits !", "Input!AZ16"},
      {"mean temperature 61",
       [](StopCaseWorkbook& t) {
         t.In("AW11", 2);
         // The reverse of the case above: 6.5 is within the limits, so the stop moves on to the
         // temperature in AZ17.
         t.In("AZ16", 6.5);
         t.In("AZ17", 61);
       },
       "Velantis", "The temperature (\u0398mean) is beyond the (normal) limits !", "Input!AZ17"},
      {"March density 0.5",
       [](StopCaseWorkbook& t) {
         // Method 3 reads one air density for each month.
         t.In("AW11", 3);
         // Month m is in row 2 + m, so January is AZ3, December AZ14 and March AZ5, the cell that
         // must be selected. The other months get 1.2, which passes.
         for (int m = 1; m <= 12; ++m) t.In("AZ" + std::to_string(2 + m), m == 3 ? 0.5 : 1.2);
       },
       "Velantis", "The Air Density value is beyond the (normal) limits !", "Input!AZ5"},
  };
  return cases;
}

// Runs the whole table in one test. The checks on each case are EXPECTs, so a failing case is
// reported and the following ones still run.
TEST(RunInputStopPoints, EachStopShowsItsMessageAndSelectsItsCell) {
  // Each case on a fresh workbook.
  for (std::size_t i = 0; i < Cases().size(); ++i) {
    // Built inside the loop because no case undoes its change: a broken cell left behind would
    // stop the next case with the wrong message.
    StopCaseWorkbook fresh;
    StopCase c = Cases()[i];
    // Applies to the data file name with a double quote and the output name with a line break.
    if (c.text.empty()) {
      // Messages that name a path: checked by their start.
      SCOPED_TRACE(c.what);
      // Goes through the same steps as Check, in the same order, but matches the message by its
      // start only. A change to Check has to be made here as well.
      c.change(fresh);
      fresh.ui_.ExpectMessage(c.title, "The file name ", MsgAnswer::Ok, TextMatch::StartsWith);
      EXPECT_FALSE(ReadAndCheckInputs(fresh.ctx()));
      fresh.ui_.VerifyAllShown();
      EXPECT_EQ(fresh.ActiveCell(), c.active_cell);
      // Falling through to Check would apply the change a second time and compare the full message
      // with an empty text.
      continue;
    }
    fresh.Check(c);
  }
}

}  // namespace
}  // namespace velantis::testing
