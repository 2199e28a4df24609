#include "host/process/stop_signals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <filesystem>
#include <functional>
#include <thread>

#include "host/files/folders.h"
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


// Runs `program` in a child process that has the stop handling installed and tells the parent
// through `ready` when to send `sig`; the child's wait status.
int StatusAfterSignal(int sig, const std::function<void(int ready)>& program) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::close(ready[0]);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
    InstallStopSignalHandlers();
    program(ready[1]);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  const bool told = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (told) ::kill(pid, sig);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

void Tell(int ready) { (void)!::write(ready, "r", 1); }

TEST(StopSignals, AStopWaitsForTheHoldAroundMakingAndRegisteringAnEntry) {
  // The signal comes after the folder is made and before it is registered: the stop waits for
  // the hold and then finds the folder registered.
  testing::TempFolder root;
  const fs::path folder = root / "velantis-made";
  const int status = StatusAfterSignal(SIGTERM, [&](int ready) {
    StopSignalHold hold;
    fs::create_directory(folder);
    fs::create_directory(folder / "inside");
    Tell(ready);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RemoveOnStopSignal(folder, /*folder=*/true);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of stopping";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(fs::exists(folder)) << "the stop came between making and registering the folder";
}

TEST(StopSignals, AStopRemovesTheFolderWhileAnotherThreadStillWritesIntoIt) {
  // The thread that gets on with the command while the stop removes its folder: what it makes
  // meanwhile goes too, and the folder is not made again behind the stop.
  testing::TempFolder root;
  const fs::path folder = root / "velantis-busy";
  const int status = StatusAfterSignal(SIGINT, [&](int ready) {
    fs::create_directory(folder);
    RemoveOnStopSignal(folder, /*folder=*/true);
    std::thread([folder] {
      for (unsigned n = 0;; ++n) {
        try {
          Folders::MakeFolderWhenMissing(folder);
        } catch (const std::exception&) {
        }
        std::FILE* f = std::fopen((folder / ("part-" + std::to_string(n % 64))).c_str(), "w");
        if (f != nullptr) std::fclose(f);
      }
    }).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Tell(ready);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of stopping";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(fs::exists(folder)) << "the writing thread made the folder again or kept it full";
}

TEST(StopSignals, ThreadsStartedLaterNeverTakeTheSignalThemselves) {
  // A process-directed signal may go to any thread that does not block it; a worker thread
  // started after the handling was installed must leave it to the stop.
  testing::TempFolder root;
  const fs::path folder = root / "velantis-workers";
  const int status = StatusAfterSignal(SIGHUP, [&](int ready) {
    fs::create_directory(folder);
    RemoveOnStopSignal(folder, /*folder=*/true);
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, s);
    sigset_t mine;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mine);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
      if (!sigismember(&mine, s)) _exit(40 + s);  // this thread could be interrupted by a stop
    }
    std::thread([] {
      sigset_t worker;
      ::pthread_sigmask(SIG_SETMASK, nullptr, &worker);
      if (!sigismember(&worker, SIGTERM)) _exit(60);
    }).join();
    Tell(ready);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of stopping";
  EXPECT_EQ(WEXITSTATUS(status), 1) << "40+N: signal N not blocked in the main thread; 60: not in a worker";
  EXPECT_FALSE(fs::exists(folder));
}

TEST(StopSignals, AChildOfTheProgramEndsByTheSignalItself) {
  // A process made by fork (the isolated reader of a damaged file) neither waits for a stop
  // that has no thread to take it nor removes the parent's folders.
  testing::TempFolder root;
  const fs::path folder = root / "velantis-parent";
  int child_status = -1;
  const int status = StatusAfterSignal(SIGTERM, [&](int ready) {
    fs::create_directory(folder);
    RemoveOnStopSignal(folder, /*folder=*/true);
    const pid_t child = ::fork();
    if (child == 0) {
      for (;;) ::pause();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(child, SIGTERM);
    ::waitpid(child, &child_status, 0);
    if (!WIFSIGNALED(child_status) || WTERMSIG(child_status) != SIGTERM) _exit(70);
    if (!fs::exists(folder)) _exit(71);
    Tell(ready);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "70: the child did not end by the signal; 71: it removed the parent's folder";
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace velantis
