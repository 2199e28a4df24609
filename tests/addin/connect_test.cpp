/*
 * Connects the add-in to a scripted host and checks the menu it builds, the settings it reads and
 * writes, and the commands its items start. OnConnection must run before an item is clicked,
 * because it creates the menu items. At connection the settings store decides the language, the
 * converter item and the options icon, while the host's version text decides which language
 * control is built. Clicks reach procedures registered by name, and last_outcome holds the result
 * of the latest command.
 */
#include "addin/connect.h"

#include <gtest/gtest.h>

#include "host/ui/command_bars.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/files/settings_store.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

class ConnectTest : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  SettingsStore settings{folder / "settings.json"};
  testing::ScriptedUi ui;
  Application app{ui};
  CommandBars bars;
  // Declared last, so it is destroyed first, before the app, bars and settings handed to it in
  // OnConnection.
  Connect connect;

  std::vector<std::string> VisibleCaptions() const {
    std::vector<std::string> captions;
    for (const auto& c : connect.AddinMenu->controls()) {
      if (c->visible) captions.push_back(c->caption);
    }
    return captions;
  }
};

TEST_F(ConnectTest, FirstConnectionCreatesTheKeyWithEnglish) {
  // The store starts empty, so the connection itself has to create the key and write 0, which
  // means English, as a 32-bit integer.
  connect.OnConnection(app, bars, settings);
  EXPECT_TRUE(settings.RegKeyExists(kSettingsRoot, kSettingsKey));
  EXPECT_EQ(settings.Read("GreekLanguage"), RegValue(int32_t{0}));
  EXPECT_FALSE(connect.GreekResults);
  EXPECT_TRUE(connect.connection_problems().empty());
}

TEST_F(ConnectTest, MenuAsBuiltOnAModernHost) {
  app.version = "16.0";
  connect.OnConnection(app, bars, settings);
  CommandBar& bar = bars[1];
  // ASSERT ends the test on a wrong count, since index 9 below could otherwise read past the end.
  // The size check before the loop protects the rows array in the same way.
  ASSERT_EQ(bar.controls().size(), 10u);
  EXPECT_EQ(bar.controls()[9]->caption, "Vel&antis");  // before position 10
  struct Row {
    const char* caption;
    int face_id;
    bool begin_group;
    bool visible;
  };
  // Hidden items are still built and keep their place, so positions match this table even where
  // visible is false. The converter item is hidden here because DVdatafiles is not set.
  const Row rows[] = {
      {"&Run", 432, false, true},
      {"R&un in English", 610, false, false},
      {"&Calculate Correlations", 660, false, true},
      {"&Calculate SUPER Correlations", 659, false, false},
      {"Results in Greek", 610, true, true},
      {"C&lear Data", 1786, true, true},
      {"&Import...", 23, false, true},
      {"Advanced &Options...", 351, false, false},
      {"&Convert D.V. data files...", 173, true, false},
  };
  const auto& items = connect.AddinMenu->controls();
  ASSERT_EQ(items.size(), std::size(rows));
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i]->caption, rows[i].caption);
    EXPECT_EQ(items[i]->face_id, rows[i].face_id) << rows[i].caption;
    EXPECT_EQ(items[i]->begin_group, rows[i].begin_group) << rows[i].caption;
    EXPECT_EQ(items[i]->visible, rows[i].visible) << rows[i].caption;
    EXPECT_EQ(items[i]->on_action, "!<Velantis.Connect>");
  }
  EXPECT_EQ(connect.AddinMenu->face_id, 0);
}

TEST_F(ConnectTest, HostVersionsChooseTheLanguageControl) {
  struct Case {
    const char* version;
    bool v7, v12;
  };
  // Hosts 7.0 and 11.0 get the drop-down MenuItem6, 12.0 and 14.0 the button MenuItem6b, and a
  // version text that is not a number is treated like 11.0. One of the two pointers is null in
  // each case, so code that uses them has to know which host it runs on.
  const Case cases[] = {{"7.0", true, false}, {"11.0", false, false}, {"12.0", false, true},
                        {"14.0", false, true}, {"unknown", false, false}};
  for (const Case& c : cases) {
    app.version = c.version;
    Connect fresh;
    fresh.OnConnection(app, bars, settings);
    EXPECT_EQ(fresh.HostIsVersion7, c.v7) << c.version;
    EXPECT_EQ(fresh.HostIsVersion12Plus, c.v12) << c.version;
    EXPECT_EQ(fresh.MenuItem6b != nullptr, c.v12) << c.version;
    EXPECT_EQ(fresh.MenuItem6 != nullptr, !c.v12) << c.version;
  }
}

TEST_F(ConnectTest, ConnectingTwiceKeepsOneMenu) {
  connect.OnConnection(app, bars, settings);
  connect.OnConnection(app, bars, settings);
  int menus = 0;
  // Each matching caption adds 1, so a second connection that appended another menu would give 2.
  for (const auto& c : bars[1].controls()) menus += c->caption == "Vel&antis";
  EXPECT_EQ(menus, 1);
}

TEST_F(ConnectTest, GreekStoredAsMinusOneGivesGreekControls) {
  settings.Write("GreekLanguage", true);
  app.version = "14.0";
  connect.OnConnection(app, bars, settings);
  EXPECT_TRUE(connect.GreekResults);
  // The caption names the language a click switches to, not the one in use: with Greek in force it
  // offers English.
  EXPECT_EQ(connect.MenuItem6b->caption, "Results in English");
  app.version = "11.0";
  Connect old_host;
  old_host.OnConnection(app, bars, settings);
  // The list counts from 1, with English first, so 2 is Greek. The empty on_action below sets this
  // control apart from the items built for host 16.0, which carry the handler's name.
  EXPECT_EQ(old_host.MenuItem6->list_index, 2);
  EXPECT_EQ(old_host.MenuItem6->caption, "Results in ");
  EXPECT_EQ(old_host.MenuItem6->drop_down_lines, 3);
  EXPECT_TRUE(old_host.MenuItem6->on_action.empty());
}

TEST_F(ConnectTest, ConverterItemFollowsDVdatafiles) {
  struct Case {
    std::optional<RegData> value;
    bool visible;
  };
  // Of these values, only the number 1 and the text "1" show the converter; a missing value, 0, 2
  // and other text hide it.
  const Case cases[] = {{std::nullopt, false},          {RegData(int32_t{0}), false},
                        {RegData(int32_t{2}), false},   {RegData(std::string("yes")), false},
                        {RegData(int32_t{1}), true},    {RegData(std::string("1")), true}};
  for (const Case& c : cases) {
    // A new folder for each case keeps a value written by one case from reaching the next. The
    // store is declared before the Connect object, so it outlives it.
    testing::TempFolder f;
    SettingsStore s(f / "s.json");
    s.RegCreateKey(kSettingsRoot, kSettingsKey);
    if (c.value) s.Write("DVdatafiles", *c.value);
    Connect fresh;
    fresh.OnConnection(app, bars, s);
    EXPECT_EQ(fresh.MenuItem5->visible, c.visible);
  }
}

TEST_F(ConnectTest, OptionsIconShowsChangedControlParameters) {
  struct Case {
    std::optional<std::string> in_force, defaults;
    int face_id;
  };
  // A missing set in force counts as changed when defaults are stored and gives 352, but when both
  // are missing there is no difference and the icon stays 351.
  const Case cases[] = {{std::nullopt, std::nullopt, 351},
                        {";1;2", ";1;2", 351},
                        {";1;3", ";1;2", 352},
                        {std::nullopt, ";1;2", 352}};
  for (const Case& c : cases) {
    testing::TempFolder f;
    SettingsStore s(f / "s.json");
    if (c.in_force) s.Write("ControlParameters", *c.in_force);
    if (c.defaults) s.Write("DefControlParameters", *c.defaults);
    Connect fresh;
    fresh.OnConnection(app, bars, s);
    EXPECT_EQ(fresh.MenuItem4b->face_id, c.face_id);
  }
}

TEST_F(ConnectTest, LanguageToggleStoresAndAnnounces) {
  app.version = "16.0";
  connect.OnConnection(app, bars, settings);
  // The message is scripted before the click, because Execute shows it while it runs.
  ui.ExpectMessageBox({kGreekFromNextRun, "Velantis", MsgIcon::Information, MsgButtons::Ok, 1},
                      MsgAnswer::Ok);
  connect.MenuItem6b->Execute();
  EXPECT_TRUE(connect.GreekResults);
  // Greek is stored as -1 and English as 0, so a reader that compared the value with 1 would miss
  // Greek.
  EXPECT_EQ(settings.Read("GreekLanguage"), RegValue(int32_t{-1}));
  EXPECT_EQ(connect.MenuItem6b->caption, "Results in English");
  ui.ExpectMessage("Velantis", kEnglishFromNextRun);
  connect.MenuItem6b->Execute();
  EXPECT_EQ(settings.Read("GreekLanguage"), RegValue(int32_t{0}));
}

TEST_F(ConnectTest, DropDownWritesEvenTheSameChoice) {
  app.version = "11.0";
  connect.OnConnection(app, bars, settings);
  // A marker that no language choice writes. Choosing English while English is already in force
  // replaces it with 0, which shows that the drop-down stores its value without comparing first.
  settings.Write("GreekLanguage", std::string("untouched"));
  connect.MenuItem6->Choose(1);
  EXPECT_FALSE(connect.GreekResults);
  EXPECT_EQ(settings.Read("GreekLanguage"), RegValue(int32_t{0}));
  connect.MenuItem6->Choose(2);
  EXPECT_EQ(settings.Read("GreekLanguage"), RegValue(int32_t{-1}));
}

TEST_F(ConnectTest, MenuClicksStartTheRegisteredProcedures) {
  connect.OnConnection(app, bars, settings);
  std::vector<std::string> started;
  RegisterProcedure("RunWithEnglishResults", [&](AddinContext& ctx) {
    started.push_back("en:" + ctx.workbook_path);
    return CommandOutcome::Done;
  });
  RegisterProcedure("RunWithGreekResults", [&](AddinContext&) {
    started.push_back("gr");
    return CommandOutcome::Stopped;
  });
  connect.command_workbook_path = "book.xlsx";
  connect.MenuItemA->Execute();
  // The language is looked up at click time, so the same item now starts the Greek procedure
  // without a new connection. MenuItemB starts the English one even then, hence the third entry in
  // the expected list.
  connect.GreekResults = true;
  connect.MenuItemA->Execute();
  EXPECT_EQ(connect.last_outcome(), CommandOutcome::Stopped);
  connect.MenuItemB->Execute();  // hidden, still there
  EXPECT_EQ(started, (std::vector<std::string>{"en:book.xlsx", "gr", "en:book.xlsx"}));
  // The lambdas hold a reference to the started vector, so they are unregistered before it goes
  // out of scope; a later click under the same name would otherwise write to a dead object.
  UnregisterProcedure("RunWithEnglishResults");
  UnregisterProcedure("RunWithGreekResults");

  ui.ExpectMessage("Velantis", "Clear Data is not available yet in this version of Velantis.");
  connect.MenuItem3->Execute();
  EXPECT_EQ(connect.last_outcome(), CommandOutcome::NotAvailable);
}

TEST_F(ConnectTest, ImportNeedsTheProductWorkbook) {
  connect.OnConnection(app, bars, settings);
  Workbook& wb = app.AddWorkbook();
  // A sheet named Input is not enough to pass as the product workbook. The next test adds one
  // named Velantis, and the import starts.
  wb.AddWorksheet("Input");
  ui.ExpectMessage("File Velantis.xls NOT found",
                   "Open first the **new** version of Velantis.XLS or a copy of it");
  connect.MenuItem4->Execute();
  EXPECT_EQ(connect.last_outcome(), CommandOutcome::Stopped);
}

TEST_F(ConnectTest, ImportWithTheProductWorkbookStartsTheImport) {
  connect.OnConnection(app, bars, settings);
  Workbook& wb = app.AddWorkbook();
  Worksheet& input = wb.AddWorksheet("Input");
  wb.AddWorksheet("Velantis");
  int started = 0;
  RegisterProcedure("ShowImportForm", [&](AddinContext&) {
    ++started;
    return CommandOutcome::Done;
  });
  connect.MenuItem4->Execute();
  UnregisterProcedure("ShowImportForm");
  EXPECT_EQ(started, 1);
  // Input has to be the active sheet by the end, although Velantis was added after it.
  EXPECT_EQ(wb.ActiveSheet(), &input);
  EXPECT_EQ(connect.last_outcome(), CommandOutcome::Done);
}

// A workbook whose forms were found moved when it was opened (a window holds it open) starts no
// command that reads them: the refusal is the message, and the procedure never runs. The converter
// reads a workbook of its own and still starts.
TEST_F(ConnectTest, AWorkbookWithMovedFormsStartsNoCommandThatReadsThem) {
  connect.OnConnection(app, bars, settings);
  Workbook& wb = app.AddWorkbook();
  wb.AddWorksheet("Input");
  wb.AddWorksheet("Velantis");
  // A text in this field is what refuses the commands, and the same text is shown to the user.
  wb.forms_refused = "The Input sheet does not stand where the program reads it: ...";
  std::vector<std::string> started;
  for (const char* name : {"RunWithEnglishResults", "ReadPowerCurve", "ShowKorvane"})
    RegisterProcedure(name, [&started, name](AddinContext&) {
      // The name is captured by value because the loop variable changes with each pass, while the
      // vector is shared by reference.
      started.push_back(name);
      return CommandOutcome::Done;
    });
  ui.ExpectMessage("Velantis", wb.forms_refused);
  connect.MenuItemA->Execute();
  EXPECT_EQ(connect.last_outcome(), CommandOutcome::Stopped);
  ui.ExpectMessage("Velantis", wb.forms_refused);
  connect.PowerCurveCopyRoutine();
  EXPECT_EQ(connect.last_outcome(), CommandOutcome::Stopped);
  // The converter starts in spite of the refusal, and its Done replaces the Stopped left by the
  // command before it.
  connect.MenuItem5->Execute();
  for (const char* name : {"RunWithEnglishResults", "ReadPowerCurve", "ShowKorvane"}) UnregisterProcedure(name);
  EXPECT_EQ(started, std::vector<std::string>{"ShowKorvane"});
  EXPECT_EQ(connect.last_outcome(), CommandOutcome::Done);
}

TEST_F(ConnectTest, PublicRoutines) {
  connect.OnConnection(app, bars, settings);
  double a = 1000, c = 5;
  int16_t b = 6;
  EXPECT_DOUBLE_EQ(connect.MyFunction(a, b, c), 25);
  ui.ExpectMessageBox({"This is My Subroutine !", "Velantis", MsgIcon::None, MsgButtons::Ok, 1},
                      MsgAnswer::Ok);
  connect.MyRoutine();
}

}  // namespace
}  // namespace velantis
