// The Import and converter windows on their form models.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "gui/converter_view.h"
#include "gui/gui_test_support.h"
#include "gui/import_view.h"
#include "host/model/application.h"
#include "import/logger_converter.h"
#include "import/settings_import.h"
#include "support/scripted_ui.h"

namespace velantis::gui {
namespace {

using velantis::testing::ScriptedUi;

class FormViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { velantis::testing::QtApp(); }
  ScriptedUi ui;
  Application app{ui};
};

TEST_F(FormViewsTest, ImportShowsTheLoadedChoicesAndBrowseFillsThePath) {
  ImportForm form(app);
  form.Load();
  ImportView view(form);
  EXPECT_EQ(view.windowTitle(), "Import ");
  EXPECT_TRUE(view.input_check()->isChecked());
  EXPECT_TRUE(view.belvanne_check()->isChecked());
  EXPECT_FALSE(view.power_curve_check()->isChecked());

  ui.ExpectFile("Select a Velantis file (Excel file)", "/data/old/Velantis.xls");
  view.browse_button()->click();
  EXPECT_EQ(view.path_edit()->text(), "/data/old/Velantis.xls");
}

TEST_F(FormViewsTest, ImportOkChecksThePathAsTheFormDoesAndStaysOpen) {
  ImportForm form(app);
  form.Load();
  ImportView view(form);
  view.show();
  view.power_curve_check()->setChecked(true);
  view.path_edit()->setText("   ");
  ui.ExpectMessage("Velantis", "You didn't select a file !");
  view.ok_button()->click();
  view.path_edit()->setText("/no/such/folder/book.xlsm");
  ui.ExpectMessage("Velantis", "There is an error in the file name !");
  view.ok_button()->click();
  ui.VerifyAllShown();
  EXPECT_TRUE(view.isVisible());
  EXPECT_TRUE(form.checks.powerCurve);  // the ticks went into the model
  EXPECT_EQ(form.Text1, "/no/such/folder/book.xlsm");
}

TEST_F(FormViewsTest, ConverterBrowseNamesTheAsciiFileAndConvertTakesTheDateFormat) {
  KorvaneForm form(app);
  form.Load();
  ConverterView view(form);
  EXPECT_EQ(view.windowTitle(), "Convert Dravik Excel files");
  EXPECT_FALSE(view.american_option()->isChecked());

  ui.ExpectFile("Select the Excel file", "/logs/mast.xls");
  for (QPushButton* b : view.findChildren<QPushButton*>()) {
    if (b->text() == "Browse...") b->click();
  }
  EXPECT_EQ(view.workbook_edit()->text(), "/logs/mast.xls");
  EXPECT_EQ(view.ascii_edit()->text(), "/logs/mast.txt");

  view.american_option()->setChecked(true);
  view.ascii_edit()->setText("");
  ui.ExpectMessage("Velantis", "You must give a name for the ASCII file.");
  view.convert_button()->click();
  ui.VerifyAllShown();
  EXPECT_FALSE(form.Option1);
}

}  // namespace
}  // namespace velantis::gui
