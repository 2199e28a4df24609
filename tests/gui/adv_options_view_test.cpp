/*
 * Drives the widgets of AdvOptionsView over an AdvOptionsForm and checks both the form and the
 * "ControlParameters" text in the settings. The fixture loads the form before a view is built on
 * it; a typed cell goes through the grid into the form, and OK or Cancel then decides what happens
 * to the settings. An accepted OK stores the values and unloads the form, a refused one leaves the
 * form loaded and the settings as they were, and Cancel unloads it without storing.
 */
#include "gui/adv_options_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "addin/adv_options_form.h"
#include "gui/gui_test_support.h"
#include "gui/gui_text.h"
#include "host/model/application.h"
#include "host/files/settings_store.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::gui {
namespace {

// Counted from 0, both as a grid row and as an index into the split ControlParameters text.
constexpr int kBandRow = 39;  // "For 10<U<15 multiply the above ratios by:"

class AdvOptionsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velantis::testing::QtApp();
    form.Load(false);
  }
  std::string InForce() { return RegValueText(settings.Read("ControlParameters")); }
  void Type(AdvOptionsView& view, int row, const char* text) { view.grid()->item(row, 1)->setText(text); }

  // The order of these members matters: settings takes its path from folder, app is built on ui,
  // and form on app and settings, so each must be declared after what it uses.
  velantis::testing::TempFolder folder;
  SettingsStore settings{folder / "s.json"};
  velantis::testing::ScriptedUi ui;
  Application app{ui};
  AdvOptionsForm form{ControlParameterContext{app, settings, Locale::Default(), false, 4.37f}};
};

TEST_F(AdvOptionsViewTest, ShowsTheModelsGrid) {
  AdvOptionsView view(form);
  EXPECT_EQ(view.windowTitle(), "Advanced Options");
  ASSERT_EQ(view.grid()->rowCount(), 65);
  // The first row, the band row and the last of the 65.
  for (int r : {0, kBandRow, 64}) {
    EXPECT_EQ(S(view.grid()->item(r, 0)->text()), form.CellText(r, 0));
    EXPECT_EQ(S(view.grid()->item(r, 1)->text()), form.CellText(r, 1));
    EXPECT_EQ(view.grid()->item(r, 0)->font().bold(), form.CellBold(r));
  }
  EXPECT_FALSE(view.grid()->item(0, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(S(view.findChild<QLabel*>("Label2")->text()), form.Label2());
}

TEST_F(AdvOptionsViewTest, AnEditedCellGoesIntoTheModelAndOkStoresIt) {
  AdvOptionsView view(form);
  // The leading space and trailing zero show the two stages: the form keeps the text as typed, and
  // OK stores it as "2.5".
  Type(view, kBandRow, " 2.50");
  EXPECT_EQ(form.CellText(kBandRow, 1), " 2.50");
  view.ok_button()->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(SplitControlParameters(InForce())[kBandRow], "2.5");
}

TEST_F(AdvOptionsViewTest, RefusedValuesKeepTheFormOpenOnTheirRow) {
  const struct {
    int row;
    const char* typed;
    const char* reason;
  } cases[] = {
      {3, "abc", " is not a number"},
      {kBandRow, "abc", " is not a number"},
      {kBandRow, "0", " cannot be <= 0"},
      {kBandRow, "-1", " cannot be <= 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " in row " + std::to_string(c.row));
    // A form of its own for each case, so that no refused text is left over for the next one.
    AdvOptionsForm fresh{ControlParameterContext{app, settings, Locale::Default(), false, 4.37f}};
    fresh.Load(false);
    const std::string before = InForce();
    AdvOptionsView view(fresh);
    // Without this the isVisible() check after the refusal could not hold.
    view.show();
    Type(view, c.row, c.typed);
    // Moves the current cell to row 0, so the last check proves that the refusal brought it back
    // to the bad row.
    view.grid()->setCurrentCell(0, 1);
    ui.ExpectMessage("Velantis", c.reason, MsgAnswer::Ok, velantis::testing::TextMatch::Contains);
    view.ok_button()->click();
    ui.VerifyAllShown();
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().message.icon, MsgIcon::Critical);
    EXPECT_NE(ui.shown().back().text.find(fresh.CellText(c.row, 0)), std::string::npos);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(fresh.Loaded());
    EXPECT_EQ(InForce(), before);
    EXPECT_EQ(view.grid()->currentRow(), c.row);
  }
}

TEST_F(AdvOptionsViewTest, ResetDefaultsThenCancelStoresNothing) {
  AdvOptionsView view(form);
  Type(view, kBandRow, "7");
  const std::string before = InForce();
  view.defaults_button()->click();
  EXPECT_EQ(view.grid()->item(kBandRow, 1)->text(), Q(ControlParameterDefaults(Locale::Default())[kBandRow]));
  view.cancel_button()->click();
  EXPECT_EQ(view.result(), QDialog::Rejected);
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(InForce(), before);
}

}  // namespace
}  // namespace velantis::gui
