#include "host/files/workbook_lock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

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

TEST(WorkbookLock, ACommandThroughALinkWaitsForTheLockOfTheRealFile) {
  testing::TempFolder folder;
  const fs::path book = folder.WriteFile("real/book.xlsx", "x");
  fs::create_directories(folder / "elsewhere");
  const fs::path link = folder / "elsewhere" / "linked.xlsx";
  fs::create_symlink(book, link);
  const fs::path chained = folder / "chained.xlsx";
  fs::create_symlink(link, chained);
  for (const auto& [first_name, second_name] : {std::pair{book, link}, std::pair{link, book}, std::pair{chained, book}}) {
    WorkbookLock first;
    ASSERT_EQ(first.Acquire(first_name), "") << first_name;
    WorkbookLock second;
    const std::string busy = second.Acquire(second_name, std::chrono::milliseconds(100));
    EXPECT_NE(busy.find("in use by another Velantis command"), std::string::npos) << first_name << " then " << second_name;
    EXPECT_NE(busy.find(second_name.string()), std::string::npos) << "the message names the file as typed: " << busy;
  }
  EXPECT_EQ(WorkbookLock::LockFileOf(chained), book.parent_path() / ".book.xlsx.lock");
}

// Runs `work` in a child process; as root the child becomes the user "nobody", so that files of
// this process are another user's files to it. The child's exit status (0 to 255), or -1.
int AsAnotherProcess(const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(200);
    ::_exit(work());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(WorkbookLock, ALockFileOfAnotherUserIsWaitedForAndOneThatCannotBeOpenedStops) {
  testing::TempFolder folder;
  // As root the other process is the user nobody, who must reach the folder.
  if (const std::string why = testing::WhyOthersCannotReach(folder.path()); ::geteuid() == 0 && !why.empty()) {
    GTEST_SKIP() << why;
  }
  fs::permissions(folder.path(), fs::perms::all, fs::perm_options::replace);
  const fs::path book = folder.WriteFile("book.xlsx", "x");
  fs::permissions(book, fs::perms(0666), fs::perm_options::replace);
  const mode_t old_mask = ::umask(077);  // a user who keeps new files to themselves
  WorkbookLock mine;
  ASSERT_EQ(mine.Acquire(book), "");
  ::umask(old_mask);
  struct stat st {};
  ASSERT_EQ(::stat(WorkbookLock::LockFileOf(book).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u) << "others must be able to open the lock file";
  // The other user's command sees the lock held, and waits for it.
  EXPECT_EQ(AsAnotherProcess([&] {
              WorkbookLock theirs;
              const std::string busy = theirs.Acquire(book, std::chrono::milliseconds(100));
              return busy.find("in use by another Velantis command") != std::string::npos && !theirs.held() ? 0 : 1;
            }),
            0);
  mine.Release();

  // A lock file that cannot be opened (left by another user with mode 0600; for a user who is
  // not root, one of their own with no access): the command stops, naming the workbook and the
  // lock file, and never goes on unlocked.
  const fs::path lock_file = WorkbookLock::LockFileOf(book);
  folder.WriteFile(lock_file.filename().string(), "");
  fs::permissions(lock_file, ::geteuid() == 0 ? fs::perms(0600) : fs::perms::none, fs::perm_options::replace);
  EXPECT_EQ(AsAnotherProcess([&] {
              WorkbookLock theirs;
              const std::string refused = theirs.Acquire(book, std::chrono::milliseconds(100));
              const bool names_both = refused.find(book.string()) != std::string::npos &&
                                      refused.find(lock_file.string()) != std::string::npos;
              return names_both && !theirs.held() ? 0 : 1;
            }),
            0);
}

TEST(WorkbookLock, TheLockFileOfLibreOfficeBesideTheRealFileIsFound) {
  testing::TempFolder folder;
  const fs::path book = folder.WriteFile("book.xlsx", "x");
  fs::create_symlink(book, folder / "link.xlsx");
  EXPECT_TRUE(WorkbookLock::OfficeLockFileOf(book).empty());
  folder.WriteFile(".~lock.book.xlsx#", "Ada Byron,host,ada,15.12.2026 05:00,file:///home/ada/.config;\n");
  std::string holder;
  EXPECT_EQ(WorkbookLock::OfficeLockFileOf(folder / "link.xlsx", &holder), folder / ".~lock.book.xlsx#");
  EXPECT_EQ(holder, "Ada Byron");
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
