/*
 * Checks how the constants of a run are read from the Input sheet into the run state, and how the
 * user is asked about output files and reference instruments. A test types cells, queues the
 * dialogs it expects with their answers, runs the reading steps through the one under test, then
 * looks at the state and the selected cell. The steps share one context and depend on the data
 * file table having been read and checked first. A step that returns false ends the run, and the
 * cell left selected shows the user where.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/text/vb_date.h"
#include "support/input_workbook_fixture.h"
#include "results/input/input_constants.h"
#include "results/input/input_data_files.h"

namespace velantis::testing {
namespace {

class RunInputConstants : public InputWorkbookTest {
 protected:
  // Runs the table steps and then the listed steps in order, ending with `last`. The comparison
  // comes after the call, so a failure of `last` itself is returned as false. A function that is
  // not in the list would run all four steps and still give true, so a new step has to be added
  // here before a test can stop at it.
  bool ReadThrough(bool (*last)(const RunContext&)) {
    if (!ReadDataFileTable(ctx()) || !CheckDataFiles(ctx())) return false;
    for (auto step : {&ReadAnalysisConstants, &ReadOutputFiles, &ReadSectorCount, &ChooseReferenceInstruments}) {
      if (!step(ctx())) return false;
      if (step == last) return true;
    }
    return true;
  }
};

// Heights out of order bring only a warning: reading goes on, and the heights keep the order in
// which they were typed, so the highest is found by comparison and not taken from the last entry.
TEST_F(RunInputConstants, ConstantsOfColumnU) {
  SetInput("U3", "  Mast A  ");
  // The step is typed in minutes: 0.5 x 60 gives the 30 seconds expected below.
  SetInput("U9", 0.5);
  // Three anemometer columns, to go with the three heights in U14.
  SetInput("B3", "3;5;7");
  SetInput("U14", "40;10;20");
  SetInput("U25", " -3 ");
  SetInput("AW6", 2.5);
  SetInput("U29", 0.1);
  ui_.ExpectMessage("Velantis - Warning",
                    "WARNING\r\n\r\nThe anemometers should be in ASCENDING order with the height");
  ASSERT_TRUE(ReadThrough(&ReadAnalysisConstants));
  EXPECT_EQ(state_.ReportTitle1, "Mast A");
  EXPECT_EQ(state_.TimeStepSeconds, 30);
  EXPECT_FLOAT_EQ(state_.CalmSpeed, 0.5f);
  EXPECT_EQ(state_.Heights[1], 40);
  EXPECT_EQ(state_.Heights[3], 20);
  EXPECT_EQ(state_.MaxHeight, 40);
  EXPECT_EQ(state_.MinHeight, 10);
  EXPECT_EQ(state_.RangeLow, -3);  // a text that reads as a number
  EXPECT_EQ(state_.OptionAW6, 2);  // 2.5 rounds to the even neighbour
  EXPECT_DOUBLE_EQ(state_.UncertaintyUmean, 0.1);
  EXPECT_DOUBLE_EQ(state_.AnalysisStart, DateSerial(2020, 1, 1));
  // The warning selects the cell of the heights, and it stays selected although the step succeeds.
  EXPECT_EQ(ActiveCell(), "Input!U14");
}

// Dates typed as text are read day first, so 05/03 is 5 March and not 3 May. A start equal to the
// end is accepted.
TEST_F(RunInputConstants, DateTextsAndEqualDatesPass) {
  SetInput("U6", "05/03/2010 14:00");
  SetInput("U7", "05/03/2010 14:00");
  ASSERT_TRUE(ReadThrough(&ReadAnalysisConstants));
  EXPECT_DOUBLE_EQ(state_.AnalysisStart, DateSerial(2010, 3, 5) + TimeSerial(14, 0, 0));
  EXPECT_EQ(state_.AnalysisEnd, state_.AnalysisStart);
}

TEST_F(RunInputConstants, OutputFileSlotAndOverwriteYes) {
  MakeDataFile("corr.txt");
  SetInput("U34", "corr.txt");
  ui_.ExpectMessage("Velantis: Overwrite file ?", "The file corr.txt exists\r\n\r\nOverwrite it ?", MsgAnswer::Yes);
  ASSERT_TRUE(ReadThrough(&ReadOutputFiles));
  EXPECT_EQ(state_.Settings[21], 1);
  EXPECT_EQ(state_.CorrelationFile, "corr.txt");
  EXPECT_EQ(ui_.messages().at(0).icon, MsgIcon::Exclamation);
  EXPECT_EQ(ui_.messages().at(0).buttons, MsgButtons::YesNo);
  // The second of the Yes and No buttons is preselected, so pressing Enter without reading keeps
  // the existing file.
  EXPECT_EQ(ui_.messages().at(0).default_button, 2);
}

TEST_F(RunInputConstants, ALinkOfAnOutputFileNameIsAnExistingFile) {
  // A link planted under the name (also one leading nowhere) would be replaced by the output:
  // the user is asked first, as for a file; No stops the run at the cell.
  const std::string folder = state_.TempDir;
  // The target does not exist, so a check that follows links would report no file here. The name
  // itself has to be looked at.
  std::filesystem::create_symlink(folder + "nowhere", folder + "corr.txt");
  std::filesystem::create_symlink(MakeDataFile("target.txt"), folder + "export.txt");
  struct Case {
    const char* cell;
    const char* name;
    const char* stop_cell;
  } cases[] = {{"U34", "corr.txt", "Input!U34"}, {"U37", "export.txt", "Input!U37"}};
  for (const Case& c : cases) {
    // Both cells are emptied first, so that the name of the previous round cannot raise a question
    // of its own.
    SetInput("U34", "");
    SetInput("U37", "");
    SetInput(c.cell, c.name);
    ui_.ExpectMessage("Velantis: Overwrite file ?", std::string("The file ") + c.name + " exists\r\n\r\nOverwrite it ?",
                      MsgAnswer::No);
    EXPECT_FALSE(ReadThrough(&ReadOutputFiles)) << c.name;
    EXPECT_EQ(ActiveCell(), c.stop_cell);
  }
}

// Only the hourly companion, named after the export with _1h.txt added, exists here. The export
// itself is new, so the single question is about the companion, and No selects the cell of the
// export name.
TEST_F(RunInputConstants, AnExistingOneHourExportIsReplacedOnlyWithConsent) {
  SetInput("U37", "export.txt");
  settings_->Write("ExportAlso1hAveData", std::int32_t{1});
  const std::string hourly = MakeDataFile("export.txt_1h.txt");
  for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    ui_.ExpectMessage("Velantis: Overwrite file ?", "The file " + hourly + " exists\r\n\r\nOverwrite it ?", answer);
    EXPECT_EQ(ReadThrough(&ReadOutputFiles), answer == MsgAnswer::Yes);
    if (answer == MsgAnswer::No) {
      EXPECT_EQ(ActiveCell(), "Input!U37");
    }
  }
  // Switched off, or hourly data: nothing is exported, nothing asked.
  for (const auto& [value, step] : {std::pair{0, 10}, std::pair{1, 60}}) {
    settings_->Write("ExportAlso1hAveData", std::int32_t{value});
    SetInput("U9", step);
    EXPECT_TRUE(ReadThrough(&ReadOutputFiles)) << value << " " << step;
  }
}

// Slot 21 tells whether a correlation file was named: 1 with a name in U34, -1 without.
TEST_F(RunInputConstants, NoCorrelationFileGivesMinusOne) {
  SetInput("U37", "new-export.txt");  // does not exist: no prompt
  ASSERT_TRUE(ReadThrough(&ReadOutputFiles));
  EXPECT_EQ(state_.Settings[21], -1);
  EXPECT_EQ(state_.ExportFile, "new-export.txt");
}

// Twelve sectors are 360 / 12 = 30 degrees wide and the first is centred on north, so it runs from
// 345 to 15 degrees. Edge 13 is the upper end of sector 12 and closes the circle at 345 again. The
// polar bins default to twice the sectors.
TEST_F(RunInputConstants, SectorCountAndTable) {
  SetInput("U11", 12);
  ASSERT_TRUE(ReadThrough(&ReadSectorCount));
  EXPECT_EQ(state_.SectorCount, 12);
  EXPECT_EQ(state_.PolarBinsDefault, 24);
  EXPECT_EQ(state_.SectorEdges[1], 345);
  EXPECT_EQ(state_.SectorEdges[2], 15);
  EXPECT_EQ(state_.SectorEdges[13], 345);
  EXPECT_EQ(state_.SectorCentres[2], 30);
  EXPECT_EQ(state_.SectorLabelsEn[2], "NNE");
  // Sector 7 is centred on 6 x 30 = 180 degrees, so this is the Greek letter for south.
  EXPECT_EQ(state_.SectorLabelsGr[7], " Ν ");
}

// An empty U11 marks the older layout, in which AW152 holds the choice. The count found is written
// back to U11 (row 11, column 21), and the old drop-down is removed because it no longer sets
// anything.
TEST_F(RunInputConstants, OlderSectorLayoutIsConverted) {
  SetInput("U11", CellValue());
  SetInput("AW2", 0);
  SetInput("AW152", 5);
  input().AddDropDown("Drop Down 4", 0, 0, 50, 15);
  ASSERT_TRUE(ReadThrough(&ReadSectorCount));
  EXPECT_EQ(state_.SectorCount, 32);
  EXPECT_EQ(input().Value(11, 21).Number(), 32);
  EXPECT_EQ(input().FindShape("Drop Down 4"), nullptr);
}

// Here the choice is in AW2. Column 49 is AW: the conversion marks AW2 to AW5 as not used, fills
// AW152 and the cells below it, and writes the resulting 12 to U11.
TEST_F(RunInputConstants, OldestSectorLayoutIsConverted) {
  SetInput("U11", 0);
  SetInput("AW2", 2);
  ASSERT_TRUE(ReadThrough(&ReadSectorCount));
  EXPECT_EQ(state_.SectorCount, 12);
  for (int row = 2; row <= 5; ++row) EXPECT_EQ(input().Value(row, 49).AsText(), "not used");
  EXPECT_EQ(input().Value(152, 49).Number(), 3);
  EXPECT_EQ(input().Value(160, 49).Number(), 64);
  EXPECT_EQ(input().Value(11, 21).Number(), 12);
}

// The answer 2.5 is rounded to the even 2, as other numbers typed by the user are. Only the wind
// speed is asked for: a quantity with one instrument takes 1.
TEST_F(RunInputConstants, ReferenceAnemometerIsAskedWithTheHeights) {
  SetInput("B3", "3;5");
  SetInput("G3", "7;8");  // two gusts copy the anemometer answer
  SetInput("J3", 9);      // one inclination sensor: its own, without a question
  SetInput("U14", "10;40");
  ui_.ExpectInput("Define Reference Instrument for Wind Speed",
                  "Which is the Reference Anemometer\r\n\r\n1:  10m\r\n2:  40m", "2.5");
  ASSERT_TRUE(ReadThrough(&ChooseReferenceInstruments));
  EXPECT_EQ(ui_.shown().at(0).input.default_text, " 2");
  EXPECT_EQ(state_.ReferenceInstrument[kWindSpeed], 2);
  EXPECT_EQ(state_.ReferenceInstrument[kGust], 2);
  EXPECT_EQ(state_.ReferenceInstrument[kFlowInclination], 1);
  EXPECT_EQ(state_.ReferenceInstrument[kWindDirection], 1);
}

// Anemometer 3 is a valid answer for the speed but cannot be copied to the inclination, which has
// only two sensors. That quantity then gets its own question, without a list of heights.
TEST_F(RunInputConstants, CopiedReferenceBeyondTheQuantitysInstrumentsIsAsked) {
  SetInput("B3", "3;5;6");
  SetInput("J3", "9;10");  // two inclination sensors, three anemometers
  SetInput("U14", "10;40;60");
  ui_.ExpectInput("Define Reference Instrument for Wind Speed", "Which is the Reference Anemometer",
                  "3", TextMatch::StartsWith);
  ui_.ExpectInput("Define Reference Instrument for Flow Inclination",
                  "Which is the Reference Anemometer\r\n\r\n(2 available instruments )", "1");
  ASSERT_TRUE(ReadThrough(&ChooseReferenceInstruments));
  EXPECT_EQ(state_.ReferenceInstrument[kFlowInclination], 1);
}

// An answer out of range (3 of 2) or not a number is reported, while a cancelled or empty one ends
// the run silently. Either way the result is false.
TEST_F(RunInputConstants, InvalidOrCancelledReferenceAnswerEndsTheRun) {
  struct Case {
    std::optional<std::string> answer;
    bool message;
  };
  for (const Case& c : {Case{"3", true}, Case{"two", true}, Case{std::nullopt, false}, Case{"", false}}) {
    // A fresh workbook for each case, so that no queued dialog or state carries over.
    InputWorkbook t;
    t.SetInput("E3", "5;6");
    t.ui_.ExpectInput("Define Reference Instrument for Temperature",
                      "Which is the Reference Thermometer\r\n\r\n(2 available instruments )", c.answer);
    if (c.message) t.ui_.ExpectMessage("Velantis", "Invalid Answer !");
    // The earlier steps must succeed, or the false expected next would not show that the question
    // caused it.
    ASSERT_TRUE(ReadDataFileTable(t.ctx()) && CheckDataFiles(t.ctx()) && ReadAnalysisConstants(t.ctx()));
    EXPECT_FALSE(ChooseReferenceInstruments(t.ctx()));
  }
}

}  // namespace
}  // namespace velantis::testing
