/*
 * Drives whole runs through RunWithEnglishResults and RunWithGreekResults, with scripted message
 * boxes and an engine that cannot be loaded. A run first looks for the Velantis sheet, then makes
 * its work folder and checks the layout, and only then clears old results, writes its input files
 * and calls the engine. Each test stops it at one of these points and looks at what was left
 * behind: the outcome flags, the files in the work folder, the stored settings and the RunState.
 */
#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "support/input_workbook_fixture.h"
#include "results/developer_mode.h"
#include "run/run_analysis.h"

namespace velantis::testing {
namespace {

// Keeps the process's current folder across a run (the run makes the working folder current).
class CurrentFolderGuard {
 public:
  CurrentFolderGuard() : saved_(std::filesystem::current_path()) {}
  // Puts the folder back on every way out of the scope, also when an ASSERT returns early.
  ~CurrentFolderGuard() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

class RunInputDriver : public InputWorkbookTest {
 protected:
  // The default library name leads to no real engine, so a run that gets past its input checks
  // ends with the critical error box at the engine call.
  RunFolders Folders(const std::string& library = "fake-engine-not-a-library") {
    return RunFolders{folder_ / "work", std::filesystem::path(VELANTIS_FAKE_ENGINE_ROOT) / library};
  }
  // As a member of the derived class it is destroyed before the inherited folder_, so the process
  // has left the work folder by the time that one is torn down.
  CurrentFolderGuard guard_;
};

TEST_F(RunInputDriver, WorkbookWithoutTheVelantisSheetIsNotTheProductWorkbook) {
  wb_->DeleteSheet(*wb_->FindSheet("Velantis"));
  ui_.ExpectMessage("File Velantis.xls NOT opened",
                    "First open the VELANTIS.XLS file (Start-Programs-Velantis). Then select: Run\r\n\r\n"
                    "The workbook has no sheet named \"Velantis\" (was it renamed or deleted?).");
  const RunOutcome outcome = RunWithEnglishResults(app_, *settings_, state_, Folders());
  EXPECT_FALSE(outcome.workbook_changed);
  // This stop comes before the work folder is made; the version conflict in the next test comes
  // after it.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "work"));
}

TEST_F(RunInputDriver, OldLayoutMarkerStopsTheRunInTheResultsLanguage) {
  for (bool greek : {false, true}) {
    InputWorkbook t;
    CurrentFolderGuard guard;
    // M2 lies within K2 to BI2, the cells searched for this marker.
    t.SetInput("M2", "velantis.xla");
    t.ui_.ExpectMessage("Velantis: Version conflict", VersionConflictMessage(greek));
    // The work folder belongs to the inner workbook t, not to the fixture, so the two languages do
    // not share one.
    const RunFolders folders{t.folder_ / "work", Folders().library};
    const RunOutcome outcome = greek ? RunWithGreekResults(t.app_, *t.settings_, t.state_, folders)
                                     : RunWithEnglishResults(t.app_, *t.settings_, t.state_, folders);
    EXPECT_FALSE(outcome.workbook_changed);
    EXPECT_TRUE(std::filesystem::is_directory(t.folder_ / "work"));
  }
  EXPECT_EQ(VersionConflictMessage(false),
            "This Excel file comes from an older version of Velantis.\r\n\r\nTo continue:\r\n\r\n"
            "1) Open the NEW version of Velantis.XLS (usually at c:\\Program Files\\Velantis) \r\n\r\n"
            "2) Choose 'Import...' and select this Excel file.");
}

TEST_F(RunInputDriver, CurrentStampPassesTheLayoutCheckAndOldOneFails) {
  struct Case {
    const char* stamp;
    bool stops;
  };
  for (const Case& c : {Case{"Velantis.COM+ version:3.60    Velantis.DLL version:2.10", true},
                        Case{"Velantis.COM+ version:3.67    Velantis.DLL version:2.10", false}}) {
    InputWorkbook t;
    CurrentFolderGuard guard;
    t.SetInput("T2", c.stamp);
    // Both cases end in a message box, and which one appears tells them apart: the old stamp stops
    // at the version conflict, the current one gets as far as the empty file list.
    t.SetInput("A3", CellValue());  // no files: a later stop that tells the check passed
    if (c.stops) {
      t.ui_.ExpectMessage("Velantis: Version conflict", VersionConflictMessage(false));
    } else {
      t.ui_.ExpectMessage("Velantis", "No files to process !!");
    }
    RunWithEnglishResults(t.app_, *t.settings_, t.state_, RunFolders{t.folder_ / "work", Folders().library});
  }
}

TEST_F(RunInputDriver, RunReachesTheEngineCallWithItsInputFiles) {
  wb_->GetWorksheet("Results").SetValue(1, 2, "old title");
  ui_.ExpectMessage("Velantis: Critical error", "", MsgAnswer::Ok, TextMatch::StartsWith);
  const RunOutcome outcome = RunWithEnglishResults(app_, *settings_, state_, Folders());
  ui_.VerifyAllShown();
  // The old results were cleared before the engine call failed, so the workbook counts as changed
  // although the run did not complete.
  EXPECT_TRUE(outcome.workbook_changed);
  EXPECT_FALSE(outcome.completed);

  // First run: the switches are written with their defaults.
  EXPECT_EQ(RegValueText(settings_->Read("BatchMode")), "0");
  EXPECT_EQ(RegValueText(settings_->Read("EraseIntermediateFiles")), "1");
  EXPECT_TRUE(state_.EraseIntermediateFlag);
  EXPECT_TRUE(ui_.StatusShown("Clearing old data..."));
  EXPECT_TRUE(wb_->GetWorksheet("Results").Value(1, 2).IsEmpty());

  const std::string work = (folder_ / "work").string() + "/";
  EXPECT_EQ(state_.TempDir, work);
  const std::string path = data_file_;
  // The second line has the count 4: speed in slot 1, direction in slot 2, then extra 3 and
  // production 4. The data file name is preceded by its length in bytes. In 1,3,1,0,0,1 one
  // anemometer is read from column 3, and the last number is the reference instrument. The heights
  // line starts with their number and keeps a comma at its end.
  const std::string expected = "4.37,\"16.0\",0,0\r\n"
                               "4,1,2,0,0,0,0,0,0,0,0,0,0,0,0,3,4\r\n"
                               "\"20200101000000\",\"20201231235000\"\r\n"
                               "1,1,1000\r\n" +
                               std::to_string(path.size()) + ",\"" + path + "\"\r\n" +
                               "1,3,1,0,0,1\r\n"
                               "1,4,1,0,0,1\r\n"
                               "1,2,1,0\r\n"
                               "1,0,0\r\n"
                               "1,40,\r\n"
                               "0,\"\"\r\n"
                               "0,\"\"\r\n"
                               "Test mast\r\n"
                               "2020\r\n";
  EXPECT_EQ(TempFolder::ReadFile(folder_ / "work" / "vesk.ini"), expected);

  const std::string dbg = TempFolder::ReadFile(folder_ / "work" / "Velantis.dbg");
  // The 6 is the number of power curve points, which the file also states after the curve name;
  // the first point, 3,0, follows it.
  EXPECT_EQ(std::count(dbg.begin(), dbg.end(), '\n'), 1003 + 6);
  EXPECT_NE(dbg.find("\r\nTest 2MW\r\n6\r\n3,0\r\n"), std::string::npos);

  EXPECT_EQ(state_.Settings[21], -1);
  EXPECT_EQ(state_.Settings[13], 16);
  EXPECT_EQ(state_.Settings[16], 600);
  EXPECT_EQ(state_.Settings[18], 80);
  EXPECT_EQ(state_.Settings[24], 2);
  EXPECT_EQ(state_.Settings[184], 1);
  EXPECT_EQ(state_.Settings[181], 1);
  // 32 is the default bin count of these slots; the PolarTIbins setting, tested below, replaces
  // only the one in slot 329 and leaves 328 alone.
  for (int slot : {328, 329, 330, 394}) EXPECT_EQ(state_.Settings[std::size_t(slot)], 32) << slot;
  EXPECT_EQ(state_.Settings[0], 1);
  EXPECT_EQ(state_.StartYear, 2020);
}

TEST_F(RunInputDriver, PolarBinsComeFromTheSettingsWhenGiven) {
  settings_->Write("PolarTIbins", int32_t{72});
  ui_.ExpectMessage("Velantis: Critical error", "", MsgAnswer::Ok, TextMatch::StartsWith);
  RunWithEnglishResults(app_, *settings_, state_, Folders());
  EXPECT_EQ(state_.Settings[328], 32);
  EXPECT_EQ(state_.Settings[329], 72);
}

TEST_F(RunInputDriver, DeveloperModeFromTheSettingsValue) {
  // Without a stored value developer mode is off.
  EXPECT_FALSE(DeveloperModeOn(*settings_));
  settings_->Write("DeveloperMode", int32_t{1});
  EXPECT_TRUE(DeveloperModeOn(*settings_));
}

TEST_F(RunInputDriver, WindShearExchangeOnlyInDeveloperMode) {
  settings_->Write("ImportExportShear", int32_t{1});
  settings_->Write("DeveloperMode", int32_t{1});
  // The two prompts come in this order: action 1 leads to the question for the file to create.
  ui_.ExpectInput("Velantis", "Enter the requested action:", "1", TextMatch::StartsWith);
  ui_.ExpectInput("Velantis", "File to create:", "Shear.txt");
  ui_.ExpectMessage("Velantis: Critical error", "", MsgAnswer::Ok, TextMatch::StartsWith);
  RunWithEnglishResults(app_, *settings_, state_, Folders());
  EXPECT_EQ(state_.Settings[331], 1);
  // The 9 is the length of Shear.txt, written before the name just as vesk.ini does for data
  // files.
  EXPECT_EQ(TempFolder::ReadFile(folder_ / "work" / "ModifyShear.txt"), "9,\"Shear.txt\"\r\n");
}

}  // namespace
}  // namespace velantis::testing
