// A workbook holding zip entries whose names are no part names ("../x", "/etc/x"): the desktop's
// save leaves them out of the file and says so once, naming each entry.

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

TEST(DesktopSave, EntriesThatAreNoPartsAreLeftOutAndNamedOnce) {
  TempFolder folder;
  const fs::path book = folder / "book.xlsx";
  ConsoleUi quiet(ConsoleUiOptions{true, false, true});
  ASSERT_TRUE(CommandNew(quiet, NewWorkbookOptions{book.string(), false}));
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
  std::istringstream no_input;
  std::ostringstream shown;
  ConsoleUi ui(ConsoleUiOptions{true, false, true}, no_input, shown, false);
  SettingsStore settings(folder / "settings.json");
  settings.Write("BatchMode", int32_t{1});
  gui::DesktopSession session(ui, settings);
  session.ConnectAddin();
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

}  // namespace
}  // namespace velantis::testing
