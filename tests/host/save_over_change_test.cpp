// A workbook's file saved by another program while a command held the workbook (written in place
// as `cp` does, or a new file renamed over it as spreadsheet programs save) is never replaced by
// the command's save: the other program's file stays byte for byte.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/save_file.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A workbook file whose cell Data!A1 holds `value`, last changed an hour ago (the user's
// workbook as it was before the command).
void WriteBook(const fs::path& file, const std::string& value) {
  Workbook wb;
  wb.AddWorksheet("Data").SetValue(1, 1, value);
  SaveWorkbookXlsx(wb, file.string());
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Writes `bytes` into the file itself (same inode), as `cp other.xlsx book.xlsx` does.
void WriteInPlace(const fs::path& file, const std::string& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0) << file;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  ::close(fd);
}

// Writes `bytes` as a new file renamed over `file`, as spreadsheet programs save.
void RenameOver(const fs::path& file, const std::string& bytes) {
  const fs::path temporary = file.parent_path() / "other-program.tmp";
  std::ofstream(temporary, std::ios::binary) << bytes;
  fs::rename(temporary, file);
}

// The other program's save keeps the size and the time of the file: only which file it is tells.
void RenameOverSameSizeAndTime(const fs::path& file, const std::string& bytes) {
  const fs::file_time_type time = fs::last_write_time(file);
  RenameOver(file, bytes);
  fs::last_write_time(file, time);
}

struct OtherSave {
  const char* how;
  std::function<void(const fs::path&, const std::string&)> save;
};

const OtherSave kOtherSaves[] = {
    {"written into the file", WriteInPlace},
    {"renamed over it", RenameOver},
    {"renamed over it, same size and time", RenameOverSameSizeAndTime},
};

std::vector<std::string> SaveTemporariesLeft(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string()[0] == '.') out.push_back(e.path().filename().string());
  return out;
}

TEST(SaveOverAChange, AFileAnotherProgramSavedAfterItWasReadIsKept) {
  for (const OtherSave& other : kOtherSaves) {
    SCOPED_TRACE(other.how);
    TempFolder folder;
    const fs::path file = folder / "book.xlsx";
    WriteBook(file, "as read");
    WriteBook(folder / "other.xlsx", "other's");
    const std::string others = TempFolder::ReadFile(folder / "other.xlsx");
    testing::ScriptedUi ui;
    Application app(ui);
    Workbook& wb = app.OpenWorkbook(file.string());
    wb.GetWorksheet("Data").SetValue(2, 1, "the command's");
    other.save(file, others);
    try {
      wb.Save();
      ADD_FAILURE() << "saved over the other program's file";
    } catch (const FileChangedMeanwhile& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("another program changed the file"), std::string::npos) << e.what();
    }
    EXPECT_EQ(TempFolder::ReadFile(file), others);
    EXPECT_TRUE(SaveTemporariesLeft(folder.path()).empty());
  }
}

TEST(SaveOverAChange, AChangeWhileTheSaveWritesIsFoundBeforeTheRename) {
  for (const OtherSave& other : kOtherSaves) {
    SCOPED_TRACE(other.how);
    TempFolder folder;
    const fs::path file = folder / "book.xlsx";
    WriteBook(file, "as read");
    WriteBook(folder / "other.xlsx", "other's");
    const std::string others = TempFolder::ReadFile(folder / "other.xlsx");
    const FileStamp as_read = FileStamp::Of(file);
    FileReplacement replacement(file.string(), &as_read);
    std::ofstream(replacement.temp_path(), std::ios::binary) << "the command's workbook";
    other.save(file, others);
    EXPECT_THROW(replacement.Commit(), FileChangedMeanwhile);
    EXPECT_EQ(TempFolder::ReadFile(file), others);
    EXPECT_TRUE(SaveTemporariesLeft(folder.path()).empty());
  }
}

TEST(SaveOverAChange, TheCommandsOwnSavesFollowEachOther) {
  TempFolder folder;
  const fs::path file = folder / "book.xlsx";
  WriteBook(file, "as read");
  testing::ScriptedUi ui;
  Application app(ui);
  Workbook& wb = app.OpenWorkbook(file.string());
  for (const char* value : {"first", "second"}) {
    wb.GetWorksheet("Data").SetValue(1, 1, value);
    ASSERT_NO_THROW(wb.Save()) << value;
  }
  wb.SaveAs(file.string());
  testing::ScriptedUi quiet;
  Application reader(quiet);
  EXPECT_EQ(reader.OpenWorkbook(file.string()).GetWorksheet("Data").Value(1, 1).AsText(), "second");
}

}  // namespace
}  // namespace velantis
