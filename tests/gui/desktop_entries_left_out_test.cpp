// A workbook holding zip entries whose names are no part names ("../x", "/etc/x"): the desktop's
// save leaves them out of the file and says so once, naming each entry. A footer the Run kept
// without the program's stamp is named after that Run's save, not again after a later command's.

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "addin/addin_procedures.h"
#include "addin/connect.h"
#include "gui/desktop_session.h"
#include "host/files/settings_store.h"
#include "host/ui/console_ui.h"
#include "results/run_state.h"
#include "run/run_output.h"
#include "support/temp_folder.h"
#include "support/zip_part_edit.h"
#include "workbook/new_workbook.h"

namespace velantis::testing {
namespace {

namespace fs = std::filesystem;

bool ZipHolds(const fs::path& file, const std::string& name) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (z == nullptr) return false;
  const bool found = zip_name_locate(z, name.c_str(), ZIP_FL_ENC_RAW) >= 0;
  zip_discard(z);
  return found;
}

// A new product workbook in a folder of its own and a desktop session on it in batch mode, its
// messages written to `shown`; the test opens the workbook when it has made it what it needs.
struct DesktopOnNewBook {
  DesktopOnNewBook() {
    ConsoleUi quiet(ConsoleUiOptions{true, false, true});
    made = CommandNew(quiet, NewWorkbookOptions{book.string(), false});
    settings.Write("BatchMode", int32_t{1});
    session.ConnectAddin();
  }
  TempFolder folder;
  const fs::path book = folder / "book.xlsx";
  bool made = false;
  std::istringstream no_input;
  std::ostringstream shown;
  ConsoleUi ui{ConsoleUiOptions{true, false, true}, no_input, shown, false};
  SettingsStore settings{folder / "settings.json"};
  gui::DesktopSession session{ui, settings};
};

TEST(DesktopSave, EntriesThatAreNoPartsAreLeftOutAndNamedOnce) {
  DesktopOnNewBook desktop;
  ASSERT_TRUE(desktop.made);
  const fs::path& book = desktop.book;
  gui::DesktopSession& session = desktop.session;
  const std::ostringstream& shown = desktop.shown;
  AddZipEntry(book, "../outside.xml", "<x/>");
  AddZipEntry(book, "/etc/outside.xml", "<x/>");
  ASSERT_TRUE(ZipHolds(book, "../outside.xml"));

  // A command that changes a cell of Input, so that the session saves.
  RegisterProcedure("RunWithEnglishResults", [](AddinContext& ctx) {
    Workbook* wb = ctx.app.ActiveWorkbook();
    Worksheet* input = wb != nullptr ? wb->FindWorksheet("Input") : nullptr;
    if (input == nullptr) return CommandOutcome::Stopped;
    input->SetValue(60, 24, CellValue(1.5));
    return CommandOutcome::Done;
  });
  ASSERT_TRUE(session.OpenWorkbook(book.string())) << shown.str();
  ASSERT_NE(session.connect().MenuItemA, nullptr);
  EXPECT_EQ(session.Choose(*session.connect().MenuItemA), CommandOutcome::Done) << shown.str();
  // A second save has nothing left out to say.
  EXPECT_EQ(session.Choose(*session.connect().MenuItemA), CommandOutcome::Done) << shown.str();
  UnregisterProcedure("RunWithEnglishResults");

  const std::string said = shown.str();
  for (const std::string entry : {"../outside.xml", "/etc/outside.xml"}) {
    const std::string line = "The entry \"" + entry + "\" of \"" + fs::absolute(book).string() + "\" is no part of a workbook";
    const std::size_t first = said.find(line);
    EXPECT_NE(first, std::string::npos) << said;
    if (first != std::string::npos) {
      EXPECT_EQ(said.find(line, first + 1), std::string::npos) << "said twice:\n" << said;
    }
    EXPECT_FALSE(ZipHolds(book, entry)) << entry;
  }
}

TEST(DesktopSave, AFooterKeptWithoutTheStampIsNamedAfterTheRunThatKeptIt) {
  DesktopOnNewBook desktop;
  ASSERT_TRUE(desktop.made);
  gui::DesktopSession& session = desktop.session;
  const std::ostringstream& shown = desktop.shown;

  // The first command stamps the footers as a Run does, Belvanne's too long for the stamp; the
  // second changes a cell only, as Calculate Correlations or Clear Data touch no footer.
  int commands = 0;
  RegisterProcedure("RunWithEnglishResults", [&commands](AddinContext& ctx) {
    Workbook* wb = ctx.app.ActiveWorkbook();
    if (wb == nullptr || wb->FindWorksheet("Belvanne") == nullptr) return CommandOutcome::Stopped;
    if (commands++ == 0) {
      wb->GetWorksheet("Belvanne").page_setup.center_footer = std::string(250, 'b');
      RunState state;
      state.WorkbookRef = wb;
      state.VersionText = " v.1.0-2.00";
      StampRunFooters(ctx.app, state);
    } else {
      wb->GetWorksheet("Input").SetValue(60, 24, CellValue(double(commands)));
    }
    return CommandOutcome::Done;
  });
  ASSERT_TRUE(session.OpenWorkbook(desktop.book.string())) << shown.str();
  ASSERT_NE(session.connect().MenuItemA, nullptr);
  const std::string line = "The page footer of the sheet \"Belvanne\" was kept as it was";
  EXPECT_EQ(session.Choose(*session.connect().MenuItemA), CommandOutcome::Done) << shown.str();
  EXPECT_NE(shown.str().find(line), std::string::npos) << shown.str();
  const std::size_t said = shown.str().size();
  EXPECT_EQ(session.Choose(*session.connect().MenuItemA), CommandOutcome::Done) << shown.str();
  EXPECT_EQ(session.Choose(*session.connect().MenuItemA), CommandOutcome::Done) << shown.str();
  UnregisterProcedure("RunWithEnglishResults");
  EXPECT_EQ(shown.str().find(line, said), std::string::npos) << "said again:\n" << shown.str().substr(said);
  EXPECT_EQ(commands, 3);
}

// A workbook another tool wrote with a sheet name no workbook may hold is refused when the desktop
// opens it, the file and the sheet each named once, and left as it was.
TEST(DesktopOpen, ASheetNameNoWorkbookMayHoldIsRefusedNamingFileAndSheetOnce) {
  DesktopOnNewBook desktop;
  ASSERT_TRUE(desktop.made);
  const fs::path& book = desktop.book;
  ReplaceInZipPart(book, "xl/workbook.xml", "name=\"Belvanne2\"", "name=\"Belvanne[2]\"");
  const std::string before = TempFolder::ReadFile(book);
  EXPECT_FALSE(desktop.session.OpenWorkbook(book.string()));
  const std::string said = desktop.shown.str();
  const std::string opening = "The workbook file \"" + book.string() + "\" cannot be opened: the name of its sheet "
                              "\"Belvanne[2]\" holds the character [";
  EXPECT_NE(said.find(opening), std::string::npos) << said;
  EXPECT_EQ(said.find(book.string(), said.find(book.string()) + 1), std::string::npos) << "the file named twice:\n" << said;
  EXPECT_EQ(TempFolder::ReadFile(book), before);
}

}  // namespace
}  // namespace velantis::testing
