/*
 * Drives JsonLineUi through string streams: the answers are laid down in the input before the
 * first call, and the output is parsed back into one JSON object per line. Questions take their
 * ids from 1 upwards in each new JsonLineUi, so the scripted answers must follow the order of the
 * calls. Further tests cover what is returned when answers are wrong or the input has ended, and
 * the lines that report state without asking anything.
 */
#include "host/ui/json_line_ui.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "support/scripted_ui.h"

namespace velantis {
namespace {

using nlohmann::json;

// json::parse throws on a line that is not a complete JSON value, so a message broken over two
// lines would fail the test here.
std::vector<json> Lines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(json::parse(line));
  return lines;
}

TEST(JsonLineUi, QuestionsCarryAnIdAndTakeTheMatchingAnswer) {
  std::istringstream in(R"({"id":1,"answer":"No"})"
                        "\n"
                        R"({"id":2,"text":"60"})"
                        "\n"
                        R"({"id":3,"cancel":true})"
                        "\n");
  std::ostringstream out;
  JsonLineUi ui(in, out);
  EXPECT_EQ(ui.Message("Overwrite it ?", "Velantis", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
  EXPECT_EQ(ui.AskInput({"Which height?", "Velantis", "40"}), std::optional<std::string>("60"));
  EXPECT_EQ(ui.ChooseFile("Open", "/tmp", {"*.xlsx"}, false), std::nullopt);
  ui.ShowStatus("Ready !");
  const std::vector<json> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["type"], "message");
  EXPECT_EQ(lines[0]["id"], 1);
  EXPECT_EQ(lines[0]["buttons"], "yes_no");
  EXPECT_EQ(lines[0]["button_names"], json::array({"Yes", "No"}));
  EXPECT_EQ(lines[0]["default"], "Yes");
  EXPECT_EQ(lines[1]["prompt"], "Which height?");
  EXPECT_EQ(lines[1]["default"], "40");
  EXPECT_EQ(lines[2]["type"], "choose_file");
  EXPECT_EQ(lines[2]["filters"], json::array({"*.xlsx"}));
  // Compares the whole object, so a status line must carry no id: nobody is to answer it.
  EXPECT_EQ(lines[3], json({{"type", "status"}, {"text", "Ready !"}}));
}

TEST(JsonLineUi, RefusesAnswersOfOtherQuestionsAndNonsenseThenReadsAgain) {
  std::istringstream in("not json\n"
                        R"({"id":7,"answer":"Yes"})"
                        "\n"
                        R"({"id":1,"answer":"Maybe"})"
                        "\n");
  std::ostringstream out;
  JsonLineUi ui(in, out);
  // Two refused lines, then an answer that names no button: the default button.
  EXPECT_EQ(ui.Message("Go on?", "Velantis", MsgIcon::Question, MsgButtons::YesNo, 2), MsgAnswer::No);
  const std::vector<json> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["type"], "error");
  EXPECT_EQ(lines[2]["type"], "error");
}

TEST(JsonLineUi, EndOfInputTakesDefaultsAndCancelsChoosers) {
  std::istringstream in("");
  std::ostringstream out;
  JsonLineUi ui(in, out);
  EXPECT_EQ(ui.Message("Overwrite?", "Velantis", MsgIcon::Question, MsgButtons::YesNoCancel, 3), MsgAnswer::Cancel);
  // At the end of input a text question counts as cancelled; its suggested "40" is not taken as
  // the answer.
  EXPECT_EQ(ui.AskInput({"Height?", "Velantis", "40"}), std::nullopt);
  EXPECT_EQ(ui.ChooseFolder("Folder", "/tmp"), std::nullopt);
  EXPECT_EQ(ui.ChooseColour(255), std::nullopt);
}

TEST(JsonLineUi, AMessageNamesTheCellACheckSelectedForIt) {
  std::istringstream in("");
  std::ostringstream out;
  JsonLineUi ui(in, out);
  // The noted cell is used up by the next message, which is why "Ready !" below comes out without
  // a cell line.
  ui.NoteProblemCell("Input!U9");
  ui.Message("Check the dates to exclude.", "Velantis", MsgIcon::Critical);
  ui.Message("Ready !");
  const std::vector<json> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["text"], "Check the dates to exclude.\n\nCell: Input!U9");
  EXPECT_EQ(lines[1]["text"], "Ready !");
}

TEST(JsonLineUi, ReportsTheSelectedCellOfTheActiveSheet) {
  testing::ScriptedUi scripted;
  Application app(scripted);
  Workbook& book = app.AddWorkbook();
  Worksheet& input = book.AddWorksheet("Input");
  book.Activate(input);
  // Row 9, column 21: the 21st letter is U, hence "U9" in the selection line.
  input.Cells(9, 21).Select();
  std::istringstream in("");
  std::ostringstream out;
  JsonLineUi ui(in, out);
  ui.ReportSelection(app);
  ui.ReportSaved("/tmp/book.xlsx");
  WriteJsonUiEnd(out, 3);
  const std::vector<json> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], json({{"type", "selection"}, {"sheet", "Input"}, {"cell", "U9"}}));
  EXPECT_EQ(lines[1], json({{"type", "saved"}, {"path", "/tmp/book.xlsx"}}));
  EXPECT_EQ(lines[2], json({{"type", "end"}, {"exit", 3}}));
}

}  // namespace
}  // namespace velantis
