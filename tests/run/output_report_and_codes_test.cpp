/*
 * Checks what the user is told after a run: the data-quality report, and the message for each
 * result code of the engine. Both are built from the run state, where the engine leaves counters,
 * file position and line number in numbered settings slots. The report text is made by one
 * function and shown by another, which also copies the log beside the workbook and offers to open
 * it. The error texts likewise come from one function and are shown by a second. Several tests
 * reuse one state for successive calls, so their steps depend on the order in which they stand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/model/workbook.h"
#include "host/text/vb_date.h"
#include "run/run_output.h"
#include "support/run_output_fixture.h"

namespace velantis {
namespace {

using ::testing::HasSubstr;
using testing::RunOutputFixture;
using testing::TextMatch;

// ---- data-quality report ----

TEST(DataQualityReport, ListsTheCountersInOrderWithTheirQuotedValues) {
  // The slots are filled in neither numeric nor display order on purpose; the report has its own
  // fixed order.
  RunOutputFixture f;
  auto& S = f.state.Settings;
  S[3] = 12;
  S[4] = 2.5f;
  S[392] = 1;
  S[386] = 3;
  S[389] = 4;
  S[293] = 2;
  // Not a counter but a value quoted inside another line: it is the calm speed shown as 0.5m/s in
  // the direction message.
  S[9] = 0.5f;
  S[369] = 7;
  S[370] = 1;
  S[54] = 1;
  // 2048 bytes make exactly the 2.0 kbytes at the end of the expected text.
  f.WriteFile("Velantis.log", std::string(2048, 'x'));
  const std::string log = (f.folder() / "Velantis.log").string();
  // The line ends are part of the comparison. The counter lines end in a bare \n, while the blocks
  // around them use \r\n, so making them uniform would break this test.
  EXPECT_EQ(DataQualityReportText(f.state, f / "Velantis.log"),
            "12 total error(s)\r\n2.5 warning(s)\r\n\r\n"
            "IMPORTANT warning: Data found exceed the expected number for the time period. Check "
            "replicate data and/or time step\n\n"
            "3 lines with wrong time format\n"
            "4 errors for σDIR<2° while U>Ucalm(=0.5m/s)\n"
            "7 data within the 1 excluded time-period\n"
            "1 wind gust spikes detected and corrected\n"
            "\r\nDetails in file:\r\n" + log + "\r\n(2.0 kbytes)\r\n\r\nHave a look at this file ?");
  // Slot 370 holds the number of excluded periods and decides between singular and plural; the 7
  // data come from slot 369.
  S[370] = 2;
  EXPECT_THAT(DataQualityReportText(f.state, f / "Velantis.log"), HasSubstr("7 data within the 2 excluded time-periods\n"));
  // The decimal separator of the host.
  EXPECT_THAT(DataQualityReportText(f.state, f / "Velantis.log", ','), HasSubstr("2,5 warning(s)"));
}

TEST(DataQualityReport, NoBoxWithoutErrorsAndWarningsOrInBatchMode) {
  RunOutputFixture f;
  f.state.Settings[135] = 5;  // a counter alone does not make a report
  EXPECT_EQ(DataQualityReportText(f.state, f / "Velantis.log"), "");
  ShowDataQualityReport(f.app, f.state);
  // From here the report would have something to say, so batch mode alone has to keep the box
  // away.
  f.state.Settings[3] = 1;
  f.state.BatchModeFlag = true;
  ShowDataQualityReport(f.app, f.state);
  // Covers both calls above: the first is silent for lack of totals, the second because of batch
  // mode.
  EXPECT_TRUE(f.ui.messages().empty());
}

TEST(DataQualityReport, TotalsWithoutCountersGiveAnEmptyList) {
  RunOutputFixture f;
  f.state.Settings[3] = 1;
  f.WriteFile("Velantis.log", "x");
  // The heading and the file part still appear with nothing between them, which leaves the run of
  // empty lines expected here.
  EXPECT_THAT(DataQualityReportText(f.state, f / "Velantis.log"),
              HasSubstr("1 total error(s)\r\n0 warning(s)\r\n\r\n\r\nDetails in file:"));
}

TEST(DataQualityReport, YesOpensTheLogNoGoesOn) {
  for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
    RunOutputFixture f;
    // One warning without any error is enough for the box to appear.
    f.state.Settings[4] = 1;
    f.WriteFile("Velantis.log", "log");
    f.ui.ExpectMessage("Velantis", "Have a look at this file ?", answer, TextMatch::Contains);
    ShowDataQualityReport(f.app, f.state);
    const MessageBox box = f.ui.messages().at(0);
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    EXPECT_EQ(box.icon, MsgIcon::Information);
    // The first button, Yes, is the default, so pressing Enter opens the log.
    EXPECT_EQ(box.default_button, 1);
    EXPECT_EQ(f.ui.opened_files().size(), answer == MsgAnswer::Yes ? 1u : 0u);
    if (answer == MsgAnswer::Yes) {
      EXPECT_EQ(f.ui.opened_files()[0], (f.folder() / "Velantis.log").string());
    }
  }
}

TEST(DataQualityReport, TheLogIsKeptBesideTheWorkbookAndNamedInTheReport) {
  RunOutputFixture f;
  std::filesystem::create_directories(f / "site");
  // The kept name is the workbook's name without its extension, followed by .velantis.log: "Mast
  // A.xlsx" gives "Mast A.velantis.log".
  const std::filesystem::path kept = f / "site" / "Mast A.velantis.log";
  f.app.AddWorkbook().set_path((f / "site" / "Mast A.xlsx").string());
  f.state.Settings[4] = 1;
  f.WriteFile("Velantis.log", "line 1\nline 2\n");
  // The box must name the kept copy. The log in the working folder is deleted when the command
  // ends, so its path would soon lead nowhere.
  f.ui.ExpectMessage("Velantis", "Details in file:\r\n" + kept.string() + "\r\n", MsgAnswer::Yes, TextMatch::Contains);
  ShowDataQualityReport(f.app, f.state);
  EXPECT_EQ(f.ReadFile("site/Mast A.velantis.log"), "line 1\nline 2\n");
  EXPECT_EQ(f.ui.opened_files(), std::vector<std::string>{kept.string()});
  EXPECT_EQ(f.state.KeptLogFile, kept.string());  // for the command's end summary

  // Batch mode keeps it too; a run whose engine wrote no log leaves none of an earlier run.
  f.WriteFile("Velantis.log", "second run\n");
  // Batch mode suppresses the box, not the copying. No further message is expected from here on,
  // and the rest of the test runs in this mode.
  f.state.BatchModeFlag = true;
  ShowDataQualityReport(f.app, f.state);
  EXPECT_EQ(f.ReadFile("site/Mast A.velantis.log"), "second run\n");
  EXPECT_EQ(f.state.KeptLogFile, kept.string());
  // Without a new log the old copy has to go, and KeptLogFile with it. Otherwise the log of an
  // earlier run would pass for that of this one.
  std::filesystem::remove(f / "Velantis.log");
  ShowDataQualityReport(f.app, f.state);
  EXPECT_FALSE(f.Exists("site/Mast A.velantis.log"));
  EXPECT_EQ(f.state.KeptLogFile, "");

  // A link planted under the log's name is replaced by the log, never written through.
  f.WriteFile("Velantis.log", "third run\n");
  f.WriteFile("elsewhere.txt", "not ours");
  // The kept name was freed by the step before, so the link can be created here. Writing through
  // it would overwrite elsewhere.txt.
  std::filesystem::create_symlink(f / "elsewhere.txt", kept);
  ShowDataQualityReport(f.app, f.state);
  EXPECT_EQ(f.ReadFile("elsewhere.txt"), "not ours");
  EXPECT_FALSE(std::filesystem::is_symlink(kept));
  EXPECT_EQ(f.ReadFile("site/Mast A.velantis.log"), "third run\n");
  EXPECT_EQ(f.state.KeptLogFile, kept.string());
}

TEST(DataQualityReport, ALogThatCannotBeKeptIsSaidSoAndNotNamedAsKept) {
  RunOutputFixture f;
  // A folder under the log's name: the log cannot take its place.
  std::filesystem::create_directories(f / "site" / "Mast A.velantis.log");
  f.app.AddWorkbook().set_path((f / "site" / "Mast A.xlsx").string());
  f.state.Settings[4] = 1;
  f.WriteFile("Velantis.log", "line 1\n");
  // The report falls back to the working copy, gives the reason of the failure, and warns that
  // this copy will not last. The run itself goes on.
  f.ui.ExpectMessage("Velantis",
                     "Details in file:\r\n" + (f.folder() / "Velantis.log").string() +
                         "\r\n(not kept beside the workbook: The file " + (f / "site" / "Mast A.velantis.log").string() +
                         " cannot be replaced: Is a directory; this copy is deleted when the command ends)\r\n",
                     MsgAnswer::No, TextMatch::Contains);
  ShowDataQualityReport(f.app, f.state);
  EXPECT_EQ(f.state.KeptLogFile, "");  // nothing kept, nothing to name as kept
}

TEST(DataQualityReport, AMissingLogIsSaidAndNotOffered) {
  RunOutputFixture f;
  f.state.Settings[3] = 2;
  // The missing file is reported in the same box as the totals, so the user still learns of the
  // errors.
  f.ui.ExpectMessage("Velantis", "(the file was not found)", MsgAnswer::Ok, TextMatch::Contains);
  ShowDataQualityReport(f.app, f.state);
  // With no file to open there is no question to answer, hence a single Ok button in place of Yes
  // and No.
  EXPECT_EQ(f.ui.messages().at(0).buttons, MsgButtons::Ok);
}

// ---- result codes ----

struct CodeCase {
  int code;
  std::string message;
};

TEST(RunErrorMessage, EachCodeHasItsMessage) {
  RunOutputFixture f;
  // Two files, so that picking the wrong one shows. The position in slot 2 counts from 1: the
  // value 2 means /data/b.txt.
  f.state.DataFileNames = {"/data/a.txt", "/data/b.txt"};
  f.state.Settings[2] = 2;
  f.state.Settings[1] = 345;
  f.state.AnalysisStart = DateSerial(2012, 3, 5);
  f.state.AnalysisEnd = DateSerial(2013, 11, 20);
  f.state.TimeStepSeconds = 600;
  const float t1[] = {2012, 4, 1, 9, 30};
  const float t2[] = {2012, 4, 1, 9, 35};
  for (int i = 0; i < 5; ++i) {
    // The earlier time goes to slots 150 to 154 and the later one to 145 to 149, so the message
    // for code 21 has to read the higher block first to give 09:30 and then 09:35.
    f.state.Settings[150 + i] = t1[i];
    f.state.Settings[145 + i] = t2[i];
  }
  // The ending shared by the codes that concern one line of a data file. Codes about the whole run
  // go without it, and code 19 names the file but no line, since a file that did not open has
  // none.
  const std::string FL = "\r\n\r\nFile : /data/b.txt\r\n\r\n Line Number:345";
  // The two last entries are codes without a text of their own, one above the known range and one
  // negative. They must still give a message that names the code, never an empty box.
  const std::vector<CodeCase> cases = {
      {1, "Problem with Initialization File !"},
      {2, "Number of days <0 ! Check start & stop dates"},
      {3, "Not enough memory for the calculations !"},
      {4, "Probably Wrong Time interval between data ! (Number of points > Memory needed)"},
      {5, "The number of valid data found in the specified time interval is < 2 !\r\n\r\n"
          "(from:5-Mar-2012 to:20-Nov-2013)\r\n\r\nCheck the Start & Stop dates at Table 2"},
      {6, "Month not in [1,12] ! Wrong Date format" + FL},
      {7, "Hour of Day not in [0,23] ! Wrong Time format" + FL},
      {8, "SDV is too high. Probably wrong column number !" + FL},
      {9, "Date format NOT supported ! (<6 digits)" + FL},
      {10, "The data were NOT sorted in time. The extra memory needed could not be allocated !"},
      {11, "Weibull distribution constants are OUT of range ! Something is wrong with the data OR try a "
           "different method"},
      {12, "The number of the date cannot be <1 or >366. Probably wrong column !" + FL},
      {13, "Column number exceeds limits"},
      {14, "The time Column is not correct !" + FL},
      {15, "Year < 1970 ! Wrong Date format" + FL},
      {16, "Day not in [1,31] ! Wrong Date format" + FL},
      {17, "Minutes not in [0,59] ! Wrong Time format" + FL},
      {18, "Seconds not in [0,59] ! Wrong Time format" + FL},
      {19, "A file could NOT be opened !\r\n\r\nFile : /data/b.txt"},
      {20, "The total energy of the wind is 0.0 !! \r\n\r\nSomething is wrong with the data"},
      {21, "The interval between 2 data points is less than 10minutes !\r\n\r\n"
           "01/04/2012 09:30  and  01/04/2012 09:35"},
      {22, "Calculation error during the per hour binning"},
      {23, "Valid data < 2 !!\n\nCheck log file (probably wrong column numbers)."},
      {24, "The computation engine (libvelantis2.so) does not match this version of Velantis. "
           "Re-install the program."},
      {25, "A data file became shorter while it was read ! Was it being written by another program ?" + FL},
      {26, "Year > 2067 ! Wrong Date format" + FL},
      {27, "The computation engine stopped with result code 27, which has no message of its own. "
           "The run was stopped."},
      {-7, "The computation engine stopped with result code -7, which has no message of its own. "
           "The run was stopped."},
  };
  for (const CodeCase& c : cases) EXPECT_EQ(RunErrorMessage(f.state, c.code), c.message) << c.code;
}

TEST(RunErrorMessage, AFilePositionOutsideTheListLeavesTheFilePartOut) {
  RunOutputFixture f;
  f.state.DataFileNames = {"/data/a.txt"};
  // A folder that does not exist, so there is no engine log from which a file name could be taken.
  f.state.TempDir = "/no/such/run/folder/";
  // With one file in the list just position 1 is valid. 0 and 2 lie directly on either side of it;
  // 2001 and -3 are far outside. None of them may index the list.
  for (float position : {0.0f, 2.0f, 2001.0f, -3.0f}) {
    f.state.Settings[2] = position;
    EXPECT_EQ(RunErrorMessage(f.state, 6), "Month not in [1,12] ! Wrong Date format") << position;
    // Without a data file, the file that failed is a result file of the working folder.
    EXPECT_EQ(RunErrorMessage(f.state, 19),
              "A file could NOT be opened !\r\n\r\nA result file could not be written in the working folder "
              "/no/such/run/folder/\r\n\r\nThe log of the run names the file.")
        << position;
  }
}

TEST(RunErrorMessage, AResultFileThatCannotBeWrittenIsNamedFromTheEngineLog) {
  RunOutputFixture f;
  f.state.DataFileNames = {"/data/a.txt"};
  // Position 0 means that no data file was at fault, which sends the search to the log of the run.
  f.state.Settings[2] = 0;
  // The path is what follows the fixed phrase on its line, without the line end. The phrase is
  // therefore a contract between the engine's log and this message.
  f.WriteFile("Velantis.log", "Velantis data check\r\n\r\nA result file could not be written: /no/such/folder/export.txt\r\n");
  EXPECT_EQ(RunErrorMessage(f.state, 19), "A file could NOT be opened !\r\n\r\nFile : /no/such/folder/export.txt");
}

TEST(ReportRunError, ShowsOneErrorBoxTitledVelantis) {
  RunOutputFixture f;
  // The text is compared in full here, so nothing may be added around the message of code 13.
  f.ui.ExpectMessage("Velantis", "Column number exceeds limits");
  ReportRunError(f.ui, f.state, 13);
  EXPECT_EQ(f.ui.messages().at(0).icon, MsgIcon::Critical);
  EXPECT_EQ(f.ui.messages().at(0).buttons, MsgButtons::Ok);
}

}  // namespace
}  // namespace velantis
