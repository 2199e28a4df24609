/*
 * Checks how the rows of the data file table become the run's numbered list of files, each with
 * its columns, gains and offsets. ReadDataFileTable expands patterns and finds folders, asking the
 * user when a name has none, and CheckDataFiles then works on the list it left in the state. One
 * row can give many files, so file numbers and sheet rows drift apart, and several tests guard
 * that mapping. Files and levels are counted from 1 in the state's accessors, while DataFileNames
 * starts at 0.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/input_workbook_fixture.h"
#include "results/input/input_data_files.h"

namespace velantis::testing {
namespace {

class RunInputDataFiles : public InputWorkbookTest {
 protected:
  // The check is skipped when the reading fails, because it works on the list that reading
  // produces. Tests of a failure in the first step call that step alone.
  bool ReadAndCheck() { return ReadDataFileTable(ctx()) && CheckDataFiles(ctx()); }
};

// The files are written out of order, so the sorted result cannot come from the order of creation.
// "ab.txt" sorts after "a.txt" because the dot comes before the letter b, and ? stands for exactly
// one character, which leaves "ab.txt" out. A directory with a matching name and a hidden file are
// passed over, and a folder that does not exist gives an empty list instead of an error.
TEST_F(RunInputDataFiles, WildcardMatchesOrdinaryVisibleFilesInNameOrder) {
  std::filesystem::create_directories(folder_ / "data" / "sub.txt");
  for (const char* name : {"c.txt", "a.txt", "b.txt", ".hidden.txt", "a.dat", "ab.txt"}) {
    folder_.WriteFile("data/" + std::string(name), "x");
  }
  EXPECT_EQ(MatchDataFiles(folder_ / "data", "*.txt"),
            (std::vector<std::string>{"a.txt", "ab.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(MatchDataFiles(folder_ / "data", "?.txt"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_TRUE(MatchDataFiles(folder_ / "data", "*.csv").empty());
  EXPECT_TRUE(MatchDataFiles(folder_ / "missing", "*.txt").empty());
}

TEST_F(RunInputDataFiles, PatternRowAddsEachMatchWithTheRowsColumnsAndCoefficients) {
  for (const char* name : {"m2.txt", "m1.txt", "m3.txt"}) folder_.WriteFile(std::string("data/") + name, "x");
  const std::string folder = (folder_ / "data").string() + "/";
  SetInput("A3", folder + "m*.txt");
  SetInput("W3", 1.02);
  SetInput("X3", 0.3);
  ASSERT_TRUE(ReadAndCheck());
  ASSERT_EQ(state_.FileCount, 3);
  EXPECT_EQ(state_.DataFileNames, (std::vector<std::string>{folder + "m1.txt", folder + "m2.txt", folder + "m3.txt"}));
  for (int f = 1; f <= 3; ++f) {
    EXPECT_EQ(state_.Column(kWindSpeed, 1, f), 3);
    EXPECT_FLOAT_EQ(state_.Gain(kWindSpeed, 1, f), 1.02f);
    EXPECT_FLOAT_EQ(state_.Offset(kWindSpeed, 1, f), 0.3f);
    EXPECT_FLOAT_EQ(state_.Gain(kGust, 1, f), 1.02f);       // gust: the speed's gain and offset
    EXPECT_FLOAT_EQ(state_.Offset(kGust, 1, f), 0.3f);
    // A constant added to the speed does not change its spread, so only the gain carries over to
    // the standard deviation.
    EXPECT_FLOAT_EQ(state_.Gain(kWindSpeedSdv, 1, f), 1.02f);  // SDV: the speed's gain, offset 0
    EXPECT_FLOAT_EQ(state_.Offset(kWindSpeedSdv, 1, f), 0.0f);
  }
  // File 4 does not exist: its column reads 0 and its gain 1, so the cleared gain leaves a value
  // as it is.
  EXPECT_EQ(state_.Column(kWindSpeed, 1, 4), 0);  // beyond FileCount: cleared values
  EXPECT_EQ(state_.Gain(kWindSpeed, 1, 4), 1);
}

// A pattern with a relative folder is looked up where a plain relative name is (the workbook's
// folder), not in the folder the program was started from, and reaches the engine with it.
TEST_F(RunInputDataFiles, PatternWithARelativeFolderIsTakenFromTheFolderOfRelativeNames) {
  for (const char* name : {"m2.txt", "m1.txt"}) folder_.WriteFile(std::string("data/") + name, "x");
  SetInput("A3", "data/m*.txt");
  ASSERT_TRUE(ReadAndCheck());
  const std::string data = (folder_ / "data").string() + "/";
  EXPECT_EQ(state_.DataFileNames, (std::vector<std::string>{data + "m1.txt", data + "m2.txt"}));
  EXPECT_EQ(input().Value(3, 1).AsText(), "data/m*.txt");  // the sheet keeps the entry
}

// Row 4 is still read after the pattern in row 3 finds nothing, so such a row does not end the
// table as an empty entry would.
TEST_F(RunInputDataFiles, PatternWithoutMatchAddsNothingSilently) {
  SetInput("A3", folder_.path().string() + "/none*.txt");
  SetInput("A4", data_file_);
  SetInput("B4", 3);
  SetInput("C4", 4);
  SetInput("P4", 1);
  SetInput("Q4", 2);
  ASSERT_TRUE(ReadAndCheck());
  EXPECT_EQ(state_.FileCount, 1);
}

TEST_F(RunInputDataFiles, PatternWithoutFolderAsksForOne) {
  folder_.WriteFile("picked/x1.txt", "x");
  SetInput("A3", "x*.txt");
  // The answer has no slash at its end here, and the test of a name found elsewhere gives one with
  // a slash. Both must lead to a path with a single separator.
  ui_.ExpectFolder("Velantis: Select the Folder of the ASCII Data files", (folder_ / "picked").string());
  ASSERT_TRUE(ReadAndCheck());
  EXPECT_EQ(state_.DataFileNames, (std::vector<std::string>{(folder_ / "picked").string() + "/x1.txt"}));
  EXPECT_EQ(input().Value(3, 1).AsText(), "x*.txt");  // the sheet keeps the entry
}

// False comes from the table step itself, with the entry that needed the folder left selected.
TEST_F(RunInputDataFiles, CancelledFolderEndsTheRunWithoutAMessage) {
  SetInput("A3", "x*.txt");
  ui_.ExpectFolder("Velantis: Select the Folder of the ASCII Data files", std::nullopt);
  EXPECT_FALSE(ReadDataFileTable(ctx()));
  EXPECT_EQ(ActiveCell(), "Input!A3");
}

// The name alone is enough when the file lies in the working folder: no dialog is expected, and
// the state gets the full path.
TEST_F(RunInputDataFiles, BareNameInTheWorkingFolderIsTakenWithItsFolder) {
  SetInput("A3", "mast.txt");
  ASSERT_TRUE(ReadAndCheck());
  EXPECT_EQ(state_.DataFileNames[0], data_file_);
}

TEST_F(RunInputDataFiles, BareNameElsewhereIsLookedUpInTheChosenFolder) {
  folder_.WriteFile("elsewhere/far.txt", "x");
  SetInput("A3", "far.txt");
  ui_.ExpectFolder("Velantis: Select the Folder of the ASCII Data files", (folder_ / "elsewhere").string() + "/");
  ASSERT_TRUE(ReadAndCheck());
  EXPECT_EQ(state_.DataFileNames[0], (folder_ / "elsewhere" / "far.txt").string());
}

// The fixture fills row 3, which gives the one file counted here.
TEST_F(RunInputDataFiles, TableEndsAtTheFirstEmptyEntry) {
  SetInput("A5", "/no/such/file.txt");  // row 4 is empty: row 5 is not read
  ASSERT_TRUE(ReadAndCheck());
  EXPECT_EQ(state_.FileCount, 1);
}

// Row 3 gives files 1 and 2, so file 3 comes from row 4. Counting one row for each file from row 3
// would select row 5 instead.
TEST_F(RunInputDataFiles, ErrorAfterAPatternRowSelectsTheRowOfTheFailingFile) {
  for (const char* name : {"p1.txt", "p2.txt"}) folder_.WriteFile(std::string("data/") + name, "x");
  SetInput("A3", (folder_ / "data").string() + "/p*.txt");
  SetInput("A4", data_file_);
  SetInput("B4", "3;5");  // file 3 declares a second anemometer
  SetInput("C4", 4);
  SetInput("P4", 1);
  SetInput("Q4", 2);
  ui_.ExpectMessage("Velantis", "The number of Columns is NOT the same for all the files !");
  EXPECT_FALSE(ReadAndCheck());
  EXPECT_EQ(ActiveCell(), "Input!B4");
}

// A suffix is cut off the column number and kept as a format code, so "9ti" gives column 9 with
// code 1. Case matters: "5U" has code 0 but "6u" has 1, and "8TI" has 2 but "9ti" has 1.
TEST_F(RunInputDataFiles, SuffixesGiveTheirFormatCodes) {
  SetInput("B3", "5U;6u");
  SetInput("C3", "4;7v");
  SetInput("D3", "8TI;9ti");
  SetInput("Q3", "2c");
  SetInput("P3", "1s");
  SetInput("R3", 0);
  // Two speed columns need two heights.
  SetInput("U14", "10;20");
  ASSERT_TRUE(ReadAndCheck());
  EXPECT_EQ(state_.ColumnFormat(kWindSpeed, 1, 1), 0);  // capital U is no suffix of its own
  EXPECT_EQ(state_.Column(kWindSpeed, 1, 1), 5);
  EXPECT_EQ(state_.ColumnFormat(kWindSpeed, 2, 1), 1);
  EXPECT_EQ(state_.ColumnFormat(kWindDirection, 2, 1), 1);
  EXPECT_EQ(state_.ColumnFormat(kWindSpeedSdv, 1, 1), 2);
  EXPECT_EQ(state_.ColumnFormat(kWindSpeedSdv, 2, 1), 1);
  EXPECT_EQ(state_.Column(kWindSpeedSdv, 2, 1), 9);
  EXPECT_EQ(state_.ColumnFormat(kDateColumn, 1, 1), 3);
  EXPECT_EQ(state_.ColumnFormat(kTimeColumn, 1, 1), 1);
  EXPECT_EQ(state_.InstrumentCount[kLinesToSkip], 0);  // 0 lines to skip: no instrument
  EXPECT_FALSE(state_.QuantityPresent[kLinesToSkip]);
  EXPECT_EQ(state_.MaxLevels, 2);
}

// With slots 323 and 324 set before the read, the two control signals are treated as the
// direction's standard deviation and the minimum speed. The first then takes its gain from Y3 and
// the second its gain and offset from W3 and X3, level by level: level 2 of signal A gets 1.6, and
// level 2 of signal B the offset 0.2.
TEST_F(RunInputDataFiles, ControlSignalsTakeTheCoefficientsOfTheirPartners) {
  state_.Settings[323] = 1;
  state_.Settings[324] = 1;
  SetInput("B3", "3;5");
  SetInput("C3", "4;6");
  SetInput("M3", "7;8");
  SetInput("N3", "9;10");
  SetInput("W3", "1.02;1.01");
  SetInput("X3", "0.3;0.2");
  SetInput("Y3", "1.5;1.6");
  ASSERT_TRUE(ReadAndCheck());
  EXPECT_TRUE(state_.ControlAIsDirSdv);
  EXPECT_TRUE(state_.ControlBIsUmin);
  EXPECT_FLOAT_EQ(state_.Gain(kControlSignalA, 2, 1), 1.6f);
  EXPECT_FLOAT_EQ(state_.Offset(kControlSignalA, 2, 1), 0.0f);
  EXPECT_FLOAT_EQ(state_.Gain(kControlSignalB, 1, 1), 1.02f);
  EXPECT_FLOAT_EQ(state_.Offset(kControlSignalB, 2, 1), 0.2f);
}

// Many files: every one keeps its row's columns and coefficients, and a second read of a shorter
// table leaves nothing of the first behind.
TEST_F(RunInputDataFiles, EveryFileOfALongTableKeepsItsCoefficientsAndASecondReadClearsThem) {
  // Numbering from 100 keeps the names at three digits, so their sorted order is also their
  // numeric order.
  for (int i = 0; i < 37; ++i) folder_.WriteFile("long/f" + std::to_string(100 + i) + ".txt", "x");
  SetInput("A3", (folder_ / "long").string() + "/f*.txt");
  SetInput("W3", 1.02);
  SetInput("X3", 0.3);
  SetInput("A4", data_file_);
  SetInput("B4", 6);
  SetInput("C4", 4);
  SetInput("P4", 1);
  SetInput("Q4", 2);
  SetInput("W4", 1.05);
  ASSERT_TRUE(ReadAndCheck());
  // 37 files from the pattern in row 3 and one from row 4, which becomes file 38.
  ASSERT_EQ(state_.FileCount, 38);
  for (int f = 1; f <= 37; ++f) {
    EXPECT_EQ(state_.Column(kWindSpeed, 1, f), 3) << f;
    EXPECT_FLOAT_EQ(state_.Gain(kWindSpeed, 1, f), 1.02f) << f;
    EXPECT_FLOAT_EQ(state_.Offset(kWindSpeed, 1, f), 0.3f) << f;
    EXPECT_FLOAT_EQ(state_.Gain(kGust, 1, f), 1.02f) << f;
    EXPECT_FLOAT_EQ(state_.Gain(kWindDirection, 1, f), 1.0f) << f;
  }
  EXPECT_EQ(state_.Column(kWindSpeed, 1, 38), 6);
  EXPECT_FLOAT_EQ(state_.Gain(kWindSpeed, 1, 38), 1.05f);
  EXPECT_FLOAT_EQ(state_.Offset(kWindSpeed, 1, 38), 0.0f);

  // The second read uses the same state. Emptying A4 ends the table after row 3, although the
  // columns and the gain of row 4 are still on the sheet.
  SetInput("A3", data_file_);
  SetInput("W3", CellValue());
  SetInput("X3", CellValue());
  SetInput("A4", CellValue());
  ASSERT_TRUE(ReadAndCheck());
  ASSERT_EQ(state_.FileCount, 1);
  EXPECT_FLOAT_EQ(state_.Gain(kWindSpeed, 1, 1), 1.0f);
  EXPECT_FLOAT_EQ(state_.Offset(kWindSpeed, 1, 1), 0.0f);
  // File 2 had column 3 and gain 1.02 after the first read, so values left over would show here.
  EXPECT_EQ(state_.Column(kWindSpeed, 1, 2), 0);  // beyond FileCount: cleared
  EXPECT_FLOAT_EQ(state_.Gain(kWindSpeed, 1, 2), 1.0f);
}

// One file more than the limit: the 2001st match is refused with a message, and the count stays at
// 2000. The files can be empty because only the table step runs.
TEST_F(RunInputDataFiles, TwoThousandFilesAreTheLimit) {
  for (int i = 0; i < 2001; ++i) folder_.WriteFile("many/f" + std::to_string(10000 + i) + ".txt", "");
  SetInput("A3", (folder_ / "many").string() + "/f*.txt");
  ui_.ExpectMessage("Velantis", "too many files !!");
  EXPECT_FALSE(ReadDataFileTable(ctx()));
  EXPECT_EQ(state_.FileCount, 2000);
}

}  // namespace
}  // namespace velantis::testing
