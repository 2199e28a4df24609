/*
 * Imports settings from a source workbook into an open target, then checks the cells, the messages
 * and the workbooks left open. Most tests build a source in memory, save it to a temporary folder,
 * queue the expected messages on the scripted UI and import by path; one copies directly between
 * workbooks, and two drive the form. The target starts with leftover values, which show what an
 * import replaces, clears or keeps. Messages have to be queued before the call that shows them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/vb_date.h"
#include "import/settings_import.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/zip_part_edit.h"
#include "workbook/template.h"

namespace velantis {
namespace {

using testing::ScriptedUi;
using testing::TempFolder;
using testing::TextMatch;

// The fixed opening of the closing message. The report of what was imported follows it in the same
// text, so tests match it with StartsWith and read the rest through ui.shown().
const std::string kClosing =
    "Import Successful!\r\n\r\n**ATTENTION**\r\n\r\nRe-run Velantis to update the results,\r\n"
    "since ONLY the input settings were imported,\r\nNOT the results.";

// Columns by number.
constexpr int A = 1, B = 2, C = 3, E = 5, F = 6, G = 7, R = 18, S = 19, T = 20, U = 21, W = 23, X = 24,
              Y = 25, Z = 26, AB = 28, AD = 30, AE = 31, AW = 49, AZ = 52, BB = 54, BC = 55;

// Each test gets a fresh folder, UI and application, with the product workbook open as the target.
// Loops inside a test share that target, so a value from one pass remains in the next until it is
// overwritten.
class ImportTest : public ::testing::Test {
 protected:
  ImportTest() {
    Workbook& target = app.AdoptWorkbook(NewProductWorkbook(&app));
    target.set_path((folder / "target.xlsx").string());
    // Earlier content of the target that the import replaces.
    Worksheet& in = target.GetWorksheet("Input");
    // The leftovers reach past the rows the smaller sources fill. With five files in rows 3 to 7,
    // rows 8 to 10 must come out empty, not keep old8 to old10.
    for (int r = 3; r <= 10; ++r) {
      in.SetValue(r, A, "old" + std::to_string(r));
      in.SetValue(r, G, 1);
      in.SetValue(r, W, 2);
    }
    in.SetValue(11, U, 4);
    in.SetValue(11, AW, 3);
    in.SetValue(6, AW, 1);
    in.SetValue(20, AW, 1);
  }

  Workbook& Target() { return *app.FindWorkbook("target.xlsx"); }
  Worksheet& TargetInput() { return Target().GetWorksheet("Input"); }

  // A source of the current layout with five data files.
  std::unique_ptr<Workbook> CurrentSource() {
    auto wb = std::make_unique<Workbook>();
    Worksheet& in = wb->AddWorksheet("Input");
    const char* headings[] = {"Data file", "Speed", "Direction", "SDV", "Air Temperature", "Solar radiation"};
    for (int c = 0; c < 6; ++c) in.SetValue(2, c + 1, headings[c]);
    // Signal A stands in column 12 here but belongs in column 13 of the target, so the heading has
    // to decide, not the position.
    in.SetValue(2, 12, "Signal A");
    in.SetValue(2, 16, "Time");
    in.SetValue(2, W, "Wind Speed MULT");
    in.SetValue(2, X, "Speed OFFSET");
    in.SetValue(2, Y, "Direction");      // neither MULT nor OFFSET
    // The direction factor and offset stand one column to the right of their places Y and Z in the
    // target. A copy by position would bring the 7 of the plain Direction column into Y instead of
    // 1.5.
    in.SetValue(2, Z, "Dir. MULT");
    in.SetValue(2, Z + 1, "Dir OFFSET");
    for (int r = 3; r <= 7; ++r) {
      in.SetValue(r, A, "mast" + std::to_string(r) + ".txt");
      in.SetValue(r, B, "2;3");
      in.SetValue(r, C, 4);
      in.SetValue(r, E, 10 + r);
      in.SetValue(r, F, 20 + r);
      in.SetValue(r, 12, 30 + r);
      in.SetValue(r, 16, 1);
      in.SetValue(r, W, 0.98);
      in.SetValue(r, X, 0.2);
      in.SetValue(r, Y, 7);
      in.SetValue(r, Z, 1.5);
      in.SetValue(r, Z + 1, -3);
    }
    // The constants are pairs, a label in T and its value in U. Rows 11 and 6 below get a value in
    // U without a label, since S + 2 and R + 3 both come to 21.
    in.SetValue(3, T, "Title1");
    in.SetValue(3, U, "North mast");
    in.SetValue(10, T, "Calm speed");
    in.SetValue(10, U, 0.5);
    in.SetValue(25, T, "low");  // its value cell stays empty
    in.SetValue(11, S + 2, 12);
    in.SetValue(6, R + 3, 2);
    in.SetValue(1, BB, "Advanced Options");
    in.SetValue(5, BB, "Some parameter");
    in.SetValue(5, BC, 7);
    Worksheet& belvanne = wb->AddWorksheet("Belvanne");
    belvanne.SetValue(2, A, "reference.bin");
    belvanne.SetValue(14, A, 20);
    Worksheet& pc = wb->AddWorksheet("PowerCurve");
    pc.SetValue(1, 1, "Turbine X");
    pc.SetValue(4, 2, "pitch");
    pc.SetValue(6, 1, 4);
    pc.SetValue(6, 2, 30);
    return wb;
  }

  // Takes the workbook over and destroys it on return, so an import by the returned path can draw
  // on nothing but the saved file.
  std::string Save(std::unique_ptr<Workbook> wb, const std::string& name) {
    const std::string path = (folder / name).string();
    wb->SaveAs(path);
    return path;
  }

  // The order of these members matters: app is built from ui, so ui must come first, and C++
  // destroys members in reverse order, which removes the folder last.
  TempFolder folder;
  ScriptedUi ui;
  Application app{ui};
};

// Settings are located by heading or label. What the source lacks is cleared or kept depending on
// the setting: G loses its 1s as there is no Gust heading, but AW11 keeps its 3.
TEST_F(ImportTest, CurrentLayoutByKeywordsAndLabels) {
  const std::string path = Save(CurrentSource(), "source.xlsx");
  app.ActivateWorkbook(Target());
  ui.ExpectMessage("Velantis", kClosing, MsgAnswer::Ok, TextMatch::StartsWith);
  ASSERT_TRUE(ImportInputSettings(app, path, ImportChoice{}));
  Worksheet& in = TargetInput();
  for (int r = 3; r <= 7; ++r) {
    EXPECT_EQ(in.Value(r, A).AsText(), "mast" + std::to_string(r) + ".txt");
    EXPECT_EQ(in.Value(r, B).AsText(), "2;3");
    EXPECT_DOUBLE_EQ(in.Value(r, E).Number(), 10 + r);  // "Air Temperature" holds "Temp"
    EXPECT_DOUBLE_EQ(in.Value(r, F).Number(), 20 + r);
    EXPECT_TRUE(in.Value(r, G).IsEmpty());  // no "Gust" heading
    EXPECT_DOUBLE_EQ(in.Value(r, 13).Number(), 30 + r);  // Signal A -> M
    EXPECT_DOUBLE_EQ(in.Value(r, 16).Number(), 1);       // Time -> P
    EXPECT_DOUBLE_EQ(in.Value(r, W).Number(), 0.98);
    EXPECT_DOUBLE_EQ(in.Value(r, X).Number(), 0.2);
    EXPECT_DOUBLE_EQ(in.Value(r, Y).Number(), 1.5);  // "Dir. MULT", not "Direction"
    EXPECT_DOUBLE_EQ(in.Value(r, Z).Number(), -3);
  }
  for (int r = 8; r <= 10; ++r) {
    EXPECT_TRUE(in.Value(r, A).IsEmpty()) << r;
    EXPECT_TRUE(in.Value(r, W).IsEmpty()) << r;
  }
  EXPECT_EQ(in.Value(3, U).AsText(), "North mast");
  EXPECT_DOUBLE_EQ(in.Value(10, U).Number(), 0.5);
  // U25 is blank in the source and not filled by the fixture, so the 4 comes from neither of them.
  EXPECT_DOUBLE_EQ(in.Value(25, U).Number(), 4);  // label found, value blank
  EXPECT_TRUE(in.Value(26, U).IsEmpty());         // no "high" label
  EXPECT_DOUBLE_EQ(in.Value(11, U).Number(), 12);
  EXPECT_DOUBLE_EQ(in.Value(6, AW).Number(), 2);
  EXPECT_DOUBLE_EQ(in.Value(11, AW).Number(), 3);  // no "ensity" heading: kept
  EXPECT_DOUBLE_EQ(in.Value(5, BC).Number(), 7);
  EXPECT_DOUBLE_EQ(in.Value(20, AW).Number(), 1);  // the selected curve is the target's
  EXPECT_EQ(Target().GetWorksheet("Belvanne").Value(2, A).AsText(), "reference.bin");
  EXPECT_DOUBLE_EQ(Target().GetWorksheet("Belvanne").Value(14, A).Number(), 20);
  EXPECT_EQ(app.ActiveWorkbook(), &Target());
  EXPECT_EQ(app.Workbooks().size(), 1u);  // the source is closed
}

// The source is only read: beside its Input, Belvanne and PowerCurve, sheets named as other tools
// name them (a date with "/", more than 31 characters, none, another sheet's in capitals, edge
// apostrophes) are read as they are, and the settings are taken. A user's sheet whose name differs
// from the program's in letter case alone, placed before it, is not the one read.
TEST_F(ImportTest, ASourceWithSheetsNoSavedWorkbookMayNameGivesItsSettings) {
  struct Case {
    const char* name;
    const char* before;  // the sheet the user's sheet is placed before; nullptr: after the last
  };
  for (const Case& c : {Case{"Data 01/01/2021", nullptr}, Case{"Hourly export of the mast logger, 10 min", nullptr},
                        Case{"", nullptr}, Case{"BELVANNE", nullptr}, Case{"'notes'", nullptr}, Case{"input", "Input"},
                        Case{"BELVANNE", "Belvanne"}}) {
    SCOPED_TRACE(std::string(c.name) + (c.before ? std::string(" before ") + c.before : std::string()));
    auto source = CurrentSource();
    // The sheet is added under a plain name and renamed inside the saved file, so the odd name
    // reaches the import without passing through AddWorksheet or SaveAs.
    Worksheet& extra = source->AddWorksheet(
        "Extra", c.before ? SheetPosition::Before(source->GetWorksheet(c.before))
                          : SheetPosition::After(source->SheetAt(source->SheetCount())));
    // A2 and A3 are the very cells read from Belvanne and Input, so taking this sheet by mistake
    // would give other.bin or user.txt.
    extra.SetValue(2, A, "other.bin");
    extra.SetValue(3, A, "user.txt");
    const std::string path = Save(std::move(source), "source.xlsx");
    // The name goes into the XML unescaped, so a new case may hold apostrophes but no double
    // quote, ampersand or less-than sign.
    testing::ReplaceInZipPart(path, "xl/workbook.xml", "name=\"Extra\"", std::string("name=\"") + c.name + "\"");
    // Both cells are set back because the passes share the target; otherwise the results of the
    // pass before would satisfy the checks.
    TargetInput().SetValue(3, A, "old3");
    Target().GetWorksheet("Belvanne").SetValue(2, A, "old.bin");
    app.ActivateWorkbook(Target());
    ui.ExpectMessage("Velantis", kClosing, MsgAnswer::Ok, TextMatch::StartsWith);
    ASSERT_TRUE(ImportInputSettings(app, path, ImportChoice{}));
    EXPECT_EQ(TargetInput().Value(3, A).AsText(), "mast3.txt");
    EXPECT_EQ(TargetInput().Value(3, U).AsText(), "North mast");
    EXPECT_EQ(Target().GetWorksheet("Belvanne").Value(2, A).AsText(), "reference.bin");
    EXPECT_EQ(app.Workbooks().size(), 1u);  // the source is closed
  }
}

// This layout has the constants' labels in S and values in T, one column left of the current
// places. The import has to move T9 to U9, T11 to U11, AB11 to AW11, and AE3 to AE17 into the same
// rows of AZ.
TEST_F(ImportTest, OlderLayoutLabelsAirDensityAndSectorCode) {
  auto wb = std::make_unique<Workbook>();
  Worksheet& in = wb->AddWorksheet("Input");
  in.SetValue(3, A, "old.txt");
  in.SetValue(11, T, 8);  // the older layout's sector count, left of the density method in AB11
  in.SetValue(9, S, "Minutes per step");
  in.SetValue(9, T, 10);
  in.SetValue(1, AD, "Air Density");
  for (int r = 3; r <= 17; ++r) in.SetValue(r, AE, 1.2 + r / 1000.0);
  in.SetValue(11, AB, 2);
  wb->AddWorksheet("Belvanne");
  const std::string path = Save(std::move(wb), "older.xls.xlsx");
  app.ActivateWorkbook(Target());
  ui.ExpectMessage("Velantis", kClosing, MsgAnswer::Ok, TextMatch::StartsWith);
  ASSERT_TRUE(ImportInputSettings(app, path, ImportChoice{true, false, false}));
  Worksheet& t = TargetInput();
  EXPECT_DOUBLE_EQ(t.Value(9, U).Number(), 10);
  EXPECT_DOUBLE_EQ(t.Value(11, U).Number(), 8);
  EXPECT_DOUBLE_EQ(t.Value(11, AW).Number(), 2);
  EXPECT_DOUBLE_EQ(t.Value(3, AZ).Number(), 1.203);
  EXPECT_DOUBLE_EQ(t.Value(17, AZ).Number(), 1.217);
  EXPECT_DOUBLE_EQ(t.Value(6, AW).Number(), 1);  // no 1 or 2 in row 6: kept
}

TEST_F(ImportTest, SectorCountFromRowElevenOrTheOlderSelector) {
  struct Case {
    int row, col;
    CellValue value;
    CellValue expected;
  };
  // A value in row 11 of S or column 48 is taken as it is, so the text "16" stays text; one in AW
  // is ignored, as AW11 holds the density method. Otherwise the selector in row 2 counts: 1, 2 and
  // 3 give 8, 12 and 16, a 5 gives 16 too, and text gives an empty cell.
  const Case cases[] = {
      {11, S, CellValue(12), CellValue(12)},        {11, 48, CellValue("16"), CellValue("16")},
      {11, AW, CellValue(12), CellValue()},         {2, R, CellValue(2), CellValue(12)},
      {2, 68, CellValue(1), CellValue(8)},          {2, R, CellValue(3), CellValue(16)},
      {2, R, CellValue(5), CellValue(16)},          {2, R, CellValue("twelve"), CellValue()},
  };
  for (const Case& c : cases) {
    Workbook source;
    Worksheet& in = source.AddWorksheet("Input");
    in.SetValue(c.row, c.col, c.value);
    // No file or message is involved here. An expected empty cell must really be cleared, since
    // the third case follows one that left "16" in U11.
    CopyInputSettings(source, Target());
    EXPECT_EQ(TargetInput().Value(11, U), c.expected) << c.row << "," << c.col;
  }
}

TEST_F(ImportTest, SourceWithoutInputSheetChangesNothing) {
  auto wb = std::make_unique<Workbook>();
  wb->AddWorksheet("Data");
  const std::string path = Save(std::move(wb), "other.xlsx");
  app.ActivateWorkbook(Target());
  ui.ExpectMessage("Velantis",
                   "The INPUT Sheet was NOT found !\r\n\r\nMost probably, this Excel file was not created with the "
                   "Velantis !");
  // The choice is PowerCurve alone, yet a missing Input sheet still stops the import, because the
  // source is then not taken for a workbook of this program.
  EXPECT_FALSE(ImportInputSettings(app, path, ImportChoice{false, false, true}));
  EXPECT_EQ(TargetInput().Value(3, A).AsText(), "old3");
}

// A chosen Belvanne sheet that is missing is reported and passed over, and the import still
// returns true. The older curve table has no diameter row, so rows from 3 on land one lower: the
// 25 goes from row 5 to 6, the 9 from row 103 to 104.
TEST_F(ImportTest, MissingBelvanneSheetAndOlderPowerCurves) {
  auto wb = std::make_unique<Workbook>();
  wb->AddWorksheet("Input");
  Worksheet& pc = wb->AddWorksheet("PowerCurve");
  pc.SetValue(1, 1, "Old turbine");
  pc.SetValue(2, 2, 50);
  pc.SetValue(3, 1, "Control");
  pc.SetValue(5, 1, 4);
  pc.SetValue(5, 2, 25);
  pc.SetValue(103, 3, 9);
  // These numbers become words in row 4: the 1 in column 1 gives stall in B4, the 2 in column 3
  // gives pitch in D4. They do not move with the table, as C104 ends up with the 9.
  pc.SetValue(104, 1, 1);
  pc.SetValue(104, 3, 2);
  const std::string path = Save(std::move(wb), "older-curves.xlsx");
  app.ActivateWorkbook(Target());
  ui.ExpectMessage("Velantis", "The Belvanne Sheet was NOT found !");
  // The imported curve has one point: the power-curve refresh says so, and the import ends.
  ui.ExpectMessage("Velantis", "Problem with Power Curve !  (insufficient number of points)");
  ui.ExpectMessage("Velantis", kClosing, MsgAnswer::Ok, TextMatch::StartsWith);
  ASSERT_TRUE(ImportInputSettings(app, path, ImportChoice{false, true, true}));
  const Worksheet& t = Target().GetWorksheet("PowerCurve");
  EXPECT_EQ(t.Value(1, 1).AsText(), "Old turbine");
  EXPECT_DOUBLE_EQ(t.Value(2, 2).Number(), 50);
  // The inserted row gets its label in the left column of a pair and leaves the cell beside it
  // empty. Column 255 checks a pair far beyond the curves filled in here.
  EXPECT_EQ(t.Value(3, 1).AsText(), "diameter(m):");
  EXPECT_EQ(t.Value(3, 255).AsText(), "diameter(m):");
  EXPECT_TRUE(t.Value(3, 2).IsEmpty());
  EXPECT_EQ(t.Value(4, 1).AsText(), "Control");  // row 3 moved one down
  EXPECT_EQ(t.Value(4, 2).AsText(), "stall");
  EXPECT_EQ(t.Value(4, 4).AsText(), "pitch");
  EXPECT_DOUBLE_EQ(t.Value(6, 2).Number(), 25);
  EXPECT_DOUBLE_EQ(t.Value(104, 3).Number(), 9);
  EXPECT_EQ(TargetInput().Value(3, A).AsText(), "old3");  // Input not ticked
}

TEST_F(ImportTest, FormChecksThePathFirst) {
  ImportForm form(app);
  form.Load();
  EXPECT_TRUE(form.checks.input);
  EXPECT_TRUE(form.checks.belvanne);
  EXPECT_FALSE(form.checks.powerCurve);
  EXPECT_EQ(form.Label1,
            "Imports the input settings from other Velantis files\r\n(including older versions)\r\n\r\nChoose what to "
            "import:");
  struct Case {
    std::string text;
    std::string message;
  };
  // Three spaces count as no choice, not as a wrong file name, so blank text is caught before the
  // file is looked for.
  const Case cases[] = {{"   ", "You didn't select a file !"},
                        {(folder / "missing.xlsx").string(), "There is an error in the file name !"}};
  for (const Case& c : cases) {
    form.Text1 = c.text;
    ui.ExpectMessage("Velantis", c.message);
    EXPECT_FALSE(form.OKButton_Click());
    EXPECT_TRUE(form.loaded());
  }
  // Browse, then Cancel: the path typed before stays.
  form.Text1 = "/data/typed.xlsx";
  ui.ExpectFile("Select a Velantis file (Excel file)", std::nullopt);
  form.Browse_Click();
  EXPECT_EQ(form.Text1, "/data/typed.xlsx");
  ui.ExpectFile("Select a Velantis file (Excel file)", std::string("/data/chosen.xlsx"));
  form.Browse_Click();
  EXPECT_EQ(form.Text1, "/data/chosen.xlsx");
}

// The chooser lists the workbooks this program writes, in the active workbook's folder when the
// box names no file yet; a path typed in the box is where it opens.
TEST_F(ImportTest, BrowseOpensInTheWorkbooksFolderListingItsWorkbooks) {
  ImportForm form(app);
  form.Load();
  const std::filesystem::path site = folder / "site";
  // This workbook lies in another folder than the fixture's target and is not saved, as its path
  // alone is needed.
  app.AddWorkbook().set_path((site / "Mast A.xlsx").string());
  for (const std::string& typed : {std::string(), std::string("/data/typed.xlsx")}) {
    SCOPED_TRACE(typed);
    form.Text1 = typed;
    ui.ExpectFile("Select a Velantis file (Excel file)", std::nullopt);
    form.Browse_Click();
    const testing::ShownDialog& chooser = ui.shown().back();
    // Appending an empty name gives the folder path a trailing separator, so it reads as a folder
    // and not as a file called site.
    EXPECT_EQ(chooser.text, typed.empty() ? (site / "").string() : typed);
    ASSERT_FALSE(chooser.filters.empty());
    EXPECT_EQ(chooser.filters.front(), "Excel workbooks (*.xlsx *.xlsm *.xls)|*.xlsx;*.xlsm;*.xls");
    EXPECT_EQ(chooser.filters.back(), "All Files (*.*)|*.*");
  }
}

// A workbook of this program as the source: every setting its own template labels is found.
TEST_F(ImportTest, OwnWorkbookGivesEverySettingBack) {
  auto wb = NewProductWorkbook(&app);
  Worksheet& in = wb->GetWorksheet("Input");
  // Row numbers and texts for column U. Eleven are set here, while the report counts 18, because
  // constants this test does not touch are counted too.
  const char* constants[][2] = {{"3", "Mast A"}, {"4", "2021"}, {"9", "10"},  {"14", "10;40;80"},
                                {"15", "1855"},  {"19", "0.75"}, {"26", "22"}, {"29", "0.1"},
                                {"30", "50"},    {"31", "12"},  {"37", "export.txt"}};
  for (const auto& c : constants) in.SetValue(std::stoi(c[0]), U, c[1]);
  for (int r = 3; r <= 6; ++r) {
    in.SetValue(r, A, "mast" + std::to_string(r) + ".txt");
    in.SetValue(r, R, 1);  // lines to skip: R6 is the fourth file's, not the option
    // Columns 23 to 48 are the 26 calibration columns of the report. Each cell gets its own
    // number, such as 4.23 in row 3, column 23, so a swap would show.
    for (int c = W; c <= 48; ++c) in.SetValue(r, c, 1.0 + c / 100.0 + r);
  }
  in.SetValue(6, AW, 2);
  in.SetValue(11, AW, 3);
  for (int m = 1; m <= 12; ++m) in.SetValue(2 + m, AZ, 1.1 + m / 100.0);
  const std::string path = Save(std::move(wb), "own.xlsx");
  app.ActivateWorkbook(Target());
  ui.ExpectMessage("Velantis", kClosing, MsgAnswer::Ok, TextMatch::StartsWith);
  ASSERT_TRUE(ImportInputSettings(app, path, ImportChoice{true, false, false}));
  Worksheet& t = TargetInput();
  for (const auto& c : constants) EXPECT_EQ(t.Value(std::stoi(c[0]), U).AsText(), c[1]) << "U" << c[0];
  for (int r = 3; r <= 6; ++r)
    for (int c = W; c <= 48; ++c) EXPECT_DOUBLE_EQ(t.Value(r, c).Number(), 1.0 + c / 100.0 + r) << r << "," << c;
  EXPECT_TRUE(t.Value(7, A).IsEmpty());
  EXPECT_DOUBLE_EQ(t.Value(6, AW).Number(), 2);
  EXPECT_DOUBLE_EQ(t.Value(11, AW).Number(), 3);
  EXPECT_DOUBLE_EQ(t.Value(5, AZ).Number(), 1.13);
  // The closing message lists what was taken over and what was not.
  const std::string said = ui.shown().back().text;
  EXPECT_NE(said.find("Imported:\r\n- Input: 4 data files (rows 3 to 6)"), std::string::npos) << said;
  EXPECT_NE(said.find("18 of 18 analysis constants"), std::string::npos) << said;
  EXPECT_NE(said.find("26 of 26 calibration columns"), std::string::npos) << said;
  EXPECT_NE(said.find("Not imported:\r\n- Belvanne sheet: not chosen\r\n- PowerCurve sheet: not chosen"),
            std::string::npos)
      << said;
  // A label that was not found is named with its cell, as in Input!U9, so the missing prefix means
  // that no constant was missed.
  EXPECT_EQ(said.find("Input!"), std::string::npos) << said;
}

// A source and a target that count dates in different systems (one saved on a Mac counts from
// 1904): the start and end of the analysis keep their day and time, a plain number stays as it is.
TEST_F(ImportTest, DatesKeepTheirDayAcrossDateSystems) {
  // Both dates are held in the 1900 count. 1 January 2021 is 44197 there but 42735 in a 1904
  // workbook, so a bare copy between the systems would move it by 1462 days, four years and a day.
  const double start = DateSerial(2021, 1, 1);
  const double end = DateSerial(2021, 12, 31) + TimeSerial(23, 50, 0);
  struct Case {
    bool source1904, target1904;
  };
  // The pass with 1904 on both sides guards against converting when the systems already agree.
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string("source ") + (c.source1904 ? "1904" : "1900") + ", target " + (c.target1904 ? "1904" : "1900"));
    auto wb = NewProductWorkbook(&app);
    wb->date1904 = c.source1904;
    Worksheet& in = wb->GetWorksheet("Input");
    in.SetValue(6, U, wb->SerialOfDate(start));
    in.SetValue(7, U, wb->SerialOfDate(end));
    in.SetValue(10, U, 0.5);
    const std::string path = Save(std::move(wb), "dates.xlsx");
    Target().date1904 = c.target1904;
    app.ActivateWorkbook(Target());
    ui.ExpectMessage("Velantis", kClosing, MsgAnswer::Ok, TextMatch::StartsWith);
    ASSERT_TRUE(ImportInputSettings(app, path, ImportChoice{true, false, false}));
    const Worksheet& t = TargetInput();
    EXPECT_DOUBLE_EQ(Target().DateOfSerial(t.Value(6, U).Number()), start);
    EXPECT_DOUBLE_EQ(Target().DateOfSerial(t.Value(7, U).Number()), end);
    EXPECT_DOUBLE_EQ(t.Value(10, U).Number(), 0.5);
  }
}

// A source with more data files than the table holds: the rows beyond it are named, not copied.
TEST_F(ImportTest, RowsBeyondTheTablesAreReportedNotCopied) {
  auto wb = std::make_unique<Workbook>();
  Worksheet& in = wb->AddWorksheet("Input");
  // The files' table ends at row 2003 and the calibration's at row 305, so 7 file rows and 1705
  // calibration rows are left over.
  for (int r = 3; r <= 2010; ++r) in.SetValue(r, A, "f" + std::to_string(r));
  in.SetValue(2, W, "Wind Speed MULT");
  for (int r = 3; r <= 2010; ++r) in.SetValue(r, W, 1);
  const std::string path = Save(std::move(wb), "long.xlsx");
  app.ActivateWorkbook(Target());
  ui.ExpectMessage("Velantis", kClosing, MsgAnswer::Ok, TextMatch::StartsWith);
  ASSERT_TRUE(ImportInputSettings(app, path, ImportChoice{true, false, false}));
  Worksheet& t = TargetInput();
  EXPECT_EQ(t.Value(2003, A).AsText(), "f2003");
  EXPECT_TRUE(t.Value(2004, A).IsEmpty());
  EXPECT_DOUBLE_EQ(t.Value(305, W).Number(), 1);
  EXPECT_TRUE(t.Value(306, W).IsEmpty());
  const std::string said = ui.shown().back().text;
  EXPECT_NE(said.find("the data files of rows 2004 to 2010 (the table ends at row 2003)"), std::string::npos) << said;
  EXPECT_NE(said.find("the calibration of rows 306 to 2010 (the table ends at row 305)"), std::string::npos) << said;
  EXPECT_NE(said.find("Input!U9 \"Time step of the records [min]\": no such label in the source"), std::string::npos)
      << said;
}

}  // namespace
}  // namespace velantis
