#include "host/workbook_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"
#include "velantis2_files.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;

TEST(WorkbookLock, SecondCommandOnTheSameFileWaitsThenStopsNamingTheFile) {
  testing::TempFolder folder;
  const fs::path book = folder.WriteFile("book.xlsx", "x");
  WorkbookLock first;
  ASSERT_EQ(first.Acquire(book), "");
  EXPECT_TRUE(first.held());
  WorkbookLock second;
  const std::string busy = second.Acquire(book, std::chrono::milliseconds(200));
  EXPECT_NE(busy.find("\"" + book.string() + "\""), std::string::npos) << busy;
  EXPECT_NE(busy.find("in use by another Velantis command"), std::string::npos) << busy;
  EXPECT_FALSE(second.held());

  // Another workbook of the same folder is free.
  WorkbookLock other;
  EXPECT_EQ(other.Acquire(folder.WriteFile("other.xlsx", "y")), "");

  first.Release();
  EXPECT_FALSE(fs::exists(WorkbookLock::LockFileOf(book))) << "the lock file goes with the lock";
  EXPECT_EQ(second.Acquire(book, std::chrono::milliseconds(200)), "");
}

TEST(WorkbookLock, PlantedLinkInPlaceOfTheLockFileIsNotFollowed) {
  testing::TempFolder folder;
  const fs::path book = folder.WriteFile("book.xlsx", "x");
  const fs::path bait = folder.WriteFile("bait", "bait");
  fs::create_symlink(bait, WorkbookLock::LockFileOf(book));
  WorkbookLock lock;
  EXPECT_NE(lock.Acquire(book, std::chrono::milliseconds(100)), "");
  EXPECT_EQ(testing::TempFolder::ReadFile(bait), "bait");
}

TEST(PrivateFiles, WritesRefuseALinkAndLeaveItsTargetAlone) {
  testing::TempFolder folder;
  const fs::path bait = folder.WriteFile("bait", "bait");
  fs::create_symlink(bait, folder / "vesk.ini");
  EXPECT_FALSE(files::WriteFileNoFollow(folder / "vesk.ini", "new"));
  EXPECT_FALSE(files::WriteFileNoFollow(folder / "vesk.ini", "more", /*append=*/true));
  EXPECT_EQ(testing::TempFolder::ReadFile(bait), "bait");

  EXPECT_TRUE(files::WriteFileNoFollow(folder / "plain.txt", "one\n"));
  EXPECT_TRUE(files::WriteFileNoFollow(folder / "plain.txt", "two\n", /*append=*/true));
  EXPECT_EQ(testing::TempFolder::ReadFile(folder / "plain.txt"), "one\ntwo\n");
  EXPECT_TRUE(files::WriteFileNoFollow(folder / "plain.txt", "three\n"));
  EXPECT_EQ(testing::TempFolder::ReadFile(folder / "plain.txt"), "three\n");
}

}  // namespace
}  // namespace velantis
