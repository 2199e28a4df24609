// The Import and converter windows on their form models.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

#include "gui/converter_view.h"
#include "gui/gui_test_support.h"
#include "gui/import_view.h"
#include "gui/qt_ui.h"
#include "host/model/application.h"
#include "import/logger_converter.h"
#include "import/settings_import.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::gui {
namespace {

using velantis::testing::ScriptedUi;

class FormViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { velantis::testing::QtApp(); }
  ScriptedUi ui;
  Application app{ui};
};

// The scripted answer must be queued before the click, because the click asks for the file and
// fills the path before it returns.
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

// The desktop's own file chooser: it opens in the workbook's folder and lists the workbooks the
// program writes there (and the older forms), not other files.
TEST(ImportChooser, ListsTheWorkbooksInTheActiveWorkbooksFolder) {
  // This test stands outside the fixture because it needs the real QtUi dialogs in place of
  // scripted answers, so it makes the QApplication itself.
  velantis::testing::QtApp();
  velantis::testing::TempFolder folder;
  for (const char* name : {"Mast A.xlsx", "older.xls", "notes.txt"}) folder.WriteFile(name, "x");
  QtUi qt_ui;
  Application app(qt_ui);
  app.AddWorkbook().set_path((folder / "Mast A.xlsx").string());
  ImportForm form(app);
  form.Load();
  ImportView view(form);
  QString shown_folder, filter;
  QStringList listed;
  // Set up before the click, which does not return until the chooser closes. The callback runs
  // inside that wait, so the locals it captures by reference are still alive.
  velantis::testing::WhenModalOpens([&](QWidget* w) {
    auto* chooser = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(chooser, nullptr);
    shown_folder = chooser->directory().absolutePath();
    filter = chooser->selectedNameFilter();
    // The folder is read in the background: wait until its files are listed.
    auto* list = chooser->findChild<QListView*>("listView");
    ASSERT_NE(list, nullptr);
    // Gives the listing up to 10 seconds, handling events for at most about 50 ms a pass. The
    // names are collected afresh on each pass, since adding to the earlier ones would list a file
    // twice; the loop ends early once two names are there.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      listed.clear();
      // Asked for again on each pass, because the events just handled may have changed the model.
      const QModelIndex root = list->rootIndex();
      for (int r = 0; r < list->model()->rowCount(root); ++r)
        listed << list->model()->index(r, 0, root).data().toString();
      if (listed.size() >= 2) break;
    }
    // Ends the chooser without a choice, so that the click on Browse returns.
    chooser->reject();
  });
  view.browse_button()->click();
  EXPECT_EQ(shown_folder, QDir(QString::fromStdString(folder.path().string())).absolutePath());
  EXPECT_TRUE(filter.startsWith("Excel workbooks")) << filter.toStdString();
  // Sorted so that the order in which the chooser lists the files does not matter.
  listed.sort();
  EXPECT_EQ(listed, (QStringList{"Mast A.xlsx", "older.xls"}));
}

TEST_F(FormViewsTest, ImportOkChecksThePathAsTheFormDoesAndStaysOpen) {
  ImportForm form(app);
  form.Load();
  ImportView view(form);
  view.show();
  view.power_curve_check()->setChecked(true);
  // Blanks alone count as no file chosen, so this gives the first message and not the one about an
  // error in the name.
  view.path_edit()->setText("   ");
  ui.ExpectMessage("Velantis", "You didn't select a file !");
  view.ok_button()->click();
  // The same window is used for a second try, which shows that a refusal leaves it working. This
  // path is not blank but its folder does not exist, so the other message comes.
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
  // The ASCII name is made from the chosen workbook: same folder and base name, with .xls turned
  // into .txt.
  EXPECT_EQ(view.ascii_edit()->text(), "/logs/mast.txt");

  view.american_option()->setChecked(true);
  // Emptying the name makes Convert stop at its message, so no file is read or written here. The
  // date format must have reached the form all the same: with the American option ticked, Option1
  // is false.
  view.ascii_edit()->setText("");
  ui.ExpectMessage("Velantis", "You must give a name for the ASCII file.");
  view.convert_button()->click();
  ui.VerifyAllShown();
  EXPECT_FALSE(form.Option1);
}

}  // namespace
}  // namespace velantis::gui
