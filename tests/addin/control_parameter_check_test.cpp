/*
 * Checks how a run decides which control parameters to use: the block on Input, the block the last
 * run left on TempData, or the defaults. CheckControlParameters looks at Input first, turns to
 * TempData when that block is gone, and installs the defaults when neither gives a usable set.
 * Differences are put to the user, whose answer decides whether a set goes into
 * "ControlParameters" or the abort flag is raised. The remaining tests cover the parameter count
 * by version, the separator test and the writer that produces both blocks.
 */
#include "addin/control_parameter_check.h"

#include <gtest/gtest.h>

#include "addin/control_parameter_sheets.h"
#include "host/model/application.h"
#include "host/model/range.h"
#include "host/files/settings_store.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

// Columns count from 1, so BB is 2 * 26 + 2 = 54 and BO is 2 * 26 + 15 = 67. Input holds label,
// value and ID in BB to BD, and TempData holds them in BO to BQ. Row 1 is the heading, so table
// row r stands in sheet row r + 2: row 64 is in sheet row 66.
constexpr int kBB = 54, kBC = 55, kBD = 56, kBO = 67, kBP = 68, kBQ = 69;
const std::string kCrLf = "\r\n";

class ControlCheckTest : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  SettingsStore settings{folder / "s.json"};
  testing::ScriptedUi ui;
  Application app{ui};
  Workbook& wb = app.AddWorkbook();
  Worksheet& input = wb.AddWorksheet("Input");
  Worksheet& temp = wb.AddWorksheet("TempData");
  std::string defaults = JoinControlParameters(ControlParameterDefaults(Locale::Default()));

  ControlParameterContext Ctx(float previous_version = 4.37f, bool greek = false) {
    return ControlParameterContext{app, settings, Locale::Default(), greek, previous_version};
  }
  // Both blocks as a run would leave them for the given set.
  void WriteBlocks(const std::string& set) {
    // The writer takes its values from the store, so the given set becomes the one in force. A
    // test that wants another set in force must write it after this call.
    settings.Write("ControlParameters", set);
    WriteControlParametersToSheets(wb, settings, Locale::Default(), false, true, true);
  }
  // Empties the heading and the 65 rows below it, so that the check finds no block on Input and
  // goes on to TempData. The ID column is left as it is.
  void ClearInputBlock() {
    for (int r = 1; r <= 66; ++r) {
      input.SetValue(r, kBB, CellValue());
      input.SetValue(r, kBC, CellValue());
    }
  }
  std::string InForce() { return RegValueText(settings.Read("ControlParameters")); }
  std::string WithField(int row, const std::string& value) {
    ControlTexts f = SplitControlParameters(defaults);
    f[static_cast<size_t>(row)] = value;
    return JoinControlParameters(f);
  }
};

TEST_F(ControlCheckTest, MissingInputBlockFromInputInstallsDefaults) {
  settings.Write("ControlParameters", std::string("old"));
  // Starts as true so that a false afterwards must have been set by the call; the tests that
  // expect an abort start with false.
  bool abort = true;
  CheckControlParameters(Ctx(), abort, true);
  EXPECT_FALSE(abort);
  EXPECT_EQ(InForce(), defaults);
  EXPECT_EQ(settings.Read("DefControlParameters"), RegValue(defaults));
}

TEST_F(ControlCheckTest, EmptyBlocksInstallDefaultsWithoutAMessage) {
  bool abort = true;
  CheckControlParameters(Ctx(), abort, false);
  EXPECT_FALSE(abort);
  EXPECT_EQ(InForce(), defaults);
}

TEST_F(ControlCheckTest, InputBlockEqualToDefaultsIsStoredSilently) {
  WriteBlocks(defaults);
  settings.Write("ControlParameters", std::string("something else"));
  bool abort = true;
  CheckControlParameters(Ctx(), abort, false);
  EXPECT_FALSE(abort);
  EXPECT_EQ(InForce(), defaults);
}

TEST_F(ControlCheckTest, ChangedInputValueAsksAndCancelKeepsTheSetInForce) {
  WriteBlocks(defaults);
  // The number 85 becomes the field text "85" and counts as one difference.
  input.SetValue(4, kBC, CellValue(85.0));  // row 2: wind speed lower limit 0 -> 85
  settings.Write("ControlParameters", std::string("before"));
  const std::string text = "The 'Input' sheet contains 1 parameters different that the default ones:" +
                           kCrLf + kCrLf + "Reject Wind Speed data, if less than [m/s]: = 85" +
                           kCrLf + kCrLf + kCrLf + "Continue ?";
  ui.ExpectMessageBox({text, "Velantis: Warning", MsgIcon::Information, MsgButtons::OkCancel, 1},
                      MsgAnswer::Cancel);
  bool abort = false;
  CheckControlParameters(Ctx(), abort, false);
  EXPECT_TRUE(abort);
  EXPECT_EQ(InForce(), "before");

  // The flag is still true from the first call, so the second one has to clear it. OK stores the
  // whole set read from the sheet: the defaults with field 2 changed.
  ui.ExpectMessage("Velantis: Warning", text, MsgAnswer::Ok);
  CheckControlParameters(Ctx(), abort, false);
  EXPECT_FALSE(abort);
  EXPECT_EQ(InForce(), WithField(2, "85"));
}

TEST_F(ControlCheckTest, GreekMessageWhenResultsAreGreek) {
  WriteBlocks(defaults);
  input.SetValue(4, kBC, CellValue(85.0));
  ui.ExpectMessage("Velantis: Warning", "Στο φύλλο 'Input' υπάρχουν 1 διαφορετικές παράμετροι",
                   MsgAnswer::Ok, testing::TextMatch::StartsWith);
  bool abort = false;
  CheckControlParameters(Ctx(4.37f, true), abort, false);
  EXPECT_FALSE(abort);
}

TEST_F(ControlCheckTest, WrongDecimalSeparatorStopsWithTheCellSelected) {
  WriteBlocks(defaults);
  // A text cell with a decimal comma, under a locale that uses the point. This stop comes before
  // the question about changed parameters, so a single message is scripted, and the cell at fault
  // is left selected.
  input.SetValue(21, kBC, CellValue("0,1"));  // row 19
  settings.Write("ControlParameters", std::string("before"));
  ui.ExpectMessageBox({"Invalid parameter (wrong decimal separator)", "Velantis: Wrong input",
                       MsgIcon::Critical, MsgButtons::Ok, 1},
                      MsgAnswer::Ok);
  bool abort = false;
  CheckControlParameters(Ctx(), abort, false);
  EXPECT_TRUE(abort);
  EXPECT_EQ(InForce(), "before");
  EXPECT_EQ(wb.ActiveSheet(), &input);
  EXPECT_EQ(input.active_cell.row, 21);
  EXPECT_EQ(input.active_cell.col, kBC);
  EXPECT_EQ(ui.message_cells(), std::vector<std::string>{"Input!BC21"});
}

TEST_F(ControlCheckTest, EmptyOrTextValueNeverReachesTheSetInForce) {
  WriteBlocks(defaults);
  // The empty text differs from the default 1, so the user is asked first. After OK the set is
  // still refused, because the field is not a number, and "before" stays in force although the
  // user agreed.
  input.SetValue(8, kBC, CellValue(""));  // row 6
  settings.Write("ControlParameters", std::string("before"));
  ui.ExpectMessage("Velantis: Warning", "The 'Input' sheet contains 1 parameters", MsgAnswer::Ok,
                   testing::TextMatch::StartsWith);
  ui.ExpectMessage("Velantis: Wrong input",
                   "Invalid parameter (not a number):\r\nReject identical Wind Dir. data for 3 "
                   "successive time steps (0=no, 1=yes)");
  bool abort = false;
  CheckControlParameters(Ctx(), abort, false);
  EXPECT_TRUE(abort);
  EXPECT_EQ(InForce(), "before");
  EXPECT_EQ(input.active_cell.row, 8);
  EXPECT_EQ(input.active_cell.col, kBC);
  // The question names no cell; the stop names the one it selected.
  EXPECT_EQ(ui.message_cells(), (std::vector<std::string>{"", "Input!BC8"}));
}

TEST_F(ControlCheckTest, RedTempDataWithoutDifferencesStillAsks) {
  WriteBlocks(defaults);
  ClearInputBlock();
  // The values equal the defaults, so the count in the message is 0, yet the colour alone is
  // enough to ask. The writer gives 255 to a value such as "abc" and does not use it on a default
  // set.
  temp.Cells(5, kBP).SetFontColour(Colour::FromRgb(255));
  ui.ExpectMessage("Velantis: Warning",
                   "Last time this file was run, it used 0 parameters different that the default "
                   "ones (choose 'Cancel' to see them...)" + kCrLf + kCrLf + kCrLf + kCrLf +
                       "Keep the previous 'Advanced Options' values and run ?" + kCrLf + kCrLf +
                       "previous parameters = Yes" + kCrLf + "default parameters = No" + kCrLf +
                       "abort execution = Cancel",
                   MsgAnswer::Yes);
  bool abort = true;
  CheckControlParameters(Ctx(), abort, false);
  EXPECT_FALSE(abort);
  EXPECT_EQ(InForce(), defaults);
}

TEST_F(ControlCheckTest, PreviousRunValuesKeptOrDroppedOrShown) {
  WriteBlocks(WithField(64, "30"));
  ClearInputBlock();
  for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel}) {
    // Set again on each pass, since Yes and No replace it; otherwise the Cancel pass could not
    // show that nothing was stored. Cancel comes last, so the selection checked after the loop is
    // the one it left.
    settings.Write("ControlParameters", std::string("before"));
    ui.ExpectMessage("Velantis: Warning", "Last time this file was run, it used 1 parameters",
                     answer, testing::TextMatch::StartsWith);
    bool abort = false;
    CheckControlParameters(Ctx(), abort, false);
    EXPECT_EQ(abort, answer == MsgAnswer::Cancel);
    const std::string expected =
        answer == MsgAnswer::Yes ? WithField(64, "30") : answer == MsgAnswer::No ? defaults : "before";
    EXPECT_EQ(InForce(), expected);
  }
  EXPECT_EQ(wb.ActiveSheet(), &temp);
  EXPECT_EQ(temp.active_cell.col, kBO);
  EXPECT_EQ(temp.active_cell.row, 1);
}

TEST_F(ControlCheckTest, VersionsWithoutAMappingInstallDefaults) {
  // ParameterCountOfVersion gives 0 for these, so a block that is not valid cannot be mapped and
  // the defaults go in without a question. The label is changed on each pass because WriteBlocks
  // restores it.
  for (float version : {4.13f, 3.95f, 4.36f}) {
    WriteBlocks(WithField(64, "30"));
    ClearInputBlock();
    temp.SetValue(2, kBO, CellValue("An older label"));  // the block is not valid
    bool abort = true;
    CheckControlParameters(Ctx(version), abort, false);
    EXPECT_FALSE(abort) << version;
    EXPECT_EQ(InForce(), defaults) << version;
  }
}

TEST_F(ControlCheckTest, UnknownOldVersionAsksWithCancelAsDefault) {
  WriteBlocks(WithField(64, "30"));
  ClearInputBlock();
  temp.SetValue(2, kBO, CellValue("An older label"));
  settings.Write("ControlParameters", std::string("before"));
  // The 2 makes the second button, Cancel, the default, where the other boxes in these tests use
  // 1. A version of -1 leads to this question, unlike the versions above, which go straight to the
  // defaults.
  ui.ExpectMessageBox(
      {ControlCheckMessages::OlderVersion(false), "Velantis: Warning", MsgIcon::Question,
       MsgButtons::OkCancel, 2},
      MsgAnswer::Cancel);
  bool abort = false;
  CheckControlParameters(Ctx(-1.0f), abort, false);
  EXPECT_TRUE(abort);
  EXPECT_EQ(InForce(), "before");
  EXPECT_NE(ControlCheckMessages::OlderVersion(true).find("\r\n\r\nEπιλέξτε"), std::string::npos);
}

TEST_F(ControlCheckTest, OldBlockMappedByIds) {
  // A version with 52 parameters wrote the rows whose IDs are below 52, in its own order.
  const auto& table = ControlParameterTable();
  const ControlTexts d = ControlParameterDefaults(Locale::Default());
  int k = 0;
  for (int r = 0; r < kControlParameterRows; ++r) {
    // Skipped rows leave no gap, so k falls behind r and a value's position in the old block no
    // longer tells its table row. Row 12, with ID 64, is one of those left out.
    if (table[static_cast<size_t>(r)].id >= 52) continue;
    // The "old " prefix keeps the block from being taken for the current layout, so it has to be
    // read through the 52 parameters known for the version.
    temp.SetValue(k + 2, kBO, CellValue(std::string("old ") + table[static_cast<size_t>(r)].label));
    temp.SetValue(k + 2, kBP, CellValue(d[static_cast<size_t>(r)]));
    if (r == 2) {
      temp.SetValue(k + 2, kBP, CellValue(1.5));
      temp.Cells(k + 2, kBP).SetFontColour(Colour::FromRgb(255));
    }
    ++k;
  }
  EXPECT_EQ(k, 52);
  // The question shows the table's own label without the "old " prefix, so the sheet supplies the
  // value but not the wording.
  ui.ExpectMessage("Velantis: Warning",
                   "Last time this file was run, it used 1 parameters different that the default "
                   "ones (choose 'Cancel' to see them...)\r\n\r\nReject Wind Speed data, if less "
                   "than [m/s]: = 1.5\r\n",
                   MsgAnswer::Yes, testing::TextMatch::StartsWith);
  bool abort = false;
  CheckControlParameters(Ctx(3.85f), abort, false);
  EXPECT_FALSE(abort);
  // The 1.5 is back at table row 2, and parameters the old block did not have take their defaults.
  EXPECT_EQ(InForce(), WithField(2, "1.5"));
}

TEST(ParameterCount, VersionTable) {
  struct Case {
    float version;
    int count;
  };
  // Some counts cover a range, such as 63 for 4.31 to 4.34, but there are gaps: 4.13 gives 0
  // although 4.12 and 4.14 are known. 0 means that no mapping exists.
  const Case cases[] = {{4.35f, 64}, {4.31f, 63}, {4.34f, 63}, {4.3f, 62},  {4.15f, 61},
                        {4.29f, 61}, {4.14f, 60}, {4.12f, 59}, {4.13f, 0},  {4.08f, 53},
                        {4.11f, 53}, {3.83f, 52}, {3.89f, 52}, {3.95f, 0},  {4.36f, 0}};
  for (const Case& c : cases) EXPECT_EQ(ParameterCountOfVersion(c.version), c.count) << c.version;
}

TEST(HasWrongDecimalSeparator, CasesOfBothLocales) {
  struct Case {
    const char* text;
    const char* decimal;
    const char* thousands;
    bool wrong;
  };
  // A false result does not mean that the text is a number: "12 5" and the empty text pass too, so
  // a caller needs a separate number check. With a decimal point "2,5" is wrong, while "1,234.5"
  // and even "1,2345" pass.
  const Case cases[] = {
      {"0.5", ",", ".", true},     {"1.234,5", ",", ".", false}, {"1,23.4", ",", ".", true},
      {"2,5", ".", ",", true},     {"1,234.5", ".", ",", false}, {"1 2.5", ".", ",", true},
      {"12 5", ".", ",", false},   {"5", ".", ",", false},       {"2.5", ".", ",", false},
      {" 0.95 ", ".", ",", false}, {"", ".", ",", false},        {"1,2345", ".", ",", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasWrongDecimalSeparator(c.text, c.decimal, c.thousands), c.wrong) << c.text;
  }
}

TEST_F(ControlCheckTest, SheetBlocksOfTheDefaultSet) {
  WriteBlocks(defaults);
  EXPECT_EQ(temp.Value(1, kBO).AsText(), "Advanced Options used for these results");
  EXPECT_EQ(temp.Value(1, kBP).AsText(), "Value");
  EXPECT_EQ(temp.Value(2, kBO).AsText(), " GENERAL CHECKS");
  EXPECT_TRUE(temp.Value(2, kBP).AsText().empty());
  EXPECT_EQ(temp.Value(52, kBP), CellValue(0.95));  // row 50
  // Sheet row 14 is table row 12, whose ID is 64, so this column cannot be worked out from the row
  // number.
  EXPECT_EQ(temp.Value(14, kBQ), CellValue(64.0));
  EXPECT_EQ(temp.ColumnWidth(kBO), 60);
  for (int r = 2; r <= 66; ++r) {
    // A default value must not carry 255, since a red value on TempData makes the next check ask
    // even when nothing differs.
    EXPECT_NE(temp.Style(r, kBP).font.colour.Resolve(), 255) << r;
    EXPECT_NE(input.Style(r, kBC).font.colour.Resolve(), 255) << r;
  }
  EXPECT_EQ(input.Value(1, kBB).AsText(), "Advanced Options");
  EXPECT_EQ(input.Value(1, kBD).AsText(), "ParamID");
  EXPECT_TRUE(input.ColumnHidden(kBD));
  EXPECT_TRUE(input.Style(2, kBB).font.bold);
  EXPECT_FALSE(input.Style(3, kBB).font.bold);
  EXPECT_EQ(input.Style(2, kBB).font.size, 8);
  EXPECT_EQ(input.Style(2, kBB).borders.left.style, LineStyle::Double);
  EXPECT_EQ(input.Style(2, kBB).borders.bottom.style, LineStyle::None);
}

TEST_F(ControlCheckTest, TextFieldIsWrittenAsRedTextAndInputCanBeLeftAlone) {
  settings.Write("ControlParameters", WithField(3, "abc"));
  // The three flags ask for Greek headings, for TempData to be written and for Input to be left
  // alone.
  WriteControlParametersToSheets(wb, settings, Locale::Default(), true, true, false);
  EXPECT_EQ(temp.Value(5, kBP), CellValue("abc"));
  EXPECT_EQ(temp.Style(5, kBP).font.colour.Resolve(), 255);
  EXPECT_EQ(temp.Value(1, kBP).AsText(), "Tιμή");
  // The count covers the whole sheet, so a single heading or style kept as a stored cell would
  // show up here.
  EXPECT_EQ(input.StoredCellCount(), 0u);
  EXPECT_FALSE(input.ColumnHidden(kBD));
}

}  // namespace
}  // namespace velantis
