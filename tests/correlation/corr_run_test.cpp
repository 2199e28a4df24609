// Calculate Correlations from the Belvanne sheet to its results, with the fake engine: the input
// checks and where they stop, the settings handed to the engine, and the checks of its results.

#include <gtest/gtest.h>

#include <filesystem>

#include "correlation/corr_fixture.h"
#include "host/model/workbook.h"
#include "host/text/vb_text.h"

namespace velantis::testing {
namespace {

TEST_F(CorrelationTest, SuccessfulRunFillsTheSheetAndEndsReady) {
  Script(GoodScript());
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(app_.StatusBar().value_or(""), "Ready !");
  // 16 sectors (A110 = 4 in the template): sector 3 is " NE", sector 4 "ENE".
  EXPECT_EQ(Text(199, 3), "Ref. site Main direction:  NE. Target site Main direction: ENE");
  EXPECT_EQ(belvanne().Value(3, 7), CellValue(875));
  // The fake engine notes whether the settings file was there when it was called, which proves
  // that the file is written before the engine starts.
  EXPECT_NE(EngineCall().find("ini present"), std::string::npos);
}

// One bad input and what the user must see for it. The test puts the value into an otherwise good
// sheet, so the message can come from that cell alone.
struct StopCase {
  const char* name;
  int row;                 // Belvanne cell of column A to set
  CellValue value;
  const char* title;
  const char* text;
  const char* selected;    // active cell afterwards; "" when no cell is selected
};

// TestWithParam brings the gtest base and GetParam, while CorrelationWorkbook adds the workbook,
// script and message helpers that the test body uses.
class CorrelationStopTest : public CorrelationWorkbook, public ::testing::TestWithParam<StopCase> {};

TEST_P(CorrelationStopTest, StopsBeforeTheEngineWithItsMessage) {
  const StopCase& c = GetParam();
  Script(GoodScript());
  belvanne().SetValue(30, 5, "earlier result");
  belvanne().SetValue(c.row, 1, c.value);
  // Another sheet is made active first. An active cell such as "Belvanne!A14" afterwards then
  // proves that the command itself went to the faulty cell.
  app_.ActiveWorkbook()->GetWorksheet("Input").Activate();
  ui_.ExpectMessage(c.title, c.text);
  EXPECT_FALSE(Calculate());
  EXPECT_EQ(ui_.messages().back().icon, MsgIcon::Critical);
  if (*c.selected) {
    EXPECT_EQ(ActiveCell(), c.selected);
  }
  // An empty record means that the engine was not called at all.
  EXPECT_EQ(EngineCall(), "");
  EXPECT_EQ(Text(30, 5), "earlier result") << "the sheet is cleared only after the checks";
}

const char kBins[] = "Number of Wind Speed bins exceeds the max. allowed!";
const char kWidth[] = "The width of the Wind Speed bins is <=0 !";

// The values probe how cells are read. A name of three spaces counts as empty. 40.6 bins are
// refused although cutting off the fraction would give 40, and an empty bin cell counts as less
// than 1. The text "wide" ends in the same message as a width of zero or below. Empty file names
// select no cell, while names of files that do not exist select theirs.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CorrelationStopTest,
    ::testing::Values(
        StopCase{"RefEmpty", 2, CellValue("   "), "Problem: No file name provided for the Ref. time-series",
                 "No file name is given for the Ref. time series", ""},
        StopCase{"RefMissing", 2, CellValue("/nowhere/ref.bin"), "Problem: Ref. time-series file does not exist",
                 "The file name given for the Ref. time series does not exist", "Belvanne!A2"},
        StopCase{"TargetEmpty", 4, CellValue(), "Problem: No file name provided for the Target time-series",
                 "No file name is given for the Target site time series", ""},
        StopCase{"TargetMissing", 4, CellValue("/nowhere/t.bin"), "Problem: Target time-series file does not exist",
                 "The file name given for the Uncompl. time series does not exist", "Belvanne!A4"},
        StopCase{"Bins41", 14, CellValue(41), "Velantis", kBins, "Belvanne!A14"},
        StopCase{"Bins40point6", 14, CellValue(40.6), "Velantis", kBins, "Belvanne!A14"},
        StopCase{"BinsEmpty", 14, CellValue(), "Velantis", "The number of Wind Speed bins must be at least 1 !",
                 "Belvanne!A14"},
        StopCase{"WidthZero", 16, CellValue(0), "Velantis", kWidth, "Belvanne!A16"},
        StopCase{"WidthNegative", 16, CellValue(-1), "Velantis", kWidth, "Belvanne!A16"},
        StopCase{"WidthText", 16, CellValue("wide"), "Velantis", kWidth, "Belvanne!A16"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(CorrelationTest, WithoutBelvanneSheetTheCommandSaysWhichFileToOpen) {
  app_.AddWorkbook().AddWorksheet("Sheet1");
  ui_.ExpectMessage("File Velantis.xls NOT opened",
                    "First open the VELANTIS.XLS file (Start-Programs-Velantis). Then select: Calculate Correlations"
                    "\r\n\r\nThe workbook has no sheet named \"Belvanne\" (was it renamed or deleted?).");
  EXPECT_FALSE(Calculate());
  // A missing sheet is reported with the Information icon, unlike the faulty inputs above, which
  // are Critical.
  EXPECT_EQ(ui_.messages().back().icon, MsgIcon::Information);
}

// Asks twice about the same file. After No the command stops at the cell with the name and the
// engine is not called; after Yes the same inputs run through.
TEST_F(CorrelationTest, ExistingOutputFileIsOverwrittenOnlyWithConsent) {
  Script(GoodScript());
  const auto out = folder_.WriteFile("out1.txt", "old");
  // The blanks around the name must be trimmed before the file is looked up and before the name is
  // written. The question and the settings line below both contain the bare path.
  belvanne().SetValue(6, 1, "  " + out.string() + " ");
  MessageBox question{"The file " + out.string() + " exists\r\n\r\nOverwrite it ?", "Velantis: Overwrite file ?",
                      MsgIcon::Exclamation, MsgButtons::YesNo, 2};
  ui_.ExpectMessageBox(question, MsgAnswer::No);
  EXPECT_FALSE(Calculate());
  EXPECT_EQ(ActiveCell(), "Belvanne!A6");
  EXPECT_EQ(EngineCall(), "");

  ui_.ExpectMessageBox(question, MsgAnswer::Yes);
  EXPECT_TRUE(Calculate());
  const std::vector<std::string> ini = Lines(TempFolder::ReadFile(work() / "Belvanne.Ini"));
  ASSERT_GE(ini.size(), 6u);
  // A name is stored as its length, a comma and the quoted text. The length is that of the trimmed
  // name, so a count taken before trimming would not match.
  EXPECT_EQ(ini[4], std::to_string(out.string().size()) + ",\"" + out.string() + "\"");
}

TEST_F(CorrelationTest, ALinkNamedAsOutputFileCountsAsAnExistingFile) {
  // The engine would replace the link (even one leading nowhere): the user is asked first.
  Script(GoodScript());
  const auto out = folder_.path() / "out-link.txt";
  // The link's target does not exist. A check that follows links, as std::filesystem::exists does,
  // would report no file and skip the question, so the link itself has to be examined.
  std::filesystem::create_symlink(folder_.path() / "nowhere.txt", out);
  belvanne().SetValue(6, 1, out.string());
  ui_.ExpectMessageBox({"The file " + out.string() + " exists\r\n\r\nOverwrite it ?", "Velantis: Overwrite file ?",
                        MsgIcon::Exclamation, MsgButtons::YesNo, 2},
                       MsgAnswer::No);
  EXPECT_FALSE(Calculate());
  EXPECT_EQ(ActiveCell(), "Belvanne!A6");
  EXPECT_EQ(EngineCall(), "");
}

// Changes a few cells and then compares the file line by line, since the position of a line is all
// that tells what it means.
TEST_F(CorrelationTest, SettingsFileHoldsTheInputsAndEveryVectorSlot) {
  Script(GoodScript());
  belvanne().SetValue(2, 1, "  " + ref_file_.string() + "  ");
  belvanne().SetValue(10, 1, 12);
  belvanne().SetValue(16, 1, 0.5);
  belvanne().SetValue(18, 1, 2);
  ASSERT_TRUE(Calculate());
  const std::vector<std::string> ini = Lines(TempFolder::ReadFile(work() / "Belvanne.Ini"));
  // Six lines come before the vector, and slots 0 to 1000 add 1001 more, which makes 1007. ASSERT
  // is used because the lines below index up to 6 + 1000 = 1006.
  ASSERT_EQ(ini.size(), 1007u);
  EXPECT_EQ(ini[0], "4.37,\"16.0\",0,0");
  EXPECT_EQ(ini[1], "12");
  EXPECT_EQ(ini[2], std::to_string(ref_file_.string().size()) + ",\"" + ref_file_.string() + "\"");
  // Without an output file the name is written as "0" with length 1, so the line is kept and the
  // later ones do not move up.
  EXPECT_EQ(ini[4], "1,\"0\"");
  EXPECT_EQ(ini[5], "1,\"0\"");
  const std::vector<std::pair<int, std::string>> slots = {
      {0, "1"}, {1, "1"}, {2, "20"}, {3, "0.5"}, {4, "16"}, {5, "999.999"}, {6, "2"}, {7, "0.5"},
      {8, "0"}, {9, "2"}, {10, "0"}, {11, "1"}, {14, "24"}, {15, "0"}, {16, "0"}, {1000, "0"}};
  for (const auto& [slot, text] : slots) EXPECT_EQ(ini[std::size_t(6 + slot)], text) << "slot " << slot;
  EXPECT_FALSE(run_.HasOutputFile2);
  // The engine received the 16-sector limits and the capacities of the arrays.
  const std::string call = EngineCall();
  // 64 is the largest number of sectors the drop-down offers and 40 the largest number of speed
  // bins the input check accepts.
  EXPECT_NE(call.find("capacities 64 40"), std::string::npos);
  // Sixteen sectors are 360 / 16 = 22.5 degrees wide and the first is centred on north. It runs
  // from 360 - 11.25 = 348.75 to 11.25, and the next one ends at 11.25 + 22.5 = 33.75.
  EXPECT_NE(call.find("limits 348.75 11.25 33.75"), std::string::npos);
}

// Cells A100, A110 and A119 hold the positions chosen in three drop-down lists. The other fields
// are the averaging hours, sector count and regression form that must follow from them.
struct DropDownCase {
  CellValue a100, a110, a119;
  float hours;
  int sectors;
  int form;
};

class CorrelationDropDownTest : public CorrelationWorkbook, public ::testing::TestWithParam<DropDownCase> {};

TEST_P(CorrelationDropDownTest, LinkedCellsGiveHoursSectorsAndForm) {
  const DropDownCase& c = GetParam();
  Script(GoodScript());
  belvanne().SetValue(100, 1, c.a100);
  belvanne().SetValue(110, 1, c.a110);
  belvanne().SetValue(119, 1, c.a119);
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(run_.Settings[1], c.hours);
  // There is no separate cell for averaging: it is on exactly when the hours are above zero.
  EXPECT_EQ(run_.CorrAveraged, c.hours > 0);
  EXPECT_EQ(run_.CorrSectorCount, c.sectors);
  EXPECT_EQ(run_.Settings[4], float(c.sectors));
  EXPECT_EQ(run_.CorrRegressionForm, c.form);
}

// Positions outside a list fall back to 0 hours, 16 sectors and form 2, as empty cells do. For
// A100, 13 still gives 168 hours and 14 gives 0; for A110, 6 gives 64 sectors and 7 gives 16. A
// number stored as text is not accepted as a position: "9" gives 0 hours where 9 gives 24, and "1"
// gives form 2 where 1 gives form 1.
INSTANTIATE_TEST_SUITE_P(Cells, CorrelationDropDownTest,
                         ::testing::Values(DropDownCase{CellValue(), CellValue(), CellValue(), 0, 16, 2},
                                           DropDownCase{CellValue(1), CellValue(2), CellValue(1), 0, 8, 1},
                                           DropDownCase{CellValue(9), CellValue(6), CellValue(3), 24, 64, 3},
                                           DropDownCase{CellValue(13), CellValue(1), CellValue("1"), 168, 4, 2},
                                           DropDownCase{CellValue("9"), CellValue(7), CellValue(4), 0, 16, 2},
                                           DropDownCase{CellValue(14), CellValue(5), CellValue(2), 0, 32, 2}));

// A result code from the engine ends the run before the sheet is filled. The status bar keeps the
// text set after the calculation and does not reach "Ready !".
TEST_F(CorrelationTest, EngineResultCodeShowsItsMessageAndWritesNothing) {
  Script({"result 20"});
  ui_.ExpectMessage("Velantis: No common data", "No concurrent data found");
  EXPECT_FALSE(Calculate());
  EXPECT_TRUE(belvanne().Value(7, 3).IsEmpty());
  EXPECT_EQ(app_.StatusBar().value_or(""), "Finished Calculations. Updating worksheet data...");
}

// The extra lines are added after those of the good script, so a case spells out just what differs
// from a successful run.
struct ResultCheckCase {
  std::vector<std::string> extra;
  const char* title;
  const char* text;
};

class CorrelationResultCheckTest : public CorrelationWorkbook, public ::testing::TestWithParam<ResultCheckCase> {};

// The engine itself reports success here. It is the check of its results that ends the run, and it
// must do so before the first heading is written to the sheet.
TEST_P(CorrelationResultCheckTest, DataThatAllowNoCorrelationEndTheRun) {
  std::vector<std::string> script = GoodScript();
  for (const std::string& line : GetParam().extra) script.push_back(line);
  Script(script);
  ui_.ExpectMessage(GetParam().title, GetParam().text);
  EXPECT_FALSE(Calculate());
  EXPECT_TRUE(belvanne().Value(7, 3).IsEmpty());
}

// With slots 127 and 128 both zero, a single message about the reference site is expected, so that
// site is checked first and the run stops there. The target site is named when slot 128 alone is
// zero.
INSTANTIATE_TEST_SUITE_P(
    Checks, CorrelationResultCheckTest,
    ::testing::Values(
        ResultCheckCase{{"corr 6 0 0 0 999.999"}, "Velantis: Insufficient common data", "Insufficient concurrent data !"},
        ResultCheckCase{{"slot 127 0", "slot 128 0"}, "Velantis: Insufficient data",
                        "Insufficient concurrent data above calm (U > .5m/s). Cannot calculate the dir.distribution "
                        "(Ref.site) !"},
        ResultCheckCase{{"slot 128 0"}, "Velantis: Insufficient data",
                        "Insufficient concurrent data above calm (U > .5m/s). Cannot calculate the dir.distribution "
                        "(Target site) !"}));

TEST_F(CorrelationTest, PeriodsAndFlagsAreTakenFromTheVector) {
  std::vector<std::string> script = GoodScript();
  // Slots 139 and 140 get different nonzero values, and at the end one flag is set and the other
  // is not. Treating both slots as plain nonzero switches would set both.
  script.push_back("slot 139 1");
  script.push_back("slot 140 2");
  Script(script);
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(run_.Period.RefCount, 52000);
  EXPECT_EQ(run_.Period.TargetCount, 7000);
  EXPECT_EQ(belvanne().Value(2, 4).AsNumber().value_or(0), run_.Period.RefStart);
  // Comparing the formatted text checks the date to the second and does not depend on the last
  // bits of the serial number.
  EXPECT_EQ(FormatDate(run_.Period.RefEnd, "yyyy-mm-dd hh:nn:ss"), "2020-12-31 23:50:00");
  EXPECT_TRUE(run_.CorrNoSdv);
  EXPECT_FALSE(run_.CorrNoGust);
  EXPECT_FLOAT_EQ(run_.LibraryRunSeconds, 12.34f);
}

}  // namespace
}  // namespace velantis::testing

namespace velantis::testing {
namespace {

// The CupLidar setting is on as well, so these texts also prove that the Greek wording wins over
// it. The calm threshold is written ".5", without a leading zero, as in the English texts.
TEST_F(CorrelationTest, GreekResultsChangeTheSheetTexts) {
  Script(GoodScript());
  settings_->Write("CupLidar", int32_t{1});  // Greek results ignore the cup/LIDAR wording
  ASSERT_TRUE(Calculate(/*greek=*/true));
  EXPECT_EQ(Text(7, 3), "Αναλυτικά αποτελέσματα. Επιλέξτε διεύθυνση Περιοχής Αναφοράς 1:");
  EXPECT_EQ(Text(9, 5), "Μέση τιμή Περιοχής Αναφοράς 1 [m/s]");
  EXPECT_EQ(Text(53, 3), "Αποτελέσματα συσχετίσεων ανά διεύθυνση (U > .5 m/s)");
  EXPECT_EQ(Text(55, 3), " Β ");
  EXPECT_EQ(Text(127, 1), "Όλες οι διευθύνσεις μαζί");
  EXPECT_EQ(Text(201, 3), "Ανεξαρτήτως διεύθυνσης");
  EXPECT_EQ(Text(1, 7), "Αριθμός ταυτόχρονων μετρήσεων");
}

// The setting renames the sites in some headings only. The table title in row 7 still says
// "Reference Site", and the heading in row 53 names no site at all.
TEST_F(CorrelationTest, CupLidarWordingInEnglishResults) {
  Script(GoodScript());
  settings_->Write("CupLidar", int32_t{1});
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(Text(9, 5), "Cup anemometer [m/s]");
  EXPECT_EQ(Text(54, 7), "Mast's Mean Direction");
  EXPECT_EQ(Text(53, 3), "Correlation results per direction ( U > .5 m/s )");
  EXPECT_EQ(Text(7, 3), "Correlations Table. Select direction of the Reference Site:");
}

}  // namespace
}  // namespace velantis::testing
