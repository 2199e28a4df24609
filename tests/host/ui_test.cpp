#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <sstream>

#include "host/ui/console_ui.h"
#include "host/model/application.h"
#include "host/model/worksheet.h"
#include "host/ui/problem_cell.h"
#include "support/scripted_ui.h"

namespace velantis {
namespace {

using testing::ScriptedUi;

// The default button is a position counted from 1: YesNoCancel with 3 is Cancel. A position the
// box does not have falls back to the first button, as YesNo with 3 gives Yes.
TEST(DefaultAnswer, FollowsTheDefaultButton) {
  struct Case {
    MsgButtons buttons;
    int default_button;
    MsgAnswer answer;
  };
  const Case cases[] = {
      {MsgButtons::Ok, 1, MsgAnswer::Ok},          {MsgButtons::OkCancel, 2, MsgAnswer::Cancel},
      {MsgButtons::YesNoCancel, 3, MsgAnswer::Cancel}, {MsgButtons::YesNo, 2, MsgAnswer::No},
      {MsgButtons::YesNo, 3, MsgAnswer::Yes},      {MsgButtons::AbortRetryIgnore, 2, MsgAnswer::Retry},
      {MsgButtons::RetryCancel, 1, MsgAnswer::Retry},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultAnswer({"t", "T", MsgIcon::None, c.buttons, c.default_button}), c.answer);
  }
}

TEST(ScriptedUi, AnswersExpectedPromptsInOrderAndRecordsEverything) {
  ScriptedUi ui;
  // Expectations take the title first and the text second, whereas Message and AskInput take the
  // text first. ExpectMessage compares no icon or buttons; ExpectMessageBox does.
  ui.ExpectMessage("Velantis", "Continue?", MsgAnswer::No)
      .ExpectInput("Name", "Your name", std::string("Ann"))
      .ExpectFolder("Pick", std::nullopt);
  ui.ShowStatus("Working 1");
  EXPECT_EQ(ui.Message("Continue?", "Velantis", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
  EXPECT_EQ(ui.AskInput({"Your name", "Name", "x"}), std::optional<std::string>("Ann"));
  EXPECT_EQ(ui.ChooseFolder("Pick", "/tmp"), std::nullopt);
  ui.OpenTextFile("/tmp/log.txt");
  ui.VerifyAllShown();
  // Only the three prompts count as shown; the status line and the opened file are recorded in
  // lists of their own.
  ASSERT_EQ(ui.shown().size(), 3u);
  EXPECT_EQ(ui.messages().at(0).icon, MsgIcon::Question);
  EXPECT_EQ(ui.shown()[1].answer, "Ann");
  EXPECT_TRUE(ui.shown()[2].cancelled);
  EXPECT_TRUE(ui.StatusShown("Working"));
  EXPECT_EQ(ui.opened_files(), std::vector<std::string>{"/tmp/log.txt"});
}

TEST(ScriptedUi, UnexpectedPromptFailsTheTestNamingItsText) {
  // EXPECT_NONFATAL_FAILURE wants exactly one failure, so the inner EXPECT_EQ must hold: after
  // reporting the surprise, the prompt still returns the answer of its default button, here button
  // 2, Cancel.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUi ui;
        EXPECT_EQ(ui.Message("Surprise", "T", MsgIcon::None, MsgButtons::OkCancel, 2),
                  MsgAnswer::Cancel);
      },
      "Surprise");
  // The expectation left unmet must not add a second failure when ui is destroyed, since only one
  // is accepted.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUi ui;
        ui.ExpectMessage("T", "Expected text");
        ui.Message("Other text", "T");
      },
      "Other text");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUi ui;
        ui.ExpectMessageBox({"Text", "T", MsgIcon::Critical, MsgButtons::Ok, 1}, MsgAnswer::Ok);
        ui.Message("Text", "T", MsgIcon::Exclamation);
      },
      "icon, buttons or default button differ");
}

// Nothing calls VerifyAllShown here, so the failure comes from the destructor. That is why ui
// lives inside the block.
TEST(ScriptedUi, ExpectedPromptNeverShownFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUi ui;
        ui.ExpectMessage("T", "Never shown");
      },
      "Never shown");
}

TEST(ConsoleUi, BatchTakesDefaultsAndPrintsTitleAndText) {
  std::istringstream in("y\n");
  std::ostringstream err;
  ConsoleUi ui({.batch = true}, in, err, true);
  // The waiting "y" is not used: in batch mode the default button 2 decides, which is No.
  EXPECT_EQ(ui.Message("Go on?", "Velantis", MsgIcon::Question, MsgButtons::YesNo, 2), MsgAnswer::No);
  EXPECT_EQ(ui.AskInput({"Value", "T", "42"}), std::optional<std::string>("42"));
  // A folder has no default answer in batch mode; the suggested "/x" is not taken and the choice
  // counts as cancelled.
  EXPECT_EQ(ui.ChooseFolder("Folder", "/x"), std::nullopt);
  EXPECT_NE(err.str().find("[Velantis] Go on?"), std::string::npos) << err.str();
}

// A check selects the bad cell before its message: the message names it on its own line, once.
TEST(ConsoleUi, NamesTheCellACheckSelectedUnderItsMessage) {
  std::istringstream in;
  std::ostringstream err;
  ConsoleUi ui({.batch = true}, in, err, false);
  Application app(ui);
  Workbook& wb = app.AddWorkbook();
  Worksheet& input = wb.AddWorksheet("Input");
  Worksheet& other = wb.AddWorksheet("My data");
  // Row and column count from 1, row first: column 21 is U, so the message must name U9.
  SelectProblemCell(input, 9, 21);
  // The selection also activates the sheet, although "My data" was added after it.
  EXPECT_EQ(wb.ActiveSheet(), &input);
  EXPECT_EQ(input.active_cell.row, 9);
  ui.Message("Invalid parameter (wrong decimal separator)", "Velantis: Wrong input", MsgIcon::Critical);
  ui.Message("Ready !");
  EXPECT_EQ(err.str(),
            "[Velantis: Wrong input] Invalid parameter (wrong decimal separator)\nCell: Input!U9\n"
            "[Velantis] Ready !\n");
  // Column 28 is 26 + 2, hence AB, and 55 is 2 * 26 + 3, hence BC. A sheet name with a blank is
  // put in quotes.
  EXPECT_EQ(SheetCellAddress(other, 2, 28), "'My data'!AB2");
  EXPECT_EQ(SheetCellAddress(input, 66, 55), "Input!BC66");
}

TEST(ConsoleUi, AsksOnATerminal) {
  // One line is read per attempt. "maybe" is refused and asked again, "n" is No, the empty line
  // takes default button 2 (Cancel), "hello" is the input, "." cancels the next one and "/data"
  // names the folder.
  std::istringstream in("maybe\nn\n\nhello\n.\n/data\n");
  std::ostringstream err;
  ConsoleUi ui({}, in, err, true);
  EXPECT_EQ(ui.Message("Go on?", "V", MsgIcon::Question, MsgButtons::YesNo, 1), MsgAnswer::No);
  EXPECT_EQ(ui.Message("Again?", "V", MsgIcon::Question, MsgButtons::OkCancel, 2), MsgAnswer::Cancel);
  EXPECT_EQ(ui.AskInput({"Value", "T", "42"}), std::optional<std::string>("hello"));
  EXPECT_EQ(ui.AskInput({"Value", "T", "42"}), std::nullopt);
  EXPECT_EQ(ui.ChooseFolder("Folder", ""), std::optional<std::string>("/data"));
  EXPECT_NE(err.str().find("Please type one of"), std::string::npos);
}

// assume_yes overrides the default button, so a YesNo box with default No gives Yes. A box without
// a Yes gives Retry, which is also its default here.
TEST(ConsoleUi, YesAnswersQuestionsWithoutATerminal) {
  std::istringstream in;
  std::ostringstream err;
  ConsoleUi ui({.assume_yes = true}, in, err, false);
  EXPECT_EQ(ui.Message("Go on?", "V", MsgIcon::Question, MsgButtons::YesNo, 2), MsgAnswer::Yes);
  EXPECT_EQ(ui.Message("Go on?", "V", MsgIcon::Question, MsgButtons::AbortRetryIgnore, 2),
            MsgAnswer::Retry);
}

TEST(ConsoleUi, ShowsATextFileOnATerminalAndOnlyNamesItInBatch) {
  const std::string path = ::testing::TempDir() + "console_ui_log.txt";
  {
    // The unnamed stream is closed at the end of this statement, so the text is on disk before it
    // is read back.
    std::ofstream(path) << "rejected line 12\n";
  }
  std::istringstream in;
  std::ostringstream shown, named;
  ConsoleUi({}, in, shown, true).OpenTextFile(path);
  ConsoleUi({.batch = true}, in, named, true).OpenTextFile(path);
  EXPECT_NE(shown.str().find("rejected line 12"), std::string::npos) << shown.str();
  EXPECT_EQ(named.str().find("rejected line 12"), std::string::npos) << named.str();
  EXPECT_NE(named.str().find(path), std::string::npos) << named.str();
  std::remove(path.c_str());
}

// Names and lines from files reach the terminal with their control characters shown: a message
// keeps its own line breaks, a title, a default value and a status line are one line each.
TEST(ConsoleUi, ShowsTheControlCharactersOfEveryText) {
  const std::string path = ::testing::TempDir() + "console_ui_controls.txt";
  {
    // Binary mode keeps "\r\n" as two bytes on every platform; the check below expects exactly
    // these.
    std::ofstream(path, std::ios::binary) << "line 7: 12.5\x1B[2J;Σ\r\n";
  }
  std::istringstream in;
  std::ostringstream err, file;
  ConsoleUi ui({.batch = true}, in, err, false);
  ui.Message("Sheet \"a\x1B]0;owned\x07\" is empty.\r\nΓειά\rx", "Velantis: \"My\nsheet\"", MsgIcon::Critical);
  // Only the echo is made visible: the returned answer keeps its raw line break, while the output
  // shows it as \x0A.
  EXPECT_EQ(ui.AskInput({"Name\x9B", "T", "d\nef"}), std::optional<std::string>("d\nef"));
  ui.ShowStatus("Converting Sheet: mast\x08\u202Elive\u200B\n80m Row: 1");
  EXPECT_EQ(err.str(),
            "[Velantis: \"My\\x0Asheet\"] Sheet \"a\\x1B]0;owned\\x07\" is empty.\r\nΓειά\\x0Dx\n"
            "[T] Name\\x9B\n  -> d\\x0Aef\n"
            "Converting Sheet: mast\\x08\\u202Elive\\u200B\\x0A80m Row: 1\n");
  // A console without batch mode is needed here, because batch mode would only name the file.
  ConsoleUi({}, in, file, true).OpenTextFile(path);
  EXPECT_NE(file.str().find("line 7: 12.5\\x1B[2J;Σ\r\n"), std::string::npos) << file.str();
  std::remove(path.c_str());
}

}  // namespace
}  // namespace velantis
