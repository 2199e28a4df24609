#include "host/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;

// A folder as a command leaves it: files, a sub-folder, and links to the user's files elsewhere.
void FillLikeAWorkingFolder(const testing::TempFolder& root, const fs::path& folder, const fs::path& outside) {
  root.WriteFile((folder / "vesk.ini").lexically_relative(root.path()).string(), "ini");
  root.WriteFile((folder / "pictures" / "deep" / "g1.png").lexically_relative(root.path()).string(), "png");
  fs::create_symlink(outside / "precious.txt", folder / "link-to-file");
  fs::create_directory_symlink(outside, folder / "pictures" / "link-to-folder");
}

TEST(StopSignals, TheTreeIsRemovedAndLinksAreNotFollowed) {
  testing::TempFolder root;
  const fs::path outside = root / "outside";
  root.WriteFile("outside/precious.txt", "keep");
  FillLikeAWorkingFolder(root, root / "work", outside);
  EXPECT_TRUE(RemoveTreeSignalSafe((root / "work").c_str()));
  EXPECT_FALSE(fs::exists(root / "work"));
  EXPECT_EQ(testing::TempFolder::ReadFile(outside / "precious.txt"), "keep");
  EXPECT_TRUE(RemoveTreeSignalSafe((root / "work").c_str())) << "a folder already gone is no failure";
}

TEST(StopSignals, EachStopSignalRemovesTheRegisteredEntriesAndEndsAsStopped) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    testing::TempFolder root;
    const fs::path outside = root / "outside";
    root.WriteFile("outside/precious.txt", "keep");
    FillLikeAWorkingFolder(root, root / "work", outside);
    const fs::path lock = root.WriteFile(".book.xlsx.lock", "");
    fs::create_directories(root / "kept");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
      InstallStopSignalHandlers();
      RemoveOnStopSignal(root / "work", /*folder=*/true);
      RemoveOnStopSignal(lock, /*folder=*/false);
      RemoveOnStopSignal(root / "kept", /*folder=*/true);
      ForgetOnStopSignal(root / "kept");  // a command that ended keeps nothing registered
      (void)!::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig << ": the program was killed instead of stopping";
    EXPECT_EQ(WEXITSTATUS(status), 1) << sig;
    EXPECT_FALSE(fs::exists(root / "work")) << sig;
    EXPECT_FALSE(fs::exists(lock)) << sig;
    EXPECT_TRUE(fs::is_directory(root / "kept")) << sig;
    EXPECT_EQ(testing::TempFolder::ReadFile(outside / "precious.txt"), "keep") << sig;
  }
}

}  // namespace
}  // namespace velantis
