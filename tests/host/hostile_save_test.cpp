// Saving respects the file it replaces: mode, owner, links, read-only files; nothing half
// written, no temporaries left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/save_file.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The number in Data!A1 is the mark that tells saves apart: a test writes Book(1), saves Book(2)
// over it and reads the cell to learn which one is on disk. Each call builds a new workbook, so
// nothing in it was loaded from the file it replaces.
std::unique_ptr<Workbook> Book(double value) {
  auto wb = std::make_unique<Workbook>();
  wb->AddWorksheet("Data").SetValue(1, 1, value);
  return wb;
}

double SavedValue(const fs::path& file) { return LoadWorkbookXlsx(file.string())->GetWorksheet("Data").Value(1, 1).Number(); }

// Uses stat, not lstat, so for a symbolic link it reports the file at the link's end. A failed
// call is recorded as a test failure and leaves the result zeroed.
struct stat Stat(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st;
}

// Hidden files of the folder (temporaries of saves).
std::vector<std::string> HiddenFiles(const fs::path& folder) {
  std::vector<std::string> out;
  // The iterator does not go into subfolders, so a test that saves through a link into another
  // folder has to check both folders.
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string()[0] == '.') out.push_back(e.path().filename().string());
  return out;
}

// An empty result means the save went through. A search for a message in it then finds nothing, so
// the tests that expect a refusal fail too. Exceptions other than HostError are not caught here.
std::string SaveError(const Workbook& wb, const fs::path& file) {
  try {
    SaveWorkbookXlsx(wb, file.string());
  } catch (const HostError& e) {
    return e.what();
  }
  return "";
}

TEST(SaveRespectsTheFile, ModesAreKept) {
  TempFolder folder;
  // The group write bit of 0664 and 0660 is one that a common umask of 022 takes from a newly
  // created file, so these modes show that the old mode is put back. The name holds the mode in
  // decimal: 0600 gives book384.xlsx.
  for (mode_t mode : {0600, 0640, 0664, 0660}) {
    const fs::path file = folder / ("book" + std::to_string(mode) + ".xlsx");
    SaveWorkbookXlsx(*Book(1), file.string());
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    SaveWorkbookXlsx(*Book(2), file.string());
    // The mask drops the file type bits of st_mode and keeps the permissions with the setuid,
    // setgid and sticky bits.
    EXPECT_EQ(Stat(file).st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(SavedValue(file), 2);
  }
  EXPECT_TRUE(HiddenFiles(folder.path()).empty());
}

TEST(SaveRespectsTheFile, OwnerAndGroupAreKeptWherePermitted) {
  TempFolder folder;
  const fs::path file = folder / "owned.xlsx";
  SaveWorkbookXlsx(*Book(1), file.string());
  // Giving a file to another user normally needs a privileged process; without that right there is
  // no foreign owner to keep, so the test is skipped.
  if (::chown(file.c_str(), 4321, 4322) != 0) GTEST_SKIP() << "this user may not give files away";
  SaveWorkbookXlsx(*Book(2), file.string());
  EXPECT_EQ(Stat(file).st_uid, 4321u);
  EXPECT_EQ(Stat(file).st_gid, 4322u);
  EXPECT_EQ(SavedValue(file), 2);
}

TEST(SaveRespectsTheFile, AReadOnlyFileIsRefusedWithAMessageAndKept) {
  TempFolder folder;
  const fs::path file = folder / "locked.xlsx";
  SaveWorkbookXlsx(*Book(1), file.string());
  // Renaming a new file over this one would need write permission on the folder only, so the
  // refusal has to come from a look at the file's own mode.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  const std::string error = SaveError(*Book(2), file);
  EXPECT_NE(error.find("Cannot save '" + file.string() + "': the file is read-only"), std::string::npos) << error;
  EXPECT_EQ(Stat(file).st_mode & 07777, 0444u);
  EXPECT_EQ(SavedValue(file), 1);
  EXPECT_TRUE(HiddenFiles(folder.path()).empty());
}

TEST(SaveRespectsTheFile, ASymbolicLinkIsFollowedAndStaysALink) {
  TempFolder folder;
  fs::create_directory(folder / "real");
  const fs::path target = folder / "real" / "book.xlsx";
  SaveWorkbookXlsx(*Book(1), target.string());
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  const fs::path link = folder / "link.xlsx";
  // A relative link text is resolved from the folder of the link, not from the working directory
  // of the process.
  fs::create_symlink("real/book.xlsx", link);
  const fs::path link2 = folder / "link2.xlsx";
  fs::create_symlink(link, link2);  // a chain of two links
  SaveWorkbookXlsx(*Book(2), link2.string());
  // is_symlink looks at the name itself, so it would be false if the save had put a regular file
  // in the link's place.
  EXPECT_TRUE(fs::is_symlink(link2));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(SavedValue(target), 2);
  EXPECT_EQ(Stat(target).st_mode & 07777, 0640u);
  // The temporary was made beside the target, and is gone.
  EXPECT_TRUE(HiddenFiles(folder / "real").empty());
  EXPECT_TRUE(HiddenFiles(folder.path()).empty());
  // A link to a file not there yet creates the file at the link's end.
  const fs::path dangling = folder / "new-link.xlsx";
  fs::create_symlink("real/new.xlsx", dangling);
  SaveWorkbookXlsx(*Book(3), dangling.string());
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(SavedValue(folder / "real" / "new.xlsx"), 3);
}

TEST(SaveRespectsTheFile, AHardLinkedFileIsRefusedRatherThanSplit) {
  TempFolder folder;
  const fs::path file = folder / "book.xlsx";
  SaveWorkbookXlsx(*Book(1), file.string());
  fs::create_hard_link(file, folder / "other-name.xlsx");
  // A new file put under this name would leave other-name.xlsx with the old content, and the two
  // names would part. The count of 2 and the value 1 below show that neither happened.
  const std::string error = SaveError(*Book(2), file);
  EXPECT_NE(error.find("other hard link"), std::string::npos) << error;
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  EXPECT_EQ(SavedValue(folder / "other-name.xlsx"), 1);
}

TEST(SaveRespectsTheFile, AFolderOrPipeIsNotReplaced) {
  TempFolder folder;
  fs::create_directory(folder / "dir.xlsx");
  EXPECT_NE(SaveError(*Book(1), folder / "dir.xlsx").find("it is a folder"), std::string::npos);
  // Opening a pipe for writing can block until a reader opens it, so the kind of file must be
  // known before that.
  ASSERT_EQ(::mkfifo((folder / "pipe.xlsx").c_str(), 0600), 0);
  EXPECT_NE(SaveError(*Book(1), folder / "pipe.xlsx").find("not a regular file"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(folder / "pipe.xlsx"));
}

TEST(SaveRespectsTheFile, TemporariesOfKilledSavesAreRemovedByTheNextSave) {
  TempFolder folder;
  const fs::path file = folder / "book.xlsx";
  const fs::path old_temp = folder.WriteFile(SaveTempPrefix(file) + "Ab12Cd", "half a workbook");
  const fs::path old_zip_temp = folder.WriteFile(SaveTempPrefix(file) + "Ef34Gh.Xy9876", "half a zip");
  // Keeps its present time, as the loop below leaves it out: a recent temporary may belong to a
  // save in progress.
  const fs::path fresh_temp = folder.WriteFile(SaveTempPrefix(file) + "Ij56Kl", "a save still running");
  const fs::path other_book = folder.WriteFile(SaveTempPrefix(folder / "other.xlsx") + "Mn78Op", "not ours");
  // Hidden, old and beginning with the book's name, yet it stays: those three marks together are
  // not enough for removal.
  const fs::path user_file = folder.WriteFile(".book.xlsx.notes", "the user's own");
  const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const fs::path& p : {old_temp, old_zip_temp, other_book, user_file}) fs::last_write_time(p, an_hour_ago);
  SaveWorkbookXlsx(*Book(1), file.string());
  EXPECT_FALSE(fs::exists(old_temp));
  EXPECT_FALSE(fs::exists(old_zip_temp));
  EXPECT_TRUE(fs::exists(fresh_temp));
  EXPECT_TRUE(fs::exists(other_book));
  EXPECT_TRUE(fs::exists(user_file));
}

}  // namespace
}  // namespace velantis
