// The desktop under a user's comma locale: the QApplication takes the whole process locale from
// the environment, and the Run chosen in the desktop's menu still saves the cells, charts and
// pictures of a Run in the "C" locale.

#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "addin/addin_procedures.h"
#include "gui/desktop_session.h"
#include "gui/gui_test_support.h"
#include "host/ui/console_ui.h"
#include "host/files/folders.h"
#include "host/files/settings_store.h"
#include "results/run_state.h"
#include "run/run_analysis.h"
#include "support/temp_folder.h"
#include "support/test_locales.h"
#include "support/workbook_compare.h"
#include "workbook/new_workbook.h"

namespace velantis::testing {
namespace {

namespace fs = std::filesystem;

// Opens `book` in a desktop session, chooses Run in its menu (every dialog taking its default)
// and lets the session save the workbook.
std::string RunFromTheMenu(const fs::path& book, const fs::path& settings_file) {
  std::istringstream no_input;
  std::ostringstream shown;
  ConsoleUi ui(ConsoleUiOptions{true, false, true}, no_input, shown, false);
  SettingsStore settings(settings_file);
  settings.Write("BatchMode", int32_t{1});
  // The regional settings the C run has, so that only the process locale differs.
  settings.Write("DecimalSeparator", std::string("."));
  settings.Write("ThousandsSeparator", std::string(","));
  settings.Write("DateFormat", std::string("dd/mm/yyyy"));
  gui::DesktopSession session(ui, settings);
  session.ConnectAddin();
  EXPECT_TRUE(session.OpenWorkbook(book.string())) << shown.str();
  EXPECT_NE(session.connect().MenuItemA, nullptr);
  if (session.connect().MenuItemA == nullptr) return shown.str();
  const CommandOutcome outcome = session.Choose(*session.connect().MenuItemA);
  EXPECT_EQ(outcome, CommandOutcome::Done) << shown.str();
  return shown.str();
}

TEST(DesktopUnderACommaLocale, RunSavesTheSameWorkbookAsInTheClassicLocale) {
  const std::optional<std::string> german = UsableLocale("de_DE.UTF-8");
  if (!german) GTEST_SKIP() << "no de_DE.UTF-8 locale and localedef could not make one";
  // The Run as the desktop program registers it.
  RegisterProcedure("RunWithEnglishResults", [](AddinContext& ctx) {
    std::string refused;
    if (!Folders::EnsureWorkingFolder(&refused)) return CommandOutcome::Stopped;
    RunState state;
    const RunOutcome outcome = RunWithEnglishResults(ctx.app, ctx.settings, state,
                                                     RunFolders{Folders::WorkingFolder(), Folders::LibraryFolder()});
    return outcome.completed && state.FailedSteps.empty() ? CommandOutcome::Done : CommandOutcome::Stopped;
  });
  // As the user starts the desktop: the environment names the locale, the toolkit takes it.
  ::setenv("LC_ALL", german->c_str(), 1);
  if (QCoreApplication::instance() == nullptr) QtApp();
  else std::setlocale(LC_ALL, "");  // what the toolkit did when it was made
  ASSERT_EQ(CurrentDecimalPoint(), ",");

  TempFolder folder;
  ::setenv("VELANTIS_WORK_DIR", (folder / "work").c_str(), 1);
  ConsoleUi quiet(ConsoleUiOptions{true, false, true});
  ASSERT_TRUE(CommandNew(quiet, NewWorkbookOptions{(folder / "input.xlsx").string(), true}));
  fs::copy_file(folder / "input.xlsx", folder / "classic.xlsx");
  fs::copy_file(folder / "input.xlsx", folder / "comma.xlsx");

  std::setlocale(LC_ALL, "C");
  const std::string classic_messages = RunFromTheMenu(folder / "classic.xlsx", folder / "classic.json");
  std::setlocale(LC_ALL, "");
  ASSERT_EQ(CurrentDecimalPoint(), ",");
  const std::string comma_messages = RunFromTheMenu(folder / "comma.xlsx", folder / "comma.json");
  UnregisterProcedure("RunWithEnglishResults");
  ::unsetenv("LC_ALL");
  ::unsetenv("VELANTIS_WORK_DIR");
  std::setlocale(LC_ALL, "C");

  EXPECT_EQ(comma_messages, classic_messages);
  ASSERT_GT(CellCount(folder / "classic.xlsx"), 1000u);
  const std::vector<std::string> differences = WorkbookDifferences(folder / "classic.xlsx", folder / "comma.xlsx");
  std::string listed;
  for (const std::string& line : differences) listed += "  " + line + "\n";
  EXPECT_TRUE(differences.empty()) << listed;
}

}  // namespace
}  // namespace velantis::testing
