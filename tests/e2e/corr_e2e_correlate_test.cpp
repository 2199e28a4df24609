// `velantis correlate` and the direction selector's macro as a user runs them: a new workbook
// whose Belvanne sheet names two series files, the real engine, and the saved results.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "e2e/e2e_layout_check.h"
#include "e2e/e2e_sandbox.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::e2e {
namespace {

// Twenty days of 10-minute records in the text form of a series file.
void WriteCorrelateSeries(const std::filesystem::path& file, double gain, double turn) {
  std::ofstream out(file, std::ios::binary);
  out << "Date Time U D SD G\n";
  char line[128];
  for (int k = 0; k < 20 * 144; ++k) {
    const double speed = gain * (6 + 4 * std::sin(k / 15.0));
    std::snprintf(line, sizeof line, "%02d/01/2021 %02d:%02d %.3f %.1f %.3f %.3f\n", 1 + k / 144, (k % 144) / 6,
                  (k % 6) * 10, speed, std::fmod(k * 5.0 + turn, 360.0), 0.1 * speed, 1.4 * speed);
    out << line;
  }
}

// Opens the workbook, lets `edit` change its Belvanne sheet and saves it.
template <typename Edit>
void EditBelvanne(const std::filesystem::path& book, Edit edit) {
  testing::ScriptedUi ui;
  Application app(ui);
  Workbook& wb = app.OpenWorkbook(book.string());
  edit(wb.GetWorksheet("Belvanne"));
  wb.Save();
}

// A new workbook in the sandbox whose Belvanne names two series files written beside it (the
// target turned by `turn` degrees) and the averaging choice `averaging` (linked cell A100).
std::filesystem::path BookWithTwoSeries(const Sandbox& sandbox, double turn, int averaging) {
  EXPECT_EQ(sandbox.Velantis({"new", "book.xlsx"}).exit_code, 0);
  WriteCorrelateSeries(sandbox / "ref.txt", 1, 0);
  WriteCorrelateSeries(sandbox / "target.txt", 0.9, turn);
  const std::filesystem::path book = sandbox / "book.xlsx";
  EditBelvanne(book, [&](Worksheet& ws) {
    ws.SetValue(2, 1, (sandbox / "ref.txt").string());
    ws.SetValue(4, 1, (sandbox / "target.txt").string());
    ws.SetValue(100, 1, averaging);
  });
  return book;
}

TEST(CorrelateCommand, CorrelatesTheBelvanneSeriesAndSavesTheResults) {
  Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx"}).exit_code, 0);
  WriteCorrelateSeries(sandbox / "ref.txt", 1, 0);
  WriteCorrelateSeries(sandbox / "target.txt", 0.9, 10);
  const std::filesystem::path book = sandbox / "book.xlsx";
  EditBelvanne(book, [&](Worksheet& ws) {
    ws.SetValue(2, 1, (sandbox / "ref.txt").string());
    ws.SetValue(4, 1, "target.txt not here");
  });
  const CommandResult missing = sandbox.Velantis({"--yes", "correlate", "book.xlsx"});
  EXPECT_EQ(missing.exit_code, 1) << missing.Describe();
  EXPECT_NE((missing.out + missing.err).find("The file name given for the Uncompl. time series does not exist"),
            std::string::npos)
      << missing.Describe();

  EditBelvanne(book, [&](Worksheet& ws) {
    ws.SetValue(4, 1, (sandbox / "target.txt").string());
    ws.SetValue(100, 1, 1);  // no averaging
  });
  const CommandResult done = sandbox.Velantis({"--yes", "correlate", "book.xlsx"});
  ASSERT_EQ(done.exit_code, 0) << done.Describe();
  EXPECT_NE((done.out + done.err).find("Ready !"), std::string::npos) << done.Describe();

  testing::ScriptedUi ui;
  {
    Application app(ui);
    Worksheet& ws = app.OpenWorkbook(book.string()).GetWorksheet("Belvanne");
    EXPECT_EQ(ws.Value(3, 7), CellValue(2880));
    EXPECT_GT(ws.Value(3, 8).Number(), 0.99);
    EXPECT_NEAR(ws.Value(3, 10).Number(), 0.9, 0.02);
    EXPECT_NE(ws.FindShape("DrDnBtSelDirs"), nullptr);
    ws.SetValue(126, 1, 18);  // the last entry of 16 sectors: main direction of each site
    app.ActiveWorkbook()->Save();
  }
  const CommandResult macro = sandbox.Velantis({"macro", "SelectDirRoutine", "book.xlsx"});
  ASSERT_EQ(macro.exit_code, 0) << macro.Describe();
  Application app(ui);
  Worksheet& ws = app.OpenWorkbook(book.string()).GetWorksheet("Belvanne");
  EXPECT_FALSE(ws.Value(199, 3).AsText().empty());
  EXPECT_EQ(ws.Value(6, 10), ws.Value(199, 3));
}

// A front end that has not saved a pick hands it to the drop-down's routine (`--pick CELL TEXT`):
// an entry of the list becomes the choice in the saved file; anything else stops the command
// naming the cell, and the file stays as it was.
TEST(CorrelateCommand, APickGivenToTheRoutineIsCheckedAgainstItsList) {
  Sandbox sandbox;
  const std::filesystem::path book = BookWithTwoSeries(sandbox, 10, 1);
  ASSERT_EQ(sandbox.Velantis({"--yes", "correlate", "book.xlsx"}).exit_code, 0);
  struct Case {
    const char* routine;
    const char* cell;
    const char* text;
    const char* refusal;  // empty: the text is an entry and becomes the choice
    const char* sheet;    // the choice: the linked cell's position and the text the list's cell shows
    int linked_row, linked_col, position, shown_row, shown_col;
  };
  const Case cases[] = {
      {"SelectDirRoutine", "Belvanne!H7", "Only: NNE", "", "Belvanne", 126, 1, 3, 7, 8},
      {"SelectDirRoutine", "Belvanne!A126", "Only: ENE", "", "Belvanne", 126, 1, 5, 7, 8},
      {"PowerCurveCopyRoutine", "Input!AZ20", "Generic 600kW stall", "", "Input", 20, 49, 2, 20, 52},
      {"SelectDirRoutine", "Belvanne!H7", "Only: XYZ",
       "The cell Belvanne!H7 holds \"Only: XYZ\", which is not one of the entries of its drop-down list.\r\n"
       "It takes \"All directions included\", \"Only:  N \", \"Only: NNE\"",
       "", 0, 0, 0, 0, 0},
      {"PowerCurveCopyRoutine", "Input!AZ20", "No such curve",
       "The cell Input!AZ20 holds \"No such curve\", which is not one of the entries of its drop-down list.",
       "", 0, 0, 0, 0, 0},
      {"SelectDirRoutine", "Belvanne!H8", "Only: NNE",
       "The cell Belvanne!H8 shows no drop-down list of the workbook", "", 0, 0, 0, 0, 0},
      {"SelectDirRoutine", "Nowhere!H7", "Only: NNE", "The workbook has no sheet \"Nowhere\"", "", 0, 0, 0, 0, 0},
      {"SelectDirRoutine", "H7", "Only: NNE", "\"H7\" names no cell of a sheet", "", 0, 0, 0, 0, 0},
      // A pick runs the routine of its own drop-down only.
      {"SelectDirRoutine", "Input!AZ20", "Generic 600kW stall",
       "The cell Input!AZ20 is not the cell of the routine SelectDirRoutine (its drop-down is on Belvanne!H7): the "
       "picked entry \"Generic 600kW stall\" cannot be taken there.",
       "", 0, 0, 0, 0, 0},
      {"PowerCurveCopyRoutine", "Belvanne!H7", "Only: NNE",
       "The cell Belvanne!H7 is not the cell of the routine PowerCurveCopyRoutine (its drop-down is on Input!AZ20)", "",
       0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " --pick " + c.cell + " \"" + c.text + "\"");
    const std::string bytes = testing::TempFolder::ReadFile(book);
    const CommandResult r = sandbox.Velantis({"--batch", "macro", c.routine, "--pick", c.cell, c.text, "book.xlsx"});
    if (*c.refusal != '\0') {
      EXPECT_EQ(r.exit_code, 1) << r.Describe();
      EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.Describe();
      EXPECT_EQ(testing::TempFolder::ReadFile(book), bytes) << "the file was changed";
      continue;
    }
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    testing::ScriptedUi ui;
    Application app(ui);
    Worksheet& ws = app.OpenWorkbook(book.string()).GetWorksheet(c.sheet);
    EXPECT_EQ(ws.Value(c.linked_row, c.linked_col), CellValue(c.position));
    const SavedXlsx parts(book);
    EXPECT_EQ(parts.Sheet(c.sheet)->shown.at({c.shown_row - 1, c.shown_col - 1}), c.text);
  }
}

TEST(CorrelateCommand, AveragedRunCountsTheHourlyBlocks) {
  Sandbox sandbox;
  const std::filesystem::path book = BookWithTwoSeries(sandbox, 10, 2);  // 1-hour averages
  const CommandResult done = sandbox.Velantis({"--yes", "correlate", "book.xlsx"});
  ASSERT_EQ(done.exit_code, 0) << done.Describe();
  testing::ScriptedUi ui;
  Application app(ui);
  Worksheet& ws = app.OpenWorkbook(book.string()).GetWorksheet("Belvanne");
  // Twenty days of ten-minute records: 2,880 lines, 480 hourly blocks in each series.
  EXPECT_EQ(ws.Value(1, 3).AsText(), "Number of 1-hour averaged data");
  EXPECT_EQ(ws.Value(2, 3), CellValue(480));
  EXPECT_EQ(ws.Value(4, 3), CellValue(480));
  EXPECT_EQ(ws.Value(3, 7), CellValue(480));  // the concurrent hourly pairs
}

TEST(CorrelateCommand, ARerunWithFewerSectorsLeavesNothingOfTheLongerSelectorList) {
  Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx"}).exit_code, 0);
  WriteCorrelateSeries(sandbox / "ref.txt", 1, 0);
  WriteCorrelateSeries(sandbox / "target.txt", 0.9, 10);
  const std::filesystem::path book = sandbox / "book.xlsx";
  for (int choice : {6, 2}) {  // 64 sectors, then 8
    EditBelvanne(book, [&](Worksheet& ws) {
      ws.SetValue(2, 1, (sandbox / "ref.txt").string());
      ws.SetValue(4, 1, (sandbox / "target.txt").string());
      ws.SetValue(100, 1, 1);
      ws.SetValue(110, 1, choice);
    });
    const CommandResult r = sandbox.Velantis({"--yes", "correlate", "book.xlsx"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
  }
  testing::ScriptedUi ui;
  Application app(ui);
  Worksheet& ws = app.OpenWorkbook(book.string()).GetWorksheet("Belvanne");
  // 8 sectors: entries A127 to A136, the selection cell A137; the 64-sector list reached A193.
  EXPECT_EQ(ws.Formula(137, 1), "=INDEX(A127:A136,A126)");
  for (int row = 138; row <= 193; ++row) EXPECT_TRUE(ws.Value(row, 1).IsEmpty()) << "A" << row;
}

// With 64 sectors the per-direction table runs to row 118 and the turbulence-ratio picture
// follows it: the two charts stand below both, overlap nothing, and chart 1 shows its sector
// names at the foot of the plot (not on its zero line, which the differences may go below).
TEST(CorrelateCommand, SixtyFourSectorsKeepTheChartsBelowTheTable) {
  Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx"}).exit_code, 0);
  WriteCorrelateSeries(sandbox / "ref.txt", 1, 0);
  WriteCorrelateSeries(sandbox / "target.txt", 0.9, 350);
  const std::filesystem::path book = sandbox / "book.xlsx";
  EditBelvanne(book, [&](Worksheet& ws) {
    ws.SetValue(2, 1, (sandbox / "ref.txt").string());
    ws.SetValue(4, 1, (sandbox / "target.txt").string());
    ws.SetValue(100, 1, 1);
    ws.SetValue(110, 1, 6);
  });
  const CommandResult r = sandbox.Velantis({"--yes", "correlate", "book.xlsx"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  const SavedXlsx saved(book);
  std::vector<std::string> faults = ObjectsOverFilledCells(saved, {"Belvanne"});
  for (const std::string& f : OverlappingObjects(saved))
    if (f.find("Belvanne") != std::string::npos) faults.push_back(f);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  int charts = 0;
  for (const DrawingObject& o : saved.objects()) {
    if (o.sheet != "Belvanne" || !o.is_chart) continue;
    ++charts;
    EXPECT_GE(o.from_row + 1, 120) << o.Describe();  // below the table and its note (row 119)
    if (o.name == "Chart 1") {
      const std::string xml = saved.Part(o.chart_part);
      const auto cat = xml.find("<c:catAx>");
      ASSERT_NE(cat, std::string::npos);
      const std::string axis = xml.substr(cat, xml.find("</c:catAx>", cat) - cat);
      EXPECT_NE(axis.find("<c:tickLblPos val=\"low\"/>"), std::string::npos) << axis;
    }
  }
  EXPECT_EQ(charts, 2);
}

}  // namespace
}  // namespace velantis::e2e
