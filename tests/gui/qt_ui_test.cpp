/*
 * Checks that QtUi turns the host's requests for messages, input, colours and status text into Qt
 * widgets, and the user's action back into the host's answer. A modal call does not return until
 * its dialog closes, so each such test first hands WhenModalOpens a callback, which then runs
 * inside the dialog's own event loop, notes what is shown and closes it. The text file window is
 * not modal and is examined after the call has returned. The last two tests need no dialog: they
 * check the conversion of file filters and the breaking of long names.
 */
#include "gui/qt_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QPlainTextEdit>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include "gui/gui_test_support.h"
#include "gui/gui_text.h"
#include "support/temp_folder.h"

namespace velantis::gui {
namespace {

using velantis::testing::QtApp;
using velantis::testing::WhenModalOpens;

TEST(QtUiTest, MessageBoxShowsTextIconButtonsAndGivesTheButtonClicked) {
  QtApp();
  QtUi ui;
  QString shown_title, shown_text;
  // This and the next start value differ from what is expected, so a callback that never ran
  // cannot pass.
  QMessageBox::Icon shown_icon = QMessageBox::NoIcon;
  QMessageBox::StandardButton shown_default = QMessageBox::NoButton;
  QList<QMessageBox::StandardButton> shown_buttons;
  WhenModalOpens([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    shown_title = box->windowTitle();
    shown_text = box->text();
    shown_icon = box->icon();
    // The default button is turned from a pointer into its standard value, which can still be
    // compared after the box is gone.
    shown_default = box->standardButton(box->defaultButton());
    for (QAbstractButton* b : box->buttons()) shown_buttons << box->standardButton(b);
    box->button(QMessageBox::No)->click();
  });
  // The last argument counts the buttons from 1: Yes is 1, No is 2 and Cancel is 3, so 2 makes No
  // the default. The Greek text shows that UTF-8 reaches the box intact.
  const MsgAnswer answer = ui.Message("Ελληνικά: συνέχεια;", "Velantis run", MsgIcon::Question,
                                      MsgButtons::YesNoCancel, 2);
  EXPECT_EQ(answer, MsgAnswer::No);
  EXPECT_EQ(shown_title, "Velantis run");
  EXPECT_EQ(shown_text, QString::fromUtf8("Ελληνικά: συνέχεια;"));
  EXPECT_EQ(shown_icon, QMessageBox::Question);
  EXPECT_EQ(shown_buttons.size(), 3);
  EXPECT_TRUE(shown_buttons.contains(QMessageBox::Yes));
  EXPECT_TRUE(shown_buttons.contains(QMessageBox::Cancel));
  EXPECT_EQ(shown_default, QMessageBox::No);  // the second button
}

// A check selected the bad cell before its message: the box names it under the text, once.
TEST(QtUiTest, MessageBoxNamesTheCellACheckSelected) {
  QtApp();
  QtUi ui;
  QStringList texts;
  WhenModalOpens([&](QWidget* w) {
    texts << qobject_cast<QMessageBox*>(w)->text();
    w->close();
  });
  // The noted cell is used up by the next message: the first box ends with "Cell: Input!U9", the
  // second shows its own text alone.
  ui.NoteProblemCell("Input!U9");
  ui.Message("Check the dates to exclude.", "Velantis", MsgIcon::Critical);
  // Each WhenModalOpens call serves one dialog, so the second box needs its own.
  WhenModalOpens([&](QWidget* w) {
    texts << qobject_cast<QMessageBox*>(w)->text();
    w->close();
  });
  ui.Message("Ready !");
  EXPECT_EQ(texts, (QStringList{"Check the dates to exclude.\n\nCell: Input!U9", "Ready !"}));
}

// The data-quality log opens in a window of its own: the command goes on at once.
TEST(QtUiTest, ATextFileOpensWithoutHoldingUpTheCommand) {
  QtApp();
  velantis::testing::TempFolder dir;
  dir.WriteFile("Velantis.log", "42 records rejected\n");
  QtUi ui;
  ui.OpenTextFile((dir.path() / "Velantis.log").string());  // returns without any event loop
  ASSERT_EQ(ui.opened_text_files().size(), 1u);
  QWidget* window = ui.opened_text_files().front();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle(), "Velantis.log");
  auto* text = window->findChild<QPlainTextEdit*>("text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->toPlainText(), "42 records rejected\n");
  window->close();
  // Closing only schedules the window's deletion, and no event loop runs here to carry it out, so
  // it is forced. The entry then stays in the list but reads as null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ui.opened_text_files().front(), nullptr);
}

TEST(QtUiTest, ClosingAMessageBoxAnswersCancel) {
  QtApp();
  QtUi ui;
  // No button is clicked: closing the window itself must count as Cancel.
  WhenModalOpens([](QWidget* w) { w->close(); });
  EXPECT_EQ(ui.Message("Stop?", "Velantis", MsgIcon::Exclamation, MsgButtons::OkCancel), MsgAnswer::Cancel);
}

TEST(QtUiTest, InputBoxGivesTheTextEnteredOrNothingWhenCancelled) {
  QtApp();
  QtUi ui;
  QString prompt, initial;
  WhenModalOpens([&](QWidget* w) {
    auto* dialog = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    // The prompt and initial text are read before the new value replaces them.
    prompt = dialog->labelText();
    initial = dialog->textValue();
    dialog->setTextValue("42.5");
    dialog->accept();
  });
  EXPECT_EQ(ui.AskInput(InputBox{"Height of the mast?", "Velantis", "40"}), "42.5");
  EXPECT_EQ(prompt, "Height of the mast?");
  EXPECT_EQ(initial, "40");

  WhenModalOpens([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  // A cancelled box gives std::nullopt and not an empty string, so the caller can tell it from an
  // empty entry.
  EXPECT_EQ(ui.AskInput(InputBox{"Height of the mast?", "Velantis", ""}), std::nullopt);
}

TEST(QtUiTest, ColourDialogWorksInTheHostsBlueGreenRedOrder) {
  QtApp();
  QtUi ui;
  QColor initial;
  WhenModalOpens([&](QWidget* w) {
    auto* dialog = qobject_cast<QColorDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    initial = dialog->currentColor();
    // Three different components, so that any two swapped would show: blue 0x33 goes in the high
    // byte, green 0x22 in the middle and red 0x11 in the low one, giving 0x332211.
    dialog->setCurrentColor(QColor(0x11, 0x22, 0x33));
    dialog->accept();
  });
  EXPECT_EQ(ui.ChooseColour(0x0000FF), 0x332211);  // chosen red 0x11, green 0x22, blue 0x33
  EXPECT_EQ(initial, QColor(0xFF, 0, 0));          // 0x0000FF is pure red for the host

  WhenModalOpens([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  // Cancel needs a value apart from the colours, since 0 is itself a colour, black.
  EXPECT_EQ(ui.ChooseColour(0), std::nullopt);
}

TEST(QtUiTest, StatusTextGoesToTheWindowsStatusBar) {
  QtApp();
  QMainWindow window;
  QtUi ui(&window);
  ui.set_status_bar(window.statusBar());
  ui.ShowStatus("Reading data file 1 of 3");
  EXPECT_EQ(window.statusBar()->currentMessage(), "Reading data file 1 of 3");
  ui.ShowStatus("");
  EXPECT_EQ(window.statusBar()->currentMessage(), "");
}

// A host entry is a description, a bar and its patterns. "Text files|*.txt;*.dat" becomes "Text
// files (*.txt *.dat)", while a description that already ends with its patterns in brackets is not
// given them twice. Entries are joined with ";;", one without a bar passes unchanged, and an empty
// list gives an empty filter.
TEST(QtUiTest, FileFiltersInTheHostsFormBecomeQtFilters) {
  const struct {
    std::vector<std::string> host;
    const char* qt;
  } cases[] = {
      {{"Excel files (*.xls)|*.xls", "All Files (*.*)|*.*"}, "Excel files (*.xls);;All Files (*.*)"},
      {{"Text files|*.txt;*.dat"}, "Text files (*.txt *.dat)"},
      {{"Workbooks (*.xlsx)"}, "Workbooks (*.xlsx)"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileDialogFilter(c.host), QString(c.qt));
}

TEST(QtUiTest, ALongNameIsBrokenOnlyBetweenCharacters) {
  // Runs without a place to break: letters outside the Basic Multilingual Plane (two UTF-16 units
  // each), Greek letters with a combining accent, and plain letters.
  const QChar zero_width_space(0x200B);
  for (const std::string& letter : {std::string("\U0001D4B1"), std::string("\u03B1\u0301"), std::string("w")}) {
    // One letter before them, so that the 31st unit of the run is the second of a character.
    std::string name = "x";
    for (int i = 0; i < 45; ++i) name += letter;
    const QString broken = BreakableText(Q(name));
    SCOPED_TRACE(name);
    // Without a break in the name the loop below would have nothing to check and would pass.
    EXPECT_TRUE(broken.contains(zero_width_space));
    for (qsizetype i = 0; i + 1 < broken.size(); ++i) {
      if (broken[i] != zero_width_space) continue;
      // A break must not come before the second half of a surrogate pair or before a combining
      // accent.
      EXPECT_FALSE(broken[i + 1].isLowSurrogate() || broken[i + 1].isMark()) << "broken inside a character at " << i;
    }
    // Taking the breaks out must give back the name, so nothing else was added, lost or changed.
    QString joined = broken;
    EXPECT_EQ(S(joined.remove(zero_width_space)), name);
  }
}

}  // namespace
}  // namespace velantis::gui
