// Calculate SUPER Correlations with the fake engine: the masts list, the pair loop, the result
// file and the eight matrices of Belvanne2, and the checks that stop the command.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "correlation/corr_fixture.h"
#include "correlation/corr_super_run.h"
#include "host/model/workbook.h"

namespace velantis::testing {
namespace {

TEST(MastsList, ListInputFieldsBecomeRecords) {
  // The sample mixes CRLF and LF line ends, blanks after commas, a comma inside quotes and quoted
  // numbers. A record takes five fields, of which the fourth is not checked here.
  const std::string text =
      "AB12, 512345.5, 4201234, x, \"Mast, north\"\r\n"
      "AB1,1,2,3,South\n"
      "\"CD345\",\"7\",8,9,\"East\"\n"
      "EF,1,2\n";  // an incomplete record is dropped
  const std::vector<MastRecord> masts = ParseMastsList(text);
  ASSERT_EQ(masts.size(), 3u);
  EXPECT_EQ(masts[0].code, "AB12");
  // An unquoted number is kept as a double, whereas the quoted "7" of the third record stays text.
  // Reading the wrong alternative with std::get would throw.
  EXPECT_EQ(std::get<double>(masts[0].x), 512345.5);
  EXPECT_EQ(masts[0].name, "Mast, north");
  // Codes are brought to exactly four characters: "AB1" gets a blank at the end and "CD345" is cut
  // to "CD34".
  EXPECT_EQ(masts[1].code, "AB1 ");
  EXPECT_EQ(masts[1].name, "South");
  EXPECT_EQ(masts[2].code, "CD34");
  EXPECT_EQ(std::get<std::string>(masts[2].x), "7");
  // The second argument limits the number of records, so parsing stops after the first.
  EXPECT_EQ(ParseMastsList(text, 1).size(), 1u);
}

// Adds a masts list to the correlation fixture and points the settings at it, so a test only has
// to enter files in column A and script the engine's answer.
class SuperTest : public CorrelationTest {
 protected:
  SuperTest() {
    // AB12 appears twice on purpose: the later record, 110, 210 and "Later", is the one the result
    // lines are expected to show.
    masts_ = folder_.WriteFile("masts.txt",
                               "AB12,100,200,0,\"First, mast\"\nCD34,300.5,400,0,Second\nAB12,110,210,0,Later\n");
    settings_->Write(kMastsListSetting, masts_.string());
  }
  // The content is not a real series. The engine's answers are scripted, so the file only has to
  // exist under the right name, whose first four characters are the mast code.
  std::string File(const std::string& name) { return folder_.WriteFile(name, "series").string(); }
  bool Super() { return CalculateSuperCorrelations(app_, *settings_, folders(), run_); }
  std::filesystem::path masts_;
};

// Two files give three pairs, (1,1), (2,1) and (2,2). Each is run once, and the cell mirrored
// across the diagonal is filled from the same run.
TEST_F(SuperTest, EveryPairOnceWithItsLineAndMatrixCells) {
  belvanne2().SetValue(2, 1, File("AB12_2009.bin"));
  // The blanks around the name must be trimmed, or the file would not be found.
  belvanne2().SetValue(3, 1, " " + File("CD34.bin") + " ");
  belvanne2().SetValue(4, 1, "");
  belvanne2().SetValue(5, 1, File("XX99.bin"));  // after the blank row: not read
  // The numbers after "corr" follow the order of Result: statistic, quantity, bin, sector. One
  // script answers all three pairs, so differences between the lines come from the file list.
  // Sectors 3 and 5 get values of their own because they are the two main sectors.
  Script({"fill 999.999", "corr 2 0 0 0 0.8765", "corr 6 0 0 0 875", "corr 0 0 0 0 5.5", "corr 1 0 0 0 6.25",
          "corr 2 0 0 3 0.5", "corr 0 0 0 3 7", "corr 1 0 0 5 8", "slot 124 52000", "slot 125 7000",
          "slot 126 150", "slot 127 3", "slot 128 5", "slot 129 3", "slot 131 2", "slot 130 7", "slot 132 1.5",
          "slot 133 0.25", "result 0"});
  ASSERT_TRUE(Super());
  // The last digit of the seconds is left open, so a run of up to nine seconds still matches.
  EXPECT_EQ(app_.StatusBar().value_or("").rfind("Finished ! (elapsed time: 0:00:0", 0), 0u);

  const std::vector<std::string> lines = Lines(TempFolder::ReadFile(work() / "SuperCorrel.txt"));
  // One line with the number of files, then one line for each of the three pairs.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "2");
  // The file paired with itself has the same mast on both sides. The fields -2 and 2.449E-16 equal
  // 2 cos 180 and 2 sin 180 degrees; the second is not quite 0 because pi is rounded in floating
  // point.
  EXPECT_EQ(lines[1],
            "110,210,110,210,0.8765,-2,2.44929359829471E-16,1.5,0,1,1,0.25,0,52000,7000,875,"
            "\"Later\",\"Later\"");
  EXPECT_EQ(lines[2].substr(0, 16), "300.5,400,110,21");
  EXPECT_NE(lines[2].find(",2,1,"), std::string::npos);
  EXPECT_NE(lines[3].find(",2,2,"), std::string::npos);

  // Blocks of n + 1 rows, one empty row between them: rows 1, 5, 9, ... for two files.
  Worksheet& ws = belvanne2();
  // For n files, block b has its heading in row 1 + (b - 1)(n + 2), and pair (i, j) stands i rows
  // below it in column 2 + j. With n = 2, pair (2, 1) of block 4 is in row 13 + 2 = 15, column 3,
  // and its mirror in row 14, column 4.
  EXPECT_EQ(ws.Value(2, 2), CellValue(1));
  EXPECT_EQ(ws.Value(1, 4), CellValue(2));
  EXPECT_TRUE(ws.Style(2, 2).font.bold);
  EXPECT_EQ(ws.Style(2, 2).fill.colour, Colour::FromIndex(39));
  // The matrix rounds 0.8765 to three decimals, while the result file keeps the full value.
  EXPECT_EQ(ws.Value(3, 3), CellValue(0.877));     // block 1, pair (2, 1)
  EXPECT_EQ(ws.Style(3, 3).font.colour, Colour::FromIndex(40));  // main sectors differ
  EXPECT_EQ(ws.Value(7, 3), CellValue(0));          // block 2: the result code
  EXPECT_EQ(ws.Value(11, 3), CellValue(0.5));       // block 3: main-sector correlation
  EXPECT_EQ(ws.Value(15, 3), CellValue(" E "));     // block 4: reference main sector 3
  EXPECT_EQ(ws.Value(14, 4), CellValue(" S "));     // its mirror: target main sector 5
  EXPECT_EQ(ws.Style(15, 3).font.colour, Colour::FromIndex(22));
  EXPECT_EQ(ws.Value(19, 3), CellValue(150.0f));    // block 5: time shift, flagged
  EXPECT_EQ(ws.Style(19, 3).font.colour, Colour::FromIndex(22));
  EXPECT_EQ(ws.Value(23, 3), CellValue(875));       // block 6
  // Below the diagonal stands the reference site's mean speed and above it the target's. Block 8
  // does the same with the means of each site's main sector, 7 for sector 3 and 8 for sector 5.
  EXPECT_EQ(ws.Value(27, 3), CellValue(5.5f));      // block 7
  EXPECT_EQ(ws.Value(26, 4), CellValue(6.25f));
  EXPECT_EQ(ws.Value(31, 3), CellValue(7.0f));      // block 8
  EXPECT_EQ(ws.Value(30, 4), CellValue(8.0f));
  EXPECT_TRUE(ws.Value(9, 2).IsEmpty()) << "no third file";
  // Eight blocks of three rows with seven empty rows between them end in row 8 * 4 - 1 = 31, and
  // two files end in column D.
  EXPECT_EQ(ws.page_setup.print_area, "A1:D31") << "the eight blocks print";

  // The settings file of the last pair: 12 on line 2, slots 2 to 7 only in the vector.
  const std::vector<std::string> ini = Lines(TempFolder::ReadFile(work() / "Belvanne.Ini"));
  // Slot s is at index 6 + s of the lines counted from 0, so the last of the 1007 lines belongs to
  // slot 1000.
  ASSERT_EQ(ini.size(), 1007u);
  EXPECT_EQ(ini[1], "12");
  for (int slot = 2; slot <= 7; ++slot) EXPECT_EQ(ini[std::size_t(6 + slot)], "0") << slot;
  EXPECT_EQ(ini[6 + 1], "1");
  EXPECT_EQ(ini[6 + 9], "2");
  EXPECT_EQ(ini[6 + 10], "1");
  // The engine does get 5 in slot 7, although the file shows 0 there: the two ways of passing
  // settings differ for these slots, and a change to one must not be copied blindly to the other.
  EXPECT_NE(EngineCall().find("slot 7 5"), std::string::npos);
}

TEST_F(SuperTest, FailedPairsAreWrittenAsFailedAndNothingOfAnEarlierRunStays) {
  belvanne2().SetValue(2, 1, File("AB12_2009.bin"));
  belvanne2().SetValue(3, 1, File("CD34.bin"));
  // Matrices of an earlier run with more files.
  belvanne2().SetValue(13, 5, 0.999);
  belvanne2().SetValue(40, 9, 1234);
  // The script still delivers figures beside result code 4, which shows that they are dropped
  // because of the code and not for lack of values.
  Script({"fill 999.999", "corr 2 0 0 0 0.8765", "corr 6 0 0 0 875", "corr 0 0 0 0 5.5", "slot 124 52000",
          "result 4"});
  // A failed pair does not fail the command: it goes on with the other pairs and returns true.
  ASSERT_TRUE(Super());
  const std::vector<std::string> lines = Lines(TempFolder::ReadFile(work() / "SuperCorrel.txt"));
  ASSERT_EQ(lines.size(), 4u);
  // Coordinates, pair numbers and names are known without the engine and stay. The computed fields
  // are empty but keep their commas, and a closing field gives the code.
  EXPECT_EQ(lines[1], "110,210,110,210,,,,,,1,1,,,,,,\"Later\",\"Later\",\"failed: result code 4\"");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("875"), std::string::npos) << "no count of a failed pair: " << line;
    EXPECT_EQ(line.find("52000"), std::string::npos) << line;
  }
  Worksheet& ws = belvanne2();
  EXPECT_EQ(ws.Value(3, 3), CellValue("---"));  // block 1, pair (2, 1)
  EXPECT_EQ(ws.Value(7, 3), CellValue(4));      // block 2: the result code
  EXPECT_TRUE(ws.Value(23, 3).IsEmpty()) << "no count of a failed pair";
  EXPECT_TRUE(ws.Value(27, 3).IsEmpty());
  EXPECT_TRUE(ws.Value(13, 5).IsEmpty()) << "earlier matrices cleared";
  EXPECT_TRUE(ws.Value(40, 9).IsEmpty());
  EXPECT_FALSE(ws.Value(2, 1).IsEmpty()) << "the file list stays";
}

TEST_F(SuperTest, AnEarlierResultFileIsReplacedOnlyWithConsentAndALinkIsNeverWrittenThrough) {
  belvanne2().SetValue(2, 1, File("AB12_2009.bin"));
  const std::filesystem::path result = work() / "SuperCorrel.txt";
  const std::filesystem::path bait = folder_.WriteFile("bait.txt", "bait");
  // The link stands where the result file should go, so it counts as an existing file and brings
  // up the question.
  std::filesystem::create_symlink(bait, result);
  const MessageBox question{"The file " + result.string() + " exists\r\n\r\nOverwrite it ?",
                            "Velantis: Overwrite file ?", MsgIcon::Exclamation, MsgButtons::YesNo, 2};
  Script({"result 0"});
  ui_.ExpectMessageBox(question, MsgAnswer::No);
  EXPECT_FALSE(Super());
  EXPECT_EQ(EngineCall(), "") << "stopped before any pair";
  EXPECT_TRUE(std::filesystem::is_symlink(result));

  // After Yes the link itself is replaced by an ordinary file. Writing through it would have
  // changed bait.txt.
  ui_.ExpectMessageBox(question, MsgAnswer::Yes);
  ASSERT_TRUE(Super());
  EXPECT_EQ(TempFolder::ReadFile(bait), "bait");
  EXPECT_FALSE(std::filesystem::is_symlink(result));
  EXPECT_EQ(Lines(TempFolder::ReadFile(result)).at(0), "1");
}

// Only the refusal is expected here and no overwrite question, since neither kind of entry could
// be replaced like a file.
TEST_F(SuperTest, AResultFileNameThatIsAPipeOrFolderIsRefusedWhateverTheAnswer) {
  belvanne2().SetValue(2, 1, File("AB12_2009.bin"));
  const std::filesystem::path result = work() / "SuperCorrel.txt";
  // make creates the entry and still checks that it is there afterwards. The checks use
  // symlink_status, which looks at the entry itself and does not follow a link.
  struct Case {
    const char* kind;
    bool (*make)(const std::filesystem::path&);
    bool (*still)(const std::filesystem::path&);
  };
  const Case cases[] = {
      {"a named pipe (FIFO)", [](const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
       [](const std::filesystem::path& p) { return std::filesystem::is_fifo(std::filesystem::symlink_status(p)); }},
      {"a folder", [](const std::filesystem::path& p) { return std::filesystem::create_directory(p); },
       [](const std::filesystem::path& p) { return std::filesystem::is_directory(std::filesystem::symlink_status(p)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Clears away the entry of the previous case. On the first pass there is nothing to remove,
    // which is no error for std::filesystem::remove.
    std::filesystem::remove(result);
    ASSERT_TRUE(c.make(result));
    ui_.ExpectMessage("Velantis: File Name Error",
                      "The result file " + result.string() + " is " + c.kind + ", not an ordinary file",
                      MsgAnswer::Ok, TextMatch::Contains);
    EXPECT_FALSE(Super());
    EXPECT_EQ(EngineCall(), "") << "stopped before any pair";
    EXPECT_TRUE(c.still(result));
  }
}

TEST_F(SuperTest, AFileNameWithADoubleQuoteStopsBeforeAnyPair) {
  belvanne2().SetValue(2, 1, File("AB12.bin"));
  // The file is really created, so the stop comes from the character in its name and not from a
  // missing file. The settings file puts names between double quotes, which a quote inside the
  // name would end too early.
  belvanne2().SetValue(3, 1, File("CD34\"x.bin"));
  ui_.ExpectMessage("Velantis: File Name Error",
                    "The file name in cell A3 holds a double quote or a line break, which the settings file of the "
                    "correlation cannot carry.");
  EXPECT_FALSE(Super());
  // The offending cell is made active, so the user lands on the entry to correct.
  EXPECT_EQ(ActiveCell(), "Belvanne2!A3");
  EXPECT_EQ(EngineCall(), "");
}

// Hours are neither padded nor wrapped at 24, while minutes and seconds take two digits: 3662
// seconds give 1:01:02.
TEST(SuperElapsedTime, HoursGoOnPast24) {
  using std::chrono::seconds;
  EXPECT_EQ(SuperElapsedText(seconds(5)), "0:00:05");
  EXPECT_EQ(SuperElapsedText(seconds(3600 + 62)), "1:01:02");
  EXPECT_EQ(SuperElapsedText(seconds(26 * 3600 + 59 * 60 + 1)), "26:59:01");
}

// The list is checked as a whole before the engine is called: the good file in A2 does not start a
// pair while A3 is wrong, and no result file is left behind.
TEST_F(SuperTest, MissingFilesAndMastsStopBeforeAnyPair) {
  belvanne2().SetValue(2, 1, File("AB12.bin"));
  belvanne2().SetValue(3, 1, (folder_ / "CD34_missing.bin").string());
  ui_.ExpectMessage("Velantis: File Name Error", "The file " + (folder_ / "CD34_missing.bin").string() + " does NOT exist");
  EXPECT_FALSE(Super());
  EXPECT_EQ(ActiveCell(), "Belvanne2!A3");

  // This file exists, so the existence check passes. It is the mast code "ab12" that finds no
  // record, since the list has "AB12".
  belvanne2().SetValue(3, 1, File("ab12.bin"));  // letter case counts
  ui_.ExpectMessage("Velantis: File Name Error", "The file " + (folder_ / "ab12.bin").string() + " has NO Coordinates");
  EXPECT_FALSE(Super());
  EXPECT_EQ(ActiveCell(), "Belvanne2!A3");
  EXPECT_EQ(EngineCall(), "");
  EXPECT_FALSE(std::filesystem::exists(work() / "SuperCorrel.txt"));
}

TEST_F(SuperTest, NamesWithoutAFolderAreTakenFromTheWorkbooksFolder) {
  // Giving the workbook a path is what sets the folder for bare names. The two files are created
  // in that same folder.
  wb_->set_path((folder_ / "book.xlsx").string());
  File("AB12.bin");
  File("CD34.bin");
  belvanne2().SetValue(2, 1, "AB12.bin");
  belvanne2().SetValue(3, 1, "CD34.bin");
  Script({"result 0"});
  ASSERT_TRUE(Super());
  // The pairs reach the engine with the full names beside the workbook (the last pair: CD34
  // with itself).
  const std::string ini = TempFolder::ReadFile(work() / "Belvanne.Ini");
  EXPECT_NE(ini.find("\"" + (folder_ / "CD34.bin").string() + "\""), std::string::npos) << ini;
  // The result file goes there too, never into the working folder.
  EXPECT_EQ(Lines(TempFolder::ReadFile(folder_ / "SuperCorrel.txt")).size(), 4u);

  // A bare name that is a folder there is refused as a folder.
  std::filesystem::create_directory(folder_ / "CD34_dir.bin");
  // The first run's result file is there by now, yet no overwrite question is expected, because
  // the file list is checked first. The message shows the name as it was entered, without the
  // folder.
  belvanne2().SetValue(3, 1, "CD34_dir.bin");
  ui_.ExpectMessage("Velantis: File Name Error", "The file CD34_dir.bin is a folder, not a file");
  EXPECT_FALSE(Super());
  EXPECT_EQ(ActiveCell(), "Belvanne2!A3");
}

TEST_F(SuperTest, MissingMastsListAndSheetAreReported) {
  settings_->Write(kMastsListSetting, (folder_ / "none.txt").string());
  belvanne2().SetValue(2, 1, File("AB12.bin"));
  ui_.ExpectMessage("Velantis: File Name Error", "The masts list " + (folder_ / "none.txt").string(), MsgAnswer::Ok,
                    TextMatch::StartsWith);
  EXPECT_FALSE(Super());

  // The new workbook becomes the one the command looks in, and it has no Belvanne2 sheet.
  app_.AddWorkbook().AddWorksheet("Sheet1");
  ui_.ExpectMessage("File Velantis.xls NOT found",
                    "The Belvanne2 sheet dows not exist !\r\n\r\nNote that in order to run Velantis, you should open the "
                    "VELANTIS.XLS or a Copy of it");
  EXPECT_FALSE(Super());
}

TEST_F(SuperTest, DefaultMastsListLiesInTheWorkingFolder) {
  // The store starts from a file that this test does not create, so it holds no masts list setting
  // and the default path applies.
  SettingsStore fresh(folder_ / "fresh.json");
  EXPECT_EQ(MastsListFile(fresh, "/tmp/Velantis"), std::filesystem::path("/tmp/Velantis/SuperData/masts2.txt"));
}

}  // namespace
}  // namespace velantis::testing
