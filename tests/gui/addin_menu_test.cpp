/*
 * Drives the add-in menu, the main window and the sheet grid through live Qt objects. The command
 * tests put a lambda in the procedure registry under "ClearResultSheets", open a fresh workbook in
 * the window and trigger the "C&lear Data" action. What the command did is then judged from the
 * outside: the status bar, the message box, the grid, the session's workbook, or the file read
 * back by a separate Application. Where a message box is expected, its handler is set before the
 * trigger, because the box has to be answered before the trigger returns.
 */
#include "gui/addin_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <chrono>
#include <filesystem>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

#include "addin/addin_procedures.h"
#include "gui/gui_test_support.h"
#include "gui/gui_text.h"
#include "gui/main_window.h"
#include "host/ui/command_bars.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/ui/problem_cell.h"
#include "host/files/settings_store.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "workbook/new_workbook.h"

namespace velantis::gui {
namespace {

using velantis::testing::QtApp;
using velantis::testing::WhenModalOpens;

// The menu as shown: "-" for a separator, "Title>" for a submenu followed by its entries
// ("*" marks a checked one) and "<".
std::vector<std::string> Shown(const QMenu& menu) {
  // Captions keep their "&" mnemonic marks, so expected lists must contain them too.
  std::vector<std::string> out;
  for (QAction* a : menu.actions()) {
    if (a->isSeparator()) {
      out.push_back("-");
    } else if (a->menu() != nullptr) {
      out.push_back(S(a->text()) + ">");
      // Only one submenu level is listed, and check marks are shown only here; a checked top-level
      // action would look like an unchecked one.
      for (QAction* sub : a->menu()->actions()) out.push_back((sub->isChecked() ? "*" : "") + S(sub->text()));
      out.push_back("<");
    } else {
      out.push_back(S(a->text()));
    }
  }
  return out;
}

// Finds the first top-level action whose text matches exactly, "&" included; submenus are not
// searched. Callers use the result without a null check, so a changed caption has to be changed in
// their strings as well.
QAction* ActionNamed(const QMenu& menu, const std::string& text) {
  for (QAction* a : menu.actions()) {
    if (S(a->text()) == text) return a;
  }
  return nullptr;
}

TEST(AddinMenuTest, ShowsVisibleItemsGroupsAndDropDownsAndReportsTheChoice) {
  QtApp();
  CommandBar bar("Worksheet Menu Bar");
  CommandBarControl& popup = bar.Add(ControlType::Popup);
  popup.caption = "Vel&antis";
  popup.Add(ControlType::Button).caption = "&Run";
  // This reference is used again after two more Add calls on the same popup, so the test relies on
  // Add leaving earlier controls where they are.
  CommandBarControl& hidden = popup.Add(ControlType::Button);
  hidden.caption = "R&un in English";
  hidden.visible = false;
  CommandBarControl& language = popup.Add(ControlType::DropDown);
  // The trailing space matters: the menu shows "Results in" without it, while the callback gets
  // the control with its caption unchanged.
  language.caption = "Results in ";
  language.list = {"English", "Greek"};
  // Counted from 1, so 2 marks "Greek", which is why the expected list has "*Greek".
  language.list_index = 2;
  // Gives the "-" expected before the drop-down; the hidden button ahead of it leaves no trace.
  language.begin_group = true;
  CommandBarControl& clear = popup.Add(ControlType::Button);
  clear.caption = "C&lear Data";
  clear.face_id = 1786;

  std::vector<std::pair<std::string, int>> chosen;
  QMenu menu;
  FillAddinMenu(menu, popup, [&](CommandBarControl& c, int index) { chosen.emplace_back(c.caption, index); });
  EXPECT_EQ(menu.title(), "Vel&antis");
  EXPECT_EQ(Shown(menu), (std::vector<std::string>{"&Run", "-", "Results in>", "English", "*Greek", "<",
                                                   "C&lear Data"}));

  ActionNamed(menu, "C&lear Data")->trigger();
  // Qt counts actions from 0, the callback from 1: the action at 0 is "English" and is reported as
  // 1. A plain button reports 0, as "C&lear Data" does.
  ActionNamed(menu, "Results in")->menu()->actions().at(0)->trigger();
  EXPECT_EQ(chosen, (std::vector<std::pair<std::string, int>>{{"C&lear Data", 0}, {"Results in ", 1}}));

  // Filling again replaces what was there.
  hidden.visible = true;
  FillAddinMenu(menu, popup, [](CommandBarControl&, int) {});
  // The seven entries of the first fill plus the button that is now visible. Had the second fill
  // appended to the first, there would be 15.
  EXPECT_EQ(Shown(menu).size(), 8u);
}

// Gives each test its own folder and settings file, and a Qt application before a widget is built.
class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { QtApp(); }
  // The registered lambdas capture locals of the test body by reference, so they must not outlive
  // it. The test of an item without a procedure also needs the name to be free.
  void TearDown() override { UnregisterProcedure("ClearResultSheets"); }

  // A new product workbook in the test's folder.
  std::string NewWorkbookFile() {
    const std::string path = (folder / "book.xlsx").string();
    velantis::testing::ScriptedUi quiet;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns a string.
    EXPECT_TRUE(CommandNew(quiet, NewWorkbookOptions{path, false}));
    return path;
  }

  // Declared before the settings, whose path is built from it; members are initialized in
  // declaration order.
  velantis::testing::TempFolder folder;
  SettingsStore settings{folder / "settings.json"};
};

TEST_F(DesktopWindowTest, VelantisMenuHasTheItemsOfTheAddinMenu) {
  // The key is created before a value is written under it, and both come before the window, which
  // gets its menu from these settings.
  settings.RegCreateKey(kSettingsRoot, kSettingsKey);
  settings.Write("DVdatafiles", 1);
  MainWindow window(settings);
  ASSERT_NE(window.addin_menu(), nullptr);
  EXPECT_EQ(window.addin_menu()->title(), "Vel&antis");
  // Hidden items (Run in English, SUPER correlations) are left out; the desktop offers the
  // Advanced Options editor.
  EXPECT_EQ(Shown(*window.addin_menu()),
            (std::vector<std::string>{"&Run", "&Calculate Correlations", "-", "Results in Greek", "-",
                                      "C&lear Data", "&Import...", "Advanced &Options...", "-",
                                      "&Convert D.V. data files..."}));
}

TEST_F(DesktopWindowTest, MenuItemRunsItsProcedureAndACompletedCommandSavesTheWorkbook) {
  const std::string path = NewWorkbookFile();
  std::vector<std::string> calls;
  // Serves as both the text the command writes and the switch for its outcome: "done" ends as
  // Done, anything else as Stopped. The lambda holds it by reference, so changing it later steers
  // the second run.
  std::string outcome_text = "done";
  RegisterProcedure("ClearResultSheets", [&](AddinContext& ctx) {
    calls.push_back(ctx.workbook_path);
    ctx.app.ActiveWorkbook()->FindWorksheet("Input")->Cells(2, 40).SetValue(outcome_text);
    return outcome_text == "done" ? CommandOutcome::Done : CommandOutcome::Stopped;
  });
  MainWindow window(settings);
  ASSERT_TRUE(window.OpenWorkbook(path));

  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  EXPECT_EQ(calls, std::vector<std::string>{path});

  // A stopped command leaves the file as it was and the window goes on with the file's content.
  outcome_text = "stopped";
  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  // Shows that the second run did happen; without this, the unchanged cell below could simply mean
  // that the procedure was not called.
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(window.session().workbook()->FindWorksheet("Input")->Cells(2, 40).Value().AsText(), "done");

  // A separate Application reads the file from disk, so this checks what was saved and not what
  // the window holds in memory.
  velantis::testing::ScriptedUi quiet;
  Application reader(quiet);
  Workbook& saved = reader.OpenWorkbook(path);
  EXPECT_EQ(saved.FindWorksheet("Input")->Cells(2, 40).Value().AsText(), "done");
}

TEST_F(DesktopWindowTest, ACommandWithFailedStepsIsSavedAndEndsWithTheirSummary) {
  const std::string path = NewWorkbookFile();
  RegisterProcedure("ClearResultSheets", [&](AddinContext& ctx) {
    // Written before the command reports its failed step; finding it in the file at the end shows
    // that such an outcome still saves, unlike Stopped.
    ctx.app.ActiveWorkbook()->FindWorksheet("Input")->Cells(2, 40).SetValue("kept");
    ctx.failed_steps = {"BuildTablesSheet: Cannot open the file U_bin_stats.txt."};
    return CommandOutcome::DoneWithFailedSteps;
  });
  MainWindow window(settings);
  ASSERT_TRUE(window.OpenWorkbook(path));
  QString told;
  WhenModalOpens([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    told = box->text();
    // Closes the box, so that the trigger below can return and the checks can run.
    box->accept();
  });
  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  EXPECT_EQ(told.toStdString(), FailedStepsSummary({"BuildTablesSheet: Cannot open the file U_bin_stats.txt."}));
  EXPECT_NE(told.indexOf("BuildTablesSheet"), -1);
  velantis::testing::ScriptedUi quiet;
  Application reader(quiet);
  EXPECT_EQ(reader.OpenWorkbook(path).FindWorksheet("Input")->Cells(2, 40).Value().AsText(), "kept");
}

TEST_F(DesktopWindowTest, TheStatusBarEndsNamingTheLogTheCommandKept) {
  const std::string path = NewWorkbookFile();
  const std::string log = (folder / "book.velantis.log").string();
  // Captured by reference, so one registered procedure covers both the finished and the stopped
  // run.
  CommandOutcome outcome = CommandOutcome::Done;
  RegisterProcedure("ClearResultSheets", [&](AddinContext& ctx) {
    ctx.app.SetStatusBar("Ready !");
    ctx.kept_log = log;
    return outcome;
  });
  MainWindow window(settings);
  ASSERT_TRUE(window.OpenWorkbook(path));
  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  // The command's own last text comes first, then four spaces and the log's path.
  EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "Ready !    Data-quality log: " + log);
  // A stopped command's last progress text is no summary; the log it kept is still named.
  outcome = CommandOutcome::Stopped;
  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "Data-quality log: " + log);
}

TEST_F(DesktopWindowTest, AStoppedCommandLeavesNoProgressTextInTheStatusBar) {
  const std::string path = NewWorkbookFile();
  RegisterProcedure("ClearResultSheets", [&](AddinContext& ctx) {
    ctx.app.SetStatusBar("Reading Input data (power curve)...");
    return CommandOutcome::Stopped;
  });
  MainWindow window(settings);
  ASSERT_TRUE(window.OpenWorkbook(path));
  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "");
}

TEST_F(DesktopWindowTest, AStoppedCommandShowsItsSheetAsAGridWithTheNamedCellSelected) {
  const std::string path = NewWorkbookFile();
  RegisterProcedure("ClearResultSheets", [&](AddinContext& ctx) {
    Worksheet* input = ctx.app.ActiveWorkbook()->FindWorksheet("Input");
    input->Cells(9, 21).SetValue(0.0);  // U9
    // The cell is chosen on the workbook the stopped command worked on, whose changes are then
    // dropped. The choice therefore has to be carried over to the file's content when that is
    // shown again.
    SelectProblemCell(*input, 9, 21);
    ctx.ui().Message("The Time Step (in minutes) must be a number greater than 0 !!", "Velantis", MsgIcon::Critical);
    return CommandOutcome::Stopped;
  });
  MainWindow window(settings);
  ASSERT_TRUE(window.OpenWorkbook(path));
  WhenModalOpens([](QWidget* w) { qobject_cast<QMessageBox*>(w)->accept(); });
  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  SheetGridView* grid = window.sheet_grid();
  ASSERT_NE(grid, nullptr);
  // The file's content is shown again (the stopped command's change is dropped), with the cell
  // the message named selected on its sheet.
  EXPECT_EQ(window.session().workbook()->ActiveWorksheet()->name(), "Input");
  EXPECT_EQ(grid->SelectedCell(), "U9");
  // The model counts from 0, so row 9, column 21 (U9) is index (8, 20). A "0" here would be the
  // stopped command's value still showing.
  EXPECT_NE(grid->model()->data(grid->model()->index(8, 20)).toString(), "0");
}

TEST(SheetGrid, ShowsValuesAsTheSheetFormatsThem) {
  velantis::testing::QtApp();
  velantis::testing::ScriptedUi quiet;
  Application app(quiet);
  Worksheet& ws = app.AddWorkbook().AddWorksheet("Data");
  ws.SetValue(2, 2, 3.14159);
  // The style is copied, changed and set back, so the cell's other style fields stay as they were.
  CellStyle two = ws.Style(2, 2);
  two.number_format = "0.00";
  ws.SetStyle(2, 2, two);
  ws.SetValue(3, 1, "Wind");
  // Set before ShowSheet, which takes the grid's selection from it: row 3, column 1 becomes "A3".
  ws.active_cell = {3, 1};
  SheetGridView grid;
  grid.ShowSheet(&ws);
  EXPECT_EQ(grid.model()->data(grid.model()->index(1, 1)).toString(), "3.14");
  EXPECT_EQ(grid.model()->data(grid.model()->index(2, 0)).toString(), "Wind");
  EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "B");
  EXPECT_EQ(grid.SelectedCell(), "A3");
  // Read-only: no edit starts on the cell.
  EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(DesktopWindowTest, TheGridShowsNumbersWithTheUsersRegionalSeparators) {
  const std::string path = NewWorkbookFile();
  {
    // The inner block ends this Application before the window opens the same file.
    velantis::testing::ScriptedUi quiet;
    Application app(quiet);
    Workbook& wb = app.OpenWorkbook(path);
    Worksheet& input = *wb.FindWorksheet("Input");
    const struct {
      int col;
      double value;
      const char* format;
    } cells[] = {{1, 2299170.25, "#,##0.00"}, {2, 5.53, "0.00"}, {3, 0.155, "0.0%"}, {4, 1.605, "General"}};
    for (const auto& c : cells) {
      input.SetValue(40, c.col, c.value);
      CellStyle style = input.Style(40, c.col);
      style.number_format = c.format;
      input.SetStyle(40, c.col, style);
    }
    wb.SaveAs(path);
  }
  // Both separators are swapped, and before the window is built, so a result that replaced one
  // after the other would show up in 2.299.170,25.
  settings.Write("DecimalSeparator", std::string(","));
  settings.Write("ThousandsSeparator", std::string("."));
  MainWindow window(settings);
  ASSERT_TRUE(window.OpenWorkbook(path));
  Workbook* wb = window.session().workbook();
  wb->Activate(*wb->FindWorksheet("Input"));
  window.sheet_grid()->ShowSheet(wb->FindWorksheet("Input"));
  QAbstractItemModel* shown = window.sheet_grid()->model();
  EXPECT_EQ(shown->data(shown->index(39, 0)).toString(), "2.299.170,25");
  EXPECT_EQ(shown->data(shown->index(39, 1)).toString(), "5,53");
  EXPECT_EQ(shown->data(shown->index(39, 2)).toString(), "15,5%");
  // The comma is the decimal separator here: the value is 1.605, not one thousand six hundred and
  // five.
  EXPECT_EQ(shown->data(shown->index(39, 3)).toString(), "1,605");
}

TEST_F(DesktopWindowTest, LanguageItemSwitchesAndTheMenuShowsTheNewCaption) {
  // No workbook is opened: the language item works on the settings alone.
  MainWindow window(settings);
  QString told;
  WhenModalOpens([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    told = box->text();
    box->accept();
  });
  ActionNamed(*window.addin_menu(), "Results in Greek")->trigger();
  EXPECT_EQ(told, QString::fromUtf8("Από το επόμενο τρέξιμο, τα αποτελέσματα του Velantis θα είναι στα ελληνικά."));
  // The caption names the language to switch to, so once Greek is on, the rebuilt menu offers
  // English.
  window.RefreshMenu();
  EXPECT_NE(ActionNamed(*window.addin_menu(), "Results in English"), nullptr);
  EXPECT_TRUE(ReadsAsTrue(settings.Read("GreekLanguage")));
}

// Another program changes the workbook file: `Input!AN2` (row 2, column 40) gets `text`, and the
// file's time moves on (as a later save does).
void EditElsewhere(const std::string& path, const std::string& text) {
  velantis::testing::ScriptedUi quiet;
  Application other(quiet);
  Workbook& wb = other.OpenWorkbook(path);
  wb.FindWorksheet("Input")->Cells(2, 40).SetValue(text);
  wb.Save();
  // Five seconds are added because two saves in quick succession could otherwise carry the same
  // file time, and the change would not be noticed by its time.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
}

// Reads one cell of the "Input" sheet from the file through a new Application, so unsaved changes
// in a window are not seen. An empty cell reads as "".
std::string SavedCell(const std::string& path, int row, int col) {
  velantis::testing::ScriptedUi quiet;
  Application reader(quiet);
  return reader.OpenWorkbook(path).FindWorksheet("Input")->Cells(row, col).Value().AsText();
}

TEST_F(DesktopWindowTest, ACommandWorksOnTheFileAsAnotherProgramLeftIt) {
  const std::string path = NewWorkbookFile();
  std::string seen;
  RegisterProcedure("ClearResultSheets", [&](AddinContext& ctx) {
    Worksheet* input = ctx.app.ActiveWorkbook()->FindWorksheet("Input");
    seen = input->Cells(2, 40).Value().AsText();
    input->Cells(3, 40).SetValue("command");
    return CommandOutcome::Done;
  });
  MainWindow window(settings);
  ASSERT_TRUE(window.OpenWorkbook(path));
  // Made after the window has loaded the file, so the session's copy is now out of date.
  EditElsewhere(path, "edited elsewhere");
  EXPECT_TRUE(window.session().ChangedOnDisk());
  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  // The procedure saw the other program's text, so the file was loaded again before the command
  // ran. Both cells below must then survive the save.
  EXPECT_EQ(seen, "edited elsewhere");
  EXPECT_EQ(SavedCell(path, 2, 40), "edited elsewhere");
  EXPECT_EQ(SavedCell(path, 3, 40), "command");
  EXPECT_FALSE(window.session().ChangedOnDisk());
}

TEST_F(DesktopWindowTest, AnEditMadeWhileTheCommandRanIsNeverSavedOver) {
  const std::string path = NewWorkbookFile();
  RegisterProcedure("ClearResultSheets", [&](AddinContext& ctx) {
    ctx.app.ActiveWorkbook()->FindWorksheet("Input")->Cells(3, 40).SetValue("command");
    // Comes after the command's own change and before its end, so saving the result on Done would
    // wipe out this edit.
    EditElsewhere(path, "edited meanwhile");
    return CommandOutcome::Done;
  });
  MainWindow window(settings);
  ASSERT_TRUE(window.OpenWorkbook(path));
  QString told;
  WhenModalOpens([&](QWidget* w) {
    told = qobject_cast<QMessageBox*>(w)->text();
    qobject_cast<QMessageBox*>(w)->accept();
  });
  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  EXPECT_TRUE(told.contains("was changed by another program while the command ran")) << told.toStdString();
  EXPECT_EQ(SavedCell(path, 2, 40), "edited meanwhile");
  // The command's results are given up rather than merged into the changed file.
  EXPECT_EQ(SavedCell(path, 3, 40), "");
  // The window goes on with the file as the other program left it.
  EXPECT_EQ(window.session().workbook()->FindWorksheet("Input")->Cells(2, 40).Value().AsText(), "edited meanwhile");
}

TEST_F(DesktopWindowTest, ReadyComesOnlyWithTheSavedWorkbook) {
  const std::string path = NewWorkbookFile();
  bool save_fails = false;
  RegisterProcedure("ClearResultSheets", [&](AddinContext& ctx) {
    ctx.app.SetStatusBar("Finished !");
    ctx.app.ActiveWorkbook()->FindWorksheet("Input")->Cells(3, 40).SetValue("command");
    // Done inside the command, when the workbook is already open, so it is the save that fails and
    // not the opening.
    if (save_fails) std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    // Unlike the status text set above, this one is held back until the workbook has been saved.
    ctx.app.SetClosingStatus("Ready !");
    return CommandOutcome::Done;
  });
  MainWindow window(settings);
  ASSERT_TRUE(window.OpenWorkbook(path));
  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "Ready !");
  EXPECT_EQ(SavedCell(path, 3, 40), "command");

  save_fails = true;
  ASSERT_TRUE(window.OpenWorkbook(path));
  QString told;
  WhenModalOpens([&](QWidget* w) {
    told = qobject_cast<QMessageBox*>(w)->text();
    qobject_cast<QMessageBox*>(w)->accept();
  });
  // Removes the "Ready !" of the first run, which would otherwise be mistaken for one shown by the
  // second.
  window.statusBar()->clearMessage();
  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  EXPECT_TRUE(told.contains("was made read-only while the command ran, so its results were not saved")) << told.toStdString();
  EXPECT_NE(window.statusBar()->currentMessage().toStdString(), "Ready !");
}

TEST_F(DesktopWindowTest, ChoosingTheResultsLanguageLeavesTheWorkbookFileAlone) {
  const std::string path = NewWorkbookFile();
  MainWindow window(settings);
  ASSERT_TRUE(window.OpenWorkbook(path));
  EditElsewhere(path, "edited elsewhere");
  // Taken after the outside edit, which itself moves the file's time; a save by the window would
  // change it again.
  const auto time = std::filesystem::last_write_time(path);
  WhenModalOpens([](QWidget* w) { qobject_cast<QMessageBox*>(w)->accept(); });
  ActionNamed(*window.addin_menu(), "Results in Greek")->trigger();
  EXPECT_TRUE(ReadsAsTrue(settings.Read("GreekLanguage")));
  EXPECT_EQ(std::filesystem::last_write_time(path), time);
  // The window still holds the content from before the edit, so a save from here would have lost
  // this text.
  EXPECT_EQ(SavedCell(path, 2, 40), "edited elsewhere");
}

TEST_F(DesktopWindowTest, ItemWithoutProcedureSaysItIsNotAvailable) {
  MainWindow window(settings);
  QString told;
  WhenModalOpens([&](QWidget* w) {
    told = qobject_cast<QMessageBox*>(w)->text();
    qobject_cast<QMessageBox*>(w)->accept();
  });
  ActionNamed(*window.addin_menu(), "C&lear Data")->trigger();
  // Nothing is registered under the item's procedure name in this test. The message uses the
  // caption without its "&".
  EXPECT_EQ(told, "Clear Data is not available yet in this version of Velantis.");
}

}  // namespace
}  // namespace velantis::gui
