/*
 * Drives the Advanced Options form through its event handlers and compares the grid with what the
 * settings store then holds. A test writes a set under "ControlParameters", loads a form over the
 * same store, edits cells through the editor and ends with OK or Cancel. Edits live in the grid
 * until OK checks, normalises and stores them. Grid rows 0 to 64 match the fields of the
 * semicolon-separated set, so an expected string is the defaults with one field replaced.
 */
#include "addin/adv_options_form.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/model/application.h"
#include "host/files/settings_store.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

class AdvOptionsTest : public ::testing::Test {
 protected:
  // Members are built in this order: settings needs the folder's path and app needs ui, so neither
  // may move above what it uses.
  testing::TempFolder folder;
  SettingsStore settings{folder / "s.json"};
  testing::ScriptedUi ui;
  Application app{ui};
  std::string defaults = JoinControlParameters(ControlParameterDefaults(Locale::Default()));

  AdvOptionsForm Loaded(const Locale& locale = Locale::Default()) {
    AdvOptionsForm form(ControlParameterContext{app, settings, locale, false, 4.37f});
    form.Load(false);
    return form;
  }
  // Enters a value by keys: the first character opens the editor, the rest is typed, and Enter
  // moves the text to the grid. The text must not be empty, because substr(1) throws on an empty
  // string.
  void Edit(AdvOptionsForm& form, int row, const std::string& text) {
    form.SetRow(row);
    form.FG2_KeyPress(static_cast<unsigned char>(text[0]));
    form.TxtEdit_Type(text.substr(1));
    form.TxtEdit_KeyDown(kKeyEnter);
  }
  std::string InForce() { return RegValueText(settings.Read("ControlParameters")); }
  std::string WithField(int row, const std::string& value) {
    ControlTexts f = SplitControlParameters(defaults);
    f[static_cast<size_t>(row)] = value;
    return JoinControlParameters(f);
  }
};

TEST_F(AdvOptionsTest, LoadShowsTheSetInForce) {
  settings.Write("ControlParameters", WithField(64, "30"));
  AdvOptionsForm form = Loaded();
  EXPECT_EQ(form.CellText(0, 0), " GENERAL CHECKS");
  EXPECT_TRUE(form.CellBold(0));
  EXPECT_FALSE(form.CellBold(1));
  EXPECT_EQ(form.CellText(64, 1), "30");
  EXPECT_EQ(form.Row(), 0);
  EXPECT_EQ(form.Col(), 1);
  EXPECT_EQ(form.Label2(), "ATTENTION: the decimal separator for this PC is:  .  (ie: pi=3.14)");
  EXPECT_EQ(settings.Read("DefControlParameters"), RegValue(defaults));
  EXPECT_EQ(Loaded(Locale::Greek()).Label2(),
            "ATTENTION: the decimal separator for this PC is:  ,  (ie: pi=3,14)");
}

TEST_F(AdvOptionsTest, EditorEscDiscardsEnterKeepsUpAndDownStayInTheGrid) {
  settings.Write("ControlParameters", defaults);
  AdvOptionsForm form = Loaded();
  form.SetRow(3);
  // The key press replaces the cell's 90 in the editor, and the typed carriage return is not taken
  // in, so 7 and 5 give 75.
  form.FG2_KeyPress('7');
  form.TxtEdit_Type("5\r");
  EXPECT_EQ(form.EditorText(), "75");
  form.TxtEdit_KeyDown(kKeyEsc);
  EXPECT_EQ(form.CellText(3, 1), "90");
  // A double click opens the editor on the existing text, so typing 0 turns 90 into 900.
  form.FG2_DblClick();
  EXPECT_EQ(form.EditorText(), "90");
  form.TxtEdit_Type("0");
  form.TxtEdit_KeyDown(kKeyEnter);
  EXPECT_EQ(form.CellText(3, 1), "900");
  EXPECT_EQ(InForce(), defaults);  // nothing stored before OK

  // Up and Down commit the text and move one row, but stop at the ends: row 0 and row 64 keep the
  // selection.
  form.SetRow(0);
  form.FG2_KeyPress('1');
  form.TxtEdit_KeyDown(kKeyUp);
  EXPECT_EQ(form.Row(), 0);
  EXPECT_EQ(form.CellText(0, 1), "1");
  form.SetRow(64);
  form.FG2_KeyPress('9');
  form.TxtEdit_KeyDown(kKeyDown);
  EXPECT_EQ(form.Row(), 64);
  EXPECT_EQ(form.CellText(64, 1), "9");
  form.FG2_KeyPress('2');
  form.TxtEdit_KeyDown(kKeyUp);
  EXPECT_EQ(form.Row(), 63);
  EXPECT_EQ(form.CellText(64, 1), "2");
}

TEST_F(AdvOptionsTest, OkNormalisesAndStoresSectionRowsEmpty) {
  settings.Write("ControlParameters", defaults);
  AdvOptionsForm form = Loaded();
  Edit(form, 2, " 2.50");
  Edit(form, 0, "5");  // a section row: editable, stored empty
  EXPECT_TRUE(form.OK_Click());
  EXPECT_FALSE(form.Loaded());
  // Field 0 is empty in the expected string, so the 5 typed there is dropped.
  EXPECT_EQ(InForce(), WithField(2, "2.5"));
  EXPECT_EQ(form.CellText(2, 1), "2.5");
}

TEST_F(AdvOptionsTest, OkThatCannotSaveSaysSoAndKeepsTheFormOpen) {
  std::filesystem::create_directories(folder / "cfg");
  SettingsStore store(folder / "cfg" / "s.json");
  store.Write("ControlParameters", defaults);
  AdvOptionsForm form(ControlParameterContext{app, store, Locale::Default(), false, 4.37f});
  form.Load(false);
  Edit(form, 2, "2.5");
  // The settings folder is gone and a file stands in its place: nothing can be saved there.
  std::filesystem::remove_all(folder / "cfg");
  folder.WriteFile("cfg", "not a folder");
  ui.ExpectMessage("Velantis", "The Advanced Options could not be saved in the settings file " +
                                   (folder / "cfg" / "s.json").string() + ". Nothing was changed.");
  EXPECT_FALSE(form.OK_Click());
  EXPECT_TRUE(form.Loaded());
}

TEST_F(AdvOptionsTest, OkRefusesTextAndNonPositiveSpeedBand) {
  settings.Write("ControlParameters", defaults);
  struct Case {
    int row;
    const char* value;
    const char* reason;
  };
  // "abc" in row 39 is reported as not a number, so that check comes before the one for values <=
  // 0. An empty parameter is refused, unlike a section row.
  const Case cases[] = {
      {10, "abc", " is not a number"},  {5, "", " is not a number"},
      {39, "0", " cannot be <= 0"},     {39, "-1", " cannot be <= 0"},
      {39, "abc", " is not a number"},
  };
  for (const Case& c : cases) {
    AdvOptionsForm form = Loaded();
    form.SetRow(c.row);
    form.FG2_DblClick();
    form.TxtEdit_SetText(c.value);
    form.TxtEdit_KeyDown(kKeyEnter);
    // Moves off the bad row, so the row check below shows that OK itself went back to it.
    form.SetRow(20);
    ui.ExpectMessageBox({"The value for : \r\n\r\n" + form.CellText(c.row, 0) + "\r\n\r\n" +
                             c.reason,
                         "Velantis", MsgIcon::Critical, MsgButtons::Ok, 1},
                        MsgAnswer::Ok);
    EXPECT_FALSE(form.OK_Click()) << c.value;
    EXPECT_TRUE(form.Loaded());
    EXPECT_EQ(form.Row(), c.row);
    EXPECT_EQ(InForce(), defaults);
  }
}

TEST_F(AdvOptionsTest, ResetThenCancelChangesNothing) {
  settings.Write("ControlParameters", WithField(64, "30"));
  AdvOptionsForm form = Loaded();
  // Fills the grid with defaults but leaves the stored 30 alone, which is why Cancel can still
  // keep it.
  form.DefaultValues_Click();
  EXPECT_EQ(form.CellText(64, 1), "56");
  form.Cancel_Click();
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(InForce(), WithField(64, "30"));
}

}  // namespace
}  // namespace velantis
