// The desktop window on a real X display (the tests run under Xvfb), driven as a user drives it:
// a menu command that opens a dialog first, after another program saved the workbook's file, a
// command-line run saved it, or it was only touched, works on the file as it is now and shows
// that workbook while the dialog is open; and a dialog left without a choice (Cancel, Escape,
// the close box, the converter's Done) leaves the file byte for byte as it was, its time too.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "display/xcb_app.h"
#include "e2e/e2e_sandbox.h"
#include "gui/adv_options_view.h"
#include "gui/desktop_procedures.h"
#include "gui/gui_text.h"
#include "gui/main_window.h"
#include "gui/sheet_grid_view.h"
#include "host/files/settings_store.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::testing {
namespace {

namespace fs = std::filesystem;

// How a user leaves a dialog.
enum class Answer { Escape, Yes, Ok, Cancel, Done, CloseBox, Accept };

QPushButton* ButtonCaptioned(QWidget* dialog, const QString& caption) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text().remove('&') == caption && button->isVisible()) return button;
  }
  return nullptr;
}

// Types the name the test chose (the dialog's "chosen") into a file dialog, as a user does, and
// accepts it; later, outside the answer, so that what the acceptance opens is answered in its turn.
void AcceptNamed(QPointer<QFileDialog> dialog) {
  QTimer::singleShot(0, [dialog] {
    if (dialog == nullptr) return;
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (name != nullptr && !dialog->property("chosen").toString().isEmpty()) {
      name->setText(dialog->property("chosen").toString());
    }
    static_cast<QDialog*>(dialog.data())->accept();
  });
}

void Give(QWidget* dialog, Answer answer) {
  // A key goes where the user's typing goes: the dialog's focused control, or the dialog.
  QWidget* focus = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
  switch (answer) {
    case Answer::Escape: QTest::keyClick(focus, Qt::Key_Escape); return;
    case Answer::Yes: QTest::keyClick(focus, Qt::Key_Y); return;
    case Answer::CloseBox: dialog->close(); return;
    case Answer::Accept: return AcceptNamed(qobject_cast<QFileDialog*>(dialog));
    case Answer::Ok:
    case Answer::Cancel:
    case Answer::Done: {
      const QString caption = answer == Answer::Ok ? "OK" : answer == Answer::Cancel ? "Cancel" : "Done";
      QPushButton* button = ButtonCaptioned(dialog, caption);
      if (button == nullptr) {
        ADD_FAILURE() << "no " << caption.toStdString() << " button in \"" << dialog->windowTitle().toStdString() << "\"";
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
      }
      // Later, outside this answer: a box the click opens is answered in its turn.
      QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
      return;
    }
  }
}

// Runs `act` (a menu choice), giving the modal dialogs that open meanwhile `answers` in turn and
// Escape after those; `on_first` sees the first dialog before it is answered, `on_box` each
// message box (its text), `on_dialog` every dialog (a form shown again after a box over it too).
// The titles of the dialogs, in order.
std::vector<std::string> AnswerDialogs(const std::vector<Answer>& answers, const std::function<void()>& act,
                                       const std::function<void()>& on_first = {},
                                       const std::function<void(const std::string&)>& on_box = {},
                                       const std::function<void(QWidget*)>& on_dialog = {}) {
  std::vector<std::string> titles;
  QPointer<QWidget> answered;
  int waited = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible()) return;
    if (dialog == answered) {
      // An answer the dialog did not take: it would wait for good.
      if (++waited > 250) {
        ADD_FAILURE() << "\"" << dialog->windowTitle().toStdString() << "\" stayed open after its answer";
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->done(QDialog::Rejected);
      }
      return;
    }
    answered = dialog;
    waited = 0;
    titles.push_back(gui::S(dialog->windowTitle()));
    if (titles.size() == 1 && on_first) on_first();
    if (auto* box = qobject_cast<QMessageBox*>(dialog); box != nullptr && on_box) on_box(gui::S(box->text()));
    if (on_dialog) on_dialog(dialog);
    Give(dialog, titles.size() <= answers.size() ? answers[titles.size() - 1] : Answer::Escape);
  });
  timer.start(20);
  act();
  timer.stop();
  return titles;
}

// Chooses the Velantis menu's item `caption`, as a click on it does.
void ChooseMenuItem(gui::MainWindow& window, const std::string& caption) {
  window.RefreshMenu();
  for (QAction* action : window.addin_menu()->actions()) {
    if (gui::S(action->text()) == caption) return action->trigger();
  }
  ADD_FAILURE() << "no menu item " << caption;
}

std::set<std::string> FolderEntries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// What another reader of the file finds on a sheet (the active one when no name is given): the
// sheet's name and the texts of A1 and AN2 (a cell that the tests' other program writes).
std::vector<std::string> SheetOfFile(const fs::path& file, const std::string& name = "") {
  ScriptedUi quiet;
  Application reader(quiet);
  Workbook& wb = reader.OpenWorkbook(file.string());
  const Worksheet* sheet = name.empty() ? wb.ActiveWorksheet() : wb.FindWorksheet(name);
  if (sheet == nullptr) return {"(no sheet " + name + ")"};
  return {sheet->name(), sheet->Value(1, 1).AsText(), sheet->Value(2, 40).AsText()};
}

// What the window shows: the sheet chosen in its list, and the texts its grid shows in A1 and AN2.
std::vector<std::string> Shown(gui::MainWindow& window) {
  auto* list = window.findChild<QListWidget*>();
  QAbstractItemModel* grid = window.sheet_grid()->model();
  auto text = [&](int row, int col) { return gui::S(grid->data(grid->index(row - 1, col - 1)).toString()); };
  return {list->currentItem() != nullptr ? gui::S(list->currentItem()->text()) : "", text(1, 1), text(2, 40)};
}

class DesktopOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    XcbApp();
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    settings.RegCreateKey(kSettingsRoot, kSettingsKey);
    // The converter's menu item is shown.
    settings.Write("DVdatafiles", 1);
  }
  // The window on the workbook, shown as a user sees it.
  void Show(gui::MainWindow& window) {
    gui::RegisterDesktopProcedures(&window);
    ASSERT_TRUE(window.OpenWorkbook(book.string()));
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  e2e::Sandbox sandbox;
  fs::path book = sandbox / "book.xlsx";
  TempFolder config;
  SettingsStore settings{config / "settings.json"};
};

enum class Change { SavedByAnotherProgram, CommandLineRun, Touched };

TEST_F(DesktopOnScreen, ADialogFirstCommandAfterTheFileChangedShowsTheFileAsItIsNowAndLeavesIt) {
  const struct {
    const char* item;
    const char* first_dialog;
  } commands[] = {{"&Run", "Define Reference Instrument for Wind Speed"},
                  {"Advanced &Options...", "Advanced Options"},
                  {"&Import...", "Import "},
                  {"&Convert D.V. data files...", "Convert Dravik Excel files"}};
  const Change changes[] = {Change::SavedByAnotherProgram, Change::CommandLineRun, Change::Touched};
  const std::string original = TempFolder::ReadFile(book);
  for (const Change change : changes) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(command.item) + " after change " + std::to_string(int(change)));
      {
        std::ofstream(book, std::ios::binary | std::ios::trunc) << original;
      }
      gui::MainWindow window(settings);
      Show(window);
      if (change == Change::SavedByAnotherProgram) {
        ScriptedUi quiet;
        Application other(quiet);
        Workbook& wb = other.OpenWorkbook(book.string());
        wb.FindWorksheet("Input")->Cells(2, 40).SetValue("edited elsewhere");
        wb.Save();
      } else if (change == Change::CommandLineRun) {
        ASSERT_EQ(sandbox.Velantis({"--batch", "clear", "book.xlsx"}).exit_code, 0);
      }
      // A later time, as a save a moment later gives it.
      fs::last_write_time(book, fs::last_write_time(book) + std::chrono::seconds(5));
      const std::string bytes = TempFolder::ReadFile(book);
      const fs::file_time_type time = fs::last_write_time(book);
      const std::set<std::string> entries = FolderEntries(sandbox.files());
      const std::vector<std::string> in_file = SheetOfFile(book);
      ASSERT_FALSE(in_file[1].empty());
      if (change == Change::SavedByAnotherProgram) {
        ASSERT_EQ(in_file[2], "edited elsewhere");
      }

      std::vector<std::string> under_dialog;
      const std::vector<std::string> titles = AnswerDialogs(
          {Answer::Escape}, [&] { ChooseMenuItem(window, command.item); },
          [&] {
            // What the window shows under the dialog (painted again, as when the dialog moves).
            window.repaint();
            under_dialog = Shown(window);
          });
      ASSERT_FALSE(titles.empty());
      EXPECT_EQ(titles.front(), command.first_dialog);
      EXPECT_EQ(under_dialog, in_file);
      EXPECT_TRUE(window.isVisible());
      // Left with Escape: the file as the other program left it, and nothing left beside it.
      EXPECT_TRUE(TempFolder::ReadFile(book) == bytes);
      EXPECT_EQ(fs::last_write_time(book), time);
      EXPECT_EQ(FolderEntries(sandbox.files()), entries);
      // The window goes on with the file as it is now (on the sheet the stopped command chose).
      window.repaint();
      const std::vector<std::string> after = Shown(window);
      EXPECT_EQ(after, SheetOfFile(book, after[0]));
      EXPECT_EQ(gui::S(window.statusBar()->currentMessage()),
                "The workbook changed on disk and was read again: " + book.string());
      EXPECT_FALSE(window.session().ChangedOnDisk());
    }
  }
}

TEST_F(DesktopOnScreen, ADialogLeftWithoutAChoiceWritesNothing) {
  const struct {
    const char* name;
    const char* item;
    bool office_lock;  // LibreOffice's lock file beside the workbook
    std::vector<Answer> answers;
    const char* first_dialog;
    bool saved;
  } cases[] = {
      {"Advanced Options, Cancel", "Advanced &Options...", false, {Answer::Cancel}, "Advanced Options", false},
      {"Advanced Options, Escape", "Advanced &Options...", false, {Answer::Escape}, "Advanced Options", false},
      {"Advanced Options, close box", "Advanced &Options...", false, {Answer::CloseBox}, "Advanced Options", false},
      {"Advanced Options beside LibreOffice, Yes then Escape", "Advanced &Options...", true,
       {Answer::Yes, Answer::Escape}, "Velantis: Workbook open in LibreOffice", false},
      {"Advanced Options, OK", "Advanced &Options...", false, {Answer::Ok}, "Advanced Options", true},
      {"converter, Done", "&Convert D.V. data files...", false, {Answer::Done}, "Convert Dravik Excel files", false},
      {"converter, Escape", "&Convert D.V. data files...", false, {Answer::Escape}, "Convert Dravik Excel files",
       false},
      {"Import, Cancel", "&Import...", false, {Answer::Cancel}, "Import ", false},
  };
  const fs::path office_lock = sandbox / ".~lock.book.xlsx#";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.office_lock) {
      std::ofstream(office_lock) << "Another User,host,user,17.12.2026 10:00,file:///home/user/.config/libreoffice/4;\n";
    } else {
      fs::remove(office_lock);
    }
    gui::MainWindow window(settings);
    Show(window);
    // An older time than now, so that any save shows in it.
    fs::last_write_time(book, fs::last_write_time(book) - std::chrono::seconds(60));
    const std::string bytes = TempFolder::ReadFile(book);
    const fs::file_time_type time = fs::last_write_time(book);
    const std::vector<std::string> titles =
        AnswerDialogs(c.answers, [&] { ChooseMenuItem(window, c.item); });
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), c.first_dialog);
    if (c.saved) {
      EXPECT_NE(fs::last_write_time(book), time);
    } else {
      EXPECT_TRUE(TempFolder::ReadFile(book) == bytes);
      EXPECT_EQ(fs::last_write_time(book), time);
    }
    EXPECT_FALSE(fs::exists(sandbox / ".book.xlsx.lock"));
  }
  fs::remove(office_lock);
}

// How many times `text` names `path`.
int Mentions(const std::string& text, const std::string& path) {
  int n = 0;
  for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + path.size())) ++n;
  return n;
}

// Chooses the File menu's item `caption`.
void ChooseFileMenuItem(gui::MainWindow& window, const QString& caption) {
  for (QAction* action : window.findChildren<QAction*>()) {
    if (action->text() == caption) return action->trigger();
  }
  ADD_FAILURE() << "no File menu item " << caption.toStdString();
}

TEST_F(DesktopOnScreen, AFileTheWindowCannotWriteGetsOneTrueMessageNamingItOnceAndNothingIsWritten) {
  enum class Case { ReadOnlyFile, ReadOnlyFolder, DeletedDuringRun, ChangedDuringRun, DeletedDuringImport, NewWorkbookOverIt };
  const struct {
    const char* name;
    Case what;
    const char* item;  // of the Velantis menu, or of the File menu
    std::vector<Answer> answers;
    std::vector<std::string> says;  // what the one message about the file says, among other words
  } cases[] = {
      {"read-only workbook (0444), Run", Case::ReadOnlyFile, "&Run", {},
       {"is read-only, so the command was not started", "make the file writable", "chmod u+w",
        "copy it into a folder where you may write and open the copy with File > Open..."}},
      {"read-only folder (0555), Run", Case::ReadOnlyFolder, "&Run", {},
       {"is in a folder where you may not make files", "the command was not started",
        "copy it into a folder where you may write and open the copy with File > Open..."}},
      {"workbook deleted during a Run", Case::DeletedDuringRun, "&Run", {Answer::Ok, Answer::Ok},
       {"was deleted or renamed while the command ran", "results were not saved",
        "open it under its new name with File > Open...", "File > New Workbook..."}},
      {"workbook changed by another program during a Run", Case::ChangedDuringRun, "&Run", {Answer::Ok, Answer::Ok},
       {"was changed by another program while the command ran", "nothing was saved", "Run the command again"}},
      {"workbook deleted while Import is open", Case::DeletedDuringImport, "&Import...", {Answer::Ok},
       {"was deleted or renamed while the command ran", "results were not saved"}},
      {"New Workbook given the open workbook's name", Case::NewWorkbookOverIt, "&New Workbook...", {Answer::Accept},
       {"is the workbook open in this window", "already exists, and a new workbook never replaces a file",
        "Choose a name that no file has"}},
  };
  const std::string original = TempFolder::ReadFile(book);
  // The workbook an Import takes its settings from.
  ASSERT_EQ(sandbox.Velantis({"new", "other.xlsx"}).exit_code, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The superuser writes into any folder: no folder is read-only for it.
    if (c.what == Case::ReadOnlyFolder && ::geteuid() == 0) continue;
    fs::remove(book);
    std::ofstream(book, std::ios::binary) << original;
    gui::MainWindow window(settings);
    Show(window);
    fs::last_write_time(book, fs::last_write_time(book) - std::chrono::seconds(60));
    if (c.what == Case::ReadOnlyFile) fs::permissions(book, fs::perms(0444));
    if (c.what == Case::ReadOnlyFolder) fs::permissions(sandbox.files(), fs::perms(0555));
    const std::string bytes = TempFolder::ReadFile(book);
    fs::file_time_type time = fs::last_write_time(book);
    const std::set<std::string> entries = FolderEntries(sandbox.files());

    std::vector<std::string> about_the_file, all_boxes;
    bool viewer_before_the_message = false;
    const auto act = [&] {
      if (c.what == Case::NewWorkbookOverIt) return ChooseFileMenuItem(window, c.item);
      ChooseMenuItem(window, c.item);
    };
    const auto on_first = [&] {
      if (c.what == Case::DeletedDuringRun || c.what == Case::DeletedDuringImport) fs::remove(book);
      if (c.what == Case::ChangedDuringRun) {
        // Saved again by another program (the same bytes, a later time).
        time = fs::last_write_time(book) + std::chrono::seconds(30);
        fs::last_write_time(book, time);
      }
      if (c.what == Case::DeletedDuringImport) {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog->findChild<QLineEdit*>("Text1"), nullptr);
        dialog->findChild<QLineEdit*>("Text1")->setText(gui::Q((sandbox / "other.xlsx").string()));
        for (QCheckBox* sheet : dialog->findChildren<QCheckBox*>()) sheet->setChecked(sheet->text() == "Input Sheet");
      }
      if (c.what == Case::NewWorkbookOverIt) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setProperty("chosen", gui::Q(book.string()));
      }
    };
    const std::vector<std::string> titles = AnswerDialogs(c.answers, act, on_first, [&](const std::string& text) {
      all_boxes.push_back(text);
      if (text.find(book.filename().string()) == std::string::npos) return;  // another file's question
      about_the_file.push_back(text);
      viewer_before_the_message = viewer_before_the_message || window.viewers().time_series_window() != nullptr;
    });
    fs::permissions(sandbox.files(), fs::perms(0755));
    if (fs::exists(book)) fs::permissions(book, fs::perms(0644));

    ASSERT_EQ(about_the_file.size(), 1u) << (about_the_file.empty() ? "" : about_the_file.back()) << " after "
                                         << ::testing::PrintToString(titles);
    const std::string& text = about_the_file.front();
    for (const std::string& words : c.says) EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
    EXPECT_EQ(Mentions(text, book.string()), 1) << text;
    EXPECT_EQ(text.find("Save the workbook under another name"), std::string::npos) << text;
    // The open workbook is not to be opened once more.
    if (c.what == Case::NewWorkbookOverIt) {
      EXPECT_EQ(text.find("File > Open"), std::string::npos) << text;
    }
    EXPECT_FALSE(viewer_before_the_message);
    // No viewer of results that are in no file.
    EXPECT_EQ(window.viewers().time_series_window(), nullptr);
    EXPECT_EQ(window.viewers().correlation_window(), nullptr);
    // No report of work that was not kept.
    for (const std::string& box : all_boxes) EXPECT_EQ(box.find("Successful"), std::string::npos) << box;
    EXPECT_FALSE(fs::exists(sandbox / ".book.xlsx.lock"));
    if (c.what == Case::DeletedDuringRun || c.what == Case::DeletedDuringImport) {
      // Nothing put in its place; the window shows no workbook that is in no file.
      EXPECT_FALSE(fs::exists(book));
      for (const std::string& name : FolderEntries(sandbox.files())) EXPECT_EQ(name.find(".book.xlsx"), std::string::npos) << name;
      EXPECT_EQ(window.session().workbook(), nullptr);
    } else {
      EXPECT_TRUE(TempFolder::ReadFile(book) == bytes);
      EXPECT_EQ(fs::last_write_time(book), time);
      EXPECT_EQ(FolderEntries(sandbox.files()), entries);
    }
  }
}

TEST_F(DesktopOnScreen, AnImportRefusedIsSaidAtOnceOverItsFormAndOnlyTheReportOfTheImportThatRanWaitsForTheSave) {
  // A workbook of notes (no Input sheet), and a workbook of this program to take the settings of.
  {
    ScriptedUi quiet;
    Application notes(quiet);
    Workbook& wb = notes.AddWorkbook();
    wb.AddWorksheet("Notes").Cells(1, 1).SetValue("mast visit, 12 May");
    wb.SaveAs((sandbox / "notes.xlsx").string());
  }
  ASSERT_EQ(sandbox.Velantis({"new", "other.xlsx"}).exit_code, 0);
  gui::MainWindow window(settings);
  Show(window);
  {
    SCOPED_TRACE("the notes open in the window");
    ASSERT_TRUE(window.OpenWorkbook((sandbox / "notes.xlsx").string()));
    const std::string notes_bytes = TempFolder::ReadFile(sandbox / "notes.xlsx");
    std::vector<std::string> said;
    const std::vector<std::string> titles = AnswerDialogs(
        {Answer::Ok}, [&] { ChooseMenuItem(window, "&Import..."); }, {},
        [&](const std::string& text) { said.push_back(text); });
    // Refused before the form, at once: the box that asks for the product's workbook, and no form.
    EXPECT_EQ(titles, (std::vector<std::string>{"File Velantis.xls NOT found"}));
    EXPECT_EQ(said, (std::vector<std::string>{"Open first the **new** version of Velantis.XLS or a copy of it"}));
    EXPECT_TRUE(TempFolder::ReadFile(sandbox / "notes.xlsx") == notes_bytes);
  }
  fs::last_write_time(book, fs::last_write_time(book) - std::chrono::seconds(60));
  ASSERT_TRUE(window.OpenWorkbook(book.string()));
  const fs::file_time_type time = fs::last_write_time(book);
  QPointer<QWidget> form;
  auto choose = [&](const fs::path& file) {
    form->findChild<QLineEdit*>("Text1")->setText(gui::Q(file.string()));
    for (QCheckBox* sheet : form->findChildren<QCheckBox*>()) sheet->setChecked(sheet->text() == "Input Sheet");
  };
  struct Box {
    std::string text;
    bool over_the_open_form;
    bool saved;  // the workbook's file saved when the box was shown
  };
  std::vector<Box> boxes;
  // OK on the notes: refused; OK on the refusal; OK on the other workbook: imported; OK on the report.
  const std::vector<std::string> titles = AnswerDialogs(
      {Answer::Ok, Answer::Ok, Answer::Ok, Answer::Ok}, [&] { ChooseMenuItem(window, "&Import..."); },
      [&] {
        form = QApplication::activeModalWidget();
        ASSERT_NE(form->findChild<QLineEdit*>("Text1"), nullptr);
        choose(sandbox / "notes.xlsx");
      },
      [&](const std::string& text) {
        QWidget* box = QApplication::activeModalWidget();
        boxes.push_back({text, form != nullptr && form->isVisible() && box->parentWidget() == form,
                         fs::last_write_time(book) != time});
      },
      [&](QWidget* dialog) {
        // The form is still open after the refusal: another workbook is chosen in it.
        if (boxes.size() == 1 && dialog == form) choose(sandbox / "other.xlsx");
      });
  EXPECT_EQ(titles, (std::vector<std::string>{"Import ", "Velantis", "Import ", "Velantis"}));
  ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(titles);
  EXPECT_EQ(boxes[0].text.rfind("The INPUT Sheet was NOT found !", 0), 0u) << boxes[0].text;
  EXPECT_TRUE(boxes[0].over_the_open_form);
  EXPECT_FALSE(boxes[0].saved);
  EXPECT_EQ(boxes[1].text.rfind("Import Successful!", 0), 0u) << boxes[1].text;
  EXPECT_TRUE(boxes[1].saved) << "the report came before the save";
  EXPECT_NE(fs::last_write_time(book), time);
  // The import is over: its progress is no longer said.
  EXPECT_EQ(gui::S(window.statusBar()->currentMessage()), "");
}

TEST_F(DesktopOnScreen, TheAdvancedOptionsOfAReadOnlyWorkbookAreShownAndNothingIsWritten) {
  gui::MainWindow window(settings);
  Show(window);
  fs::last_write_time(book, fs::last_write_time(book) - std::chrono::seconds(60));
  fs::permissions(book, fs::perms(0444));
  const std::string bytes = TempFolder::ReadFile(book);
  const fs::file_time_type time = fs::last_write_time(book);
  const std::set<std::string> entries = FolderEntries(sandbox.files());
  std::string notice;
  bool ok_shown = true;
  int rows = 0;
  const std::vector<std::string> titles = AnswerDialogs({Answer::Escape}, [&] { ChooseMenuItem(window, "Advanced &Options..."); }, [&] {
    auto* view = dynamic_cast<gui::AdvOptionsView*>(QApplication::activeModalWidget());
    ASSERT_NE(view, nullptr);
    notice = gui::S(view->look_only_notice()->text());
    ok_shown = view->ok_button()->isVisible();
    rows = view->grid()->rowCount();
  });
  fs::permissions(book, fs::perms(0644));
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), "Advanced Options");
  EXPECT_GT(rows, 0);
  EXPECT_FALSE(ok_shown);
  EXPECT_NE(notice.find("is read-only: the options are shown here, not changed"), std::string::npos) << notice;
  EXPECT_NE(notice.find("make the file writable"), std::string::npos) << notice;
  EXPECT_EQ(Mentions(notice, book.string()), 1) << notice;
  EXPECT_TRUE(TempFolder::ReadFile(book) == bytes);
  EXPECT_EQ(fs::last_write_time(book), time);
  EXPECT_EQ(FolderEntries(sandbox.files()), entries);
}

TEST_F(DesktopOnScreen, ACommandStoppedBeforeItsWorkLeavesNoEarlierRunsLogOnTheStatusLine) {
  gui::MainWindow window(settings);
  Show(window);
  AnswerDialogs({Answer::Ok, Answer::Ok}, [&] { ChooseMenuItem(window, "&Run"); });
  const std::string log = (sandbox / "book.velantis.log").string();
  ASSERT_NE(gui::S(window.statusBar()->currentMessage()).find(log), std::string::npos);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top != &window && top->isVisible()) top->close();  // the Run's viewer
  }
  // Another program saved the file, and LibreOffice has it open: the command is read again, then
  // stopped at the question whether to go on beside LibreOffice (No).
  fs::last_write_time(book, fs::last_write_time(book) + std::chrono::seconds(5));
  std::ofstream(sandbox / ".~lock.book.xlsx#") << "Another User,host,user,17.12.2026 10:00,file:///x;\n";
  const std::vector<std::string> titles =
      AnswerDialogs({Answer::Escape}, [&] { ChooseMenuItem(window, "C&lear Data"); });
  fs::remove(sandbox / ".~lock.book.xlsx#");
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), "Velantis: Workbook open in LibreOffice");
  EXPECT_EQ(gui::S(window.statusBar()->currentMessage()),
            "The workbook changed on disk and was read again: " + book.string());
}

}  // namespace
}  // namespace velantis::testing
