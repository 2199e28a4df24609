// A workbook and its folders shared with other commands and other programs, as the command line
// shows it: side-by-side commands in one named working folder, the workbook lock through links
// and beside LibreOffice's, output files whose names are links, stop signals, a damaged engine.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/files/settings_store.h"
#include "host/text/vb_date.h"
#include "host/files/workbook_lock.h"
#include "support/temp_folder.h"
#include "test_paths.h"
#include "workbook/new_workbook.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Shorter than the 600 seconds Sandbox::Velantis allows by default; it bounds each command started
// through RunVelantis.
constexpr auto kRunTimeout = std::chrono::seconds(400);

// Differs from Sandbox::Velantis in taking the environment from the caller, who may have changed
// it, and in passing `started` on, so that a test can learn the process id and send a signal.
CommandResult RunVelantis(const Sandbox& sandbox, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& env, const std::function<void(pid_t)>& started = {}) {
  std::vector<std::string> argv{VELANTIS_EXECUTABLE};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, env, sandbox.files(), kRunTimeout, started);
}

// The command folders inside the sandbox's named working folder.
std::vector<fs::path> CommandFolders(const Sandbox& sandbox) {
  // Lists whatever lies directly in the folder. Errors end the listing instead of throwing,
  // because tests call this repeatedly while a running command creates and removes its folder.
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(sandbox.work(), ec), end; !ec && it != end; it.increment(ec)) found.push_back(it->path());
  return found;
}

// Each workbook is first run alone as a copy to get reference results; then both originals run at
// the same time and must give the same cells.
TEST(SharedUse, SideBySideCommandsInOneNamedWorkingFolderNeverShareAFile) {
  const Sandbox sandbox;  // its environment names one working folder for every command
  ASSERT_EQ(sandbox.Velantis({"new", "full.xlsx", "--sample"}).exit_code, 0);
  fs::copy_file(sandbox / "full.xlsx", sandbox / "half.xlsx");
  {
    SavedWorkbook half(sandbox / "half.xlsx");
    // Gives the two workbooks different inputs, so that a file taken from the other command would
    // show up in the comparison with the solo run.
    half.sheet("Input").SetValue(7, 21, DateSerial(2021, 6, 30) + TimeSerial(23, 50, 0));
    half.workbook().Save();
  }
  const std::vector<std::string> env = sandbox.Environment();
  for (const char* name : {"full", "half"}) {
    // The copy has to be made before the original is run, so that both runs of a pair start from
    // the same bytes.
    fs::copy_file(sandbox / (std::string(name) + ".xlsx"), sandbox / (std::string(name) + "-solo.xlsx"));
    ASSERT_EQ(RunVelantis(sandbox, {"run", std::string(name) + "-solo.xlsx", "--batch"}, env).exit_code, 0) << name;
  }
  // launch::async forces a thread for each command; with a deferred start the two would run one
  // after the other inside get(), and nothing would be shared.
  auto a = std::async(std::launch::async, [&] { return RunVelantis(sandbox, {"run", "full.xlsx", "--batch"}, env); });
  auto b = std::async(std::launch::async, [&] { return RunVelantis(sandbox, {"run", "half.xlsx", "--batch"}, env); });
  const CommandResult ra = a.get();
  const CommandResult rb = b.get();
  EXPECT_EQ(ra.exit_code, 0) << ra.Describe();
  EXPECT_EQ(rb.exit_code, 0) << rb.Describe();
  // The period and the mean speeds of each workbook are those of its solo run.
  for (const char* name : {"full", "half"}) {
    const SavedWorkbook side(sandbox / (std::string(name) + ".xlsx"));
    const SavedWorkbook solo(sandbox / (std::string(name) + "-solo.xlsx"));
    // Compares 37 rows by 12 columns as text, 444 cells for each workbook, less those holding a
    // run time that differs between runs.
    for (int row = 4; row <= 40; ++row) {
      for (int col = 1; col <= 12; ++col) {
        const std::string value = solo.sheet("Results").Value(row, col).AsText();
        if (value.find("sec") != std::string::npos) continue;  // the engine's own run time
        EXPECT_EQ(side.sheet("Results").Value(row, col).AsText(), value) << name << " Results row " << row << " col " << col;
      }
    }
  }
  // Checked only after both commands have ended, since a running one still has its folder here.
  EXPECT_TRUE(CommandFolders(sandbox).empty()) << "every command removed its own folder";
  EXPECT_TRUE(fs::is_directory(sandbox.work())) << "the named folder stays";
}

// All three signals use the same sandbox and workbook. That works because a stopped run must leave
// the workbook unchanged, which each pass checks against `before`.
TEST(SharedUse, AStopSignalRemovesTheWorkingFolderAndTheCommandEndsStopped) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const std::string before = TempFolder::ReadFile(sandbox / "book.xlsx");
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // A folder another command left is not this command's (it may not have started yet).
    const std::vector<fs::path> earlier = CommandFolders(sandbox);
    // Looks for a folder that was not there before the start, which is why `earlier` has to be
    // listed before the command is launched.
    const auto has_own_folder = [&] {
      const std::vector<fs::path> now = CommandFolders(sandbox);
      return std::any_of(now.begin(), now.end(),
                         [&](const fs::path& f) { return std::find(earlier.begin(), earlier.end(), f) == earlier.end(); });
    };
    // Written by the thread that runs the command and read by this one, hence atomic; 0 means that
    // no process has started yet.
    std::atomic<pid_t> pid{0};
    auto run = std::async(std::launch::async, [&] {
      return RunVelantis(sandbox, {"run", "book.xlsx", "--batch"}, sandbox.Environment(), [&](pid_t p) { pid = p; });
    });
    // Signalled as soon as the command has its working folder.
    bool signalled = false;
    // 6000 waits of 10 ms give the command at least a minute to make its folder. If none appears,
    // the command runs to its end and the check on `signalled` fails.
    for (int i = 0; i < 6000 && !signalled; ++i) {
      // The test for 0 matters beyond waiting: kill with process id 0 would signal the test's own
      // process group.
      if (pid != 0 && has_own_folder()) {
        ::kill(pid, sig);
        signalled = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    // The result is fetched before the first assertion, so that a failure message can show what
    // the command wrote.
    const CommandResult r = run.get();
    ASSERT_TRUE(signalled) << r.Describe();
    // Exit code 1 shows that the command caught the signal and ended by itself; RunProgram reports
    // -1 for a process killed by a signal.
    EXPECT_EQ(r.exit_code, 1) << "signal " << sig << "\n" << r.Describe();
    EXPECT_NE(r.err.find("the command was stopped by"), std::string::npos) << r.Describe();
    EXPECT_TRUE(CommandFolders(sandbox).empty()) << "signal " << sig << " left the working folder behind";
    EXPECT_EQ(TempFolder::ReadFile(sandbox / "book.xlsx"), before) << "the workbook was left as it was";
    EXPECT_FALSE(fs::exists(sandbox / ".book.xlsx.lock"));
  }
}

// Aims the signal at the short time in which the new file lies beside the workbook. It may still
// land just before or just after the rename, so both outcomes are accepted, provided the message
// and the file's bytes agree.
TEST(SharedUse, AStopDuringTheSaveLeavesNoTemporaryBesideTheWorkbook) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const std::string before = TempFolder::ReadFile(sandbox / "book.xlsx");
  // Finds the temporaries by the beginning of their names, so whatever follows the prefix does not
  // matter.
  const auto save_temporaries = [&] {
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator(sandbox.files())) {
      const std::string name = e.path().filename().string();
      if (name.rfind(".book.xlsx.velantis-save-", 0) == 0) found.push_back(name);
    }
    return found;
  };
  std::atomic<pid_t> pid{0};
  // Ends the waiting loop when the command finishes without a temporary having been seen; the loop
  // has no count limit of its own and relies on the time limit of the run.
  std::atomic<bool> done{false};
  auto run = std::async(std::launch::async, [&] {
    CommandResult r = RunVelantis(sandbox, {"run", "book.xlsx", "--batch"}, sandbox.Environment(), [&](pid_t p) { pid = p; });
    done = true;
    return r;
  });
  // Signalled as soon as the save has made its temporary file.
  bool signalled = false;
  while (!done && !signalled) {
    if (pid != 0 && !save_temporaries().empty()) {
      ::kill(pid, SIGTERM);
      signalled = true;
    } else {
      // Looks twenty times as often as the 10 ms wait of the previous test, because the temporary
      // exists only briefly.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  const CommandResult r = run.get();
  ASSERT_TRUE(signalled) << "the save was never seen\n" << r.Describe();
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(save_temporaries().empty()) << "left beside the workbook: " << save_temporaries().front();
  EXPECT_FALSE(fs::exists(sandbox / ".book.xlsx.lock"));
  EXPECT_TRUE(CommandFolders(sandbox).empty());
  // Stopped before the rename, the workbook is as it was; after it, the message says so.
  if (r.err.find("the workbook had been saved before") == std::string::npos) {
    EXPECT_NE(r.err.find("the workbook file left as it was"), std::string::npos) << r.Describe();
    EXPECT_EQ(TempFolder::ReadFile(sandbox / "book.xlsx"), before);
  } else {
    // The save had already finished when the signal took effect, so the file must hold the new
    // contents.
    EXPECT_NE(TempFolder::ReadFile(sandbox / "book.xlsx"), before);
  }
}

// The test process itself holds the lock under the real name while a separate command arrives
// through the link. The command must wait, then save into the real file once the lock is gone.
TEST(SharedUse, ACommandThroughALinkWaitsForTheLockOnTheRealFile) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx"}).exit_code, 0);
  // The link lies in another folder, so a lock file placed beside the link would never meet the
  // one beside the real file.
  fs::create_directories(sandbox / "links");
  fs::create_symlink(sandbox / "book.xlsx", sandbox / "links" / "book.xlsx");
  const std::string before = TempFolder::ReadFile(sandbox / "book.xlsx");
  // Another command holds the workbook (by its own name).
  auto holder = std::make_unique<WorkbookLock>();
  // Acquire returns a text, and the test goes on only when it is empty.
  ASSERT_EQ(holder->Acquire(sandbox / "book.xlsx"), "");
  std::atomic<bool> finished{false};
  auto change = std::async(std::launch::async, [&] {
    CommandResult r = RunVelantis(sandbox, {"options", "links/book.xlsx", "--set", "64=30", "--batch"}, sandbox.Environment());
    finished = true;
    return r;
  });
  // Gives the command time to start and reach the lock. A command that ignored the lock would
  // normally finish a small change like this one well within four seconds.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_FALSE(finished) << "the command through the link did not wait for the lock";
  EXPECT_EQ(TempFolder::ReadFile(sandbox / "book.xlsx"), before);
  // Destroying the holder must come before get(), which would otherwise wait for a command that is
  // itself waiting for this lock.
  holder.reset();
  const CommandResult r = change.get();
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  // A save that renamed its new file over the path it was given would have turned the link into a
  // regular file.
  EXPECT_TRUE(fs::is_symlink(sandbox / "links" / "book.xlsx")) << "saved through the link, into the real file";
  EXPECT_NE(TempFolder::ReadFile(sandbox / "book.xlsx"), before) << "the change reached the real file";
}

// Runs the same change twice: with --batch the question about the open workbook is declined and
// nothing changes, with --yes it is accepted and the file is saved.
TEST(SharedUse, AWorkbookOpenInLibreOfficeIsWorkedOnOnlyAfterYes) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx"}).exit_code, 0);
  fs::create_symlink(sandbox / "book.xlsx", sandbox / "link.xlsx");
  // The lock file bears the name of the real file while the command is given link.xlsx, so the
  // link has to be resolved before the lock can be found.
  const fs::path office_lock = sandbox / ".~lock.book.xlsx#";
  // The first field is the user name that the message must repeat. The unnamed stream is closed at
  // the end of this statement, so the file is complete before the command starts.
  std::ofstream(office_lock) << "Ada Byron,calc-host,ada,15.12.2026 05:00,file:///home/ada/.config/libreoffice/4;";
  const std::string before = TempFolder::ReadFile(sandbox / "book.xlsx");
  const CommandResult refused = RunVelantis(sandbox, {"options", "link.xlsx", "--set", "64=30", "--batch"}, sandbox.Environment());
  EXPECT_EQ(refused.exit_code, 1) << refused.Describe();
  EXPECT_NE(refused.err.find("is open in LibreOffice by Ada Byron"), std::string::npos) << refused.Describe();
  EXPECT_NE(refused.err.find(office_lock.string()), std::string::npos) << refused.Describe();
  EXPECT_EQ(TempFolder::ReadFile(sandbox / "book.xlsx"), before);
  const CommandResult agreed = RunVelantis(sandbox, {"options", "link.xlsx", "--set", "64=30", "--yes"}, sandbox.Environment());
  EXPECT_EQ(agreed.exit_code, 0) << agreed.Describe();
  EXPECT_NE(TempFolder::ReadFile(sandbox / "book.xlsx"), before);
}

// Three output names are prepared as links to files outside the sandbox. A run must ask before
// replacing them, and once allowed must replace the links themselves without touching their
// targets.
TEST(SharedUse, OutputFilesBesideTheWorkbookReplaceLinksAndAskBeforeOverwriting) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  {
    SavedWorkbook book(sandbox / "book.xlsx");
    // These two cells name output files of the run, given without a folder and expected beside the
    // workbook.
    book.sheet("Input").SetValue(34, 21, std::string("corr.txt"));
    book.sheet("Input").SetValue(37, 21, std::string("site.txt"));
    book.workbook().Save();
  }
  // Written where Environment() points VELANTIS_CONFIG_DIR, the parent of files() being the
  // sandbox root. The setting adds a third output, named by appending "_1h.txt" to "site.txt".
  SettingsStore(sandbox.files().parent_path() / "config" / "velantis" / "settings.json")
      .Write("ExportAlso1hAveData", std::int32_t{1});
  TempFolder outside;
  const char* const names[] = {"corr.txt", "site.txt", "site.txt_1h.txt"};
  // Each target holds the word "bait", so any write that followed a link would change it.
  for (const char* name : names) fs::create_symlink(outside.WriteFile(std::string("bait-") + name, "bait"), sandbox / name);

  // Asked first; the batch answer No stops the command with the workbook as it was.
  const std::string before = TempFolder::ReadFile(sandbox / "book.xlsx");
  const CommandResult stopped = RunVelantis(sandbox, {"run", "book.xlsx", "--batch"}, sandbox.Environment());
  EXPECT_EQ(stopped.exit_code, 1) << stopped.Describe();
  EXPECT_NE(stopped.err.find("[Velantis: Overwrite file ?] The file " + (sandbox / "corr.txt").string() + " exists"),
            std::string::npos)
      << stopped.Describe();
  EXPECT_EQ(TempFolder::ReadFile(sandbox / "book.xlsx"), before);

  // --yes accepts every overwrite question of the run, including the one for the hourly file
  // checked further down.
  const CommandResult agreed = RunVelantis(sandbox, {"run", "book.xlsx", "--yes"}, sandbox.Environment());
  ASSERT_EQ(agreed.exit_code, 0) << agreed.Describe();
  for (const char* name : names) {
    EXPECT_EQ(TempFolder::ReadFile(outside / (std::string("bait-") + name)), "bait") << name << " was written through";
    // symlink_status looks at the name itself. Plain is_regular_file on the path would follow a
    // remaining link to its target and pass wrongly.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(sandbox / name))) << name;
  }
  EXPECT_NE(agreed.err.find("The file " + (sandbox / "site.txt_1h.txt").string() + " exists"), std::string::npos)
      << agreed.Describe();
  const std::vector<std::string> hourly = Lines(TempFolder::ReadFile(sandbox / "site.txt_1h.txt"));
  ASSERT_FALSE(hourly.empty());
  // "dd/mm/yyyy" takes 10 characters, the blank 1 and the hour 2, so the first colon stands at
  // index 13. This shows that the line starts with a full date and time.
  EXPECT_EQ(hourly.front().find(':'), 13u) << hourly.front();  // "dd/mm/yyyy hh:nn ..."
}

TEST(SharedUse, ADamagedEngineLibraryIsAMessageNotACrash) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  TempFolder library;
  // The damage is done to a copy, so the built library stays whole for the other tests.
  fs::copy_file(VELANTIS_ENGINE_LIBRARY, library / "libvelantis2.so");
  fs::resize_file(library / "libvelantis2.so", 200000);  // cut inside the code the loader maps
  std::vector<std::string> env;
  // Keeps a single entry for the name; with two in the environment, a program commonly sees the
  // first one.
  for (const std::string& e : sandbox.Environment()) {
    if (e.rfind("VELANTIS_LIBRARY_DIR=", 0) != 0) env.push_back(e);
  }
  env.push_back("VELANTIS_LIBRARY_DIR=" + library.path().string());
  const CommandResult r = RunVelantis(sandbox, {"run", "book.xlsx", "--batch"}, env);
  // A crash would end the process by a signal and be reported as -1, so 1 shows that the command
  // noticed the damage and ended in order.
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.Describe();
  EXPECT_NE(r.err.find((library / "libvelantis2.so").string()), std::string::npos) << r.Describe();
  EXPECT_TRUE(CommandFolders(sandbox).empty());
}

// The sandbox's environment with VELANTIS_LIBRARY_DIR (and the other names of `changes`) set.
std::vector<std::string> SharedUseEnvironmentWith(const Sandbox& sandbox, const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (const std::string& e : sandbox.Environment()) {
    // The name keeps its '=', so that a change to "HOME=" cannot match a longer name that merely
    // begins with the same letters.
    const std::string name = e.substr(0, e.find('=') + 1);
    if (std::none_of(changes.begin(), changes.end(), [&](const std::string& c) { return c.rfind(name, 0) == 0; })) {
      env.push_back(e);
    }
  }
  env.insert(env.end(), changes.begin(), changes.end());
  return env;
}

// A copy of the sample workbook `book` as another program saved it, with a cell of its own.
std::string OtherProgramsWorkbook(const Sandbox& sandbox, const fs::path& book) {
  // The fixed name allows one call for each sandbox: copy_file throws when the target already
  // exists.
  const fs::path other = sandbox / "other.xlsx";
  fs::copy_file(book, other);
  {
    SavedWorkbook edited(other);
    // The extra cell makes these bytes differ from the original workbook, so a kept save can be
    // told from a restored or untouched file.
    edited.sheet("Input").SetValue(2, 40, std::string("saved by another program"));
    edited.workbook().Save();
  }
  return TempFolder::ReadFile(other);
}

// What a command whose workbook another program saved over must have left: exit 1, the message
// naming the workbook, the other program's bytes, nothing of the command beside it.
void ExpectTheOtherProgramsFileKept(const Sandbox& sandbox, const CommandResult& r, const std::string& others) {
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_NE(r.err.find("The workbook \"" + (sandbox / "book.xlsx").string() +
                       "\" was changed by another program while the command ran, so nothing was saved"),
            std::string::npos)
      << r.Describe();
  EXPECT_EQ(r.err.find("Ready !"), std::string::npos) << r.Describe();
  // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files.
  EXPECT_TRUE(TempFolder::ReadFile(sandbox / "book.xlsx") == others) << "the other program's save was replaced";
  for (const fs::directory_entry& e : fs::directory_iterator(sandbox.files())) {
    // The prefix with its leading dot covers both ".book.xlsx.lock" and the
    // ".book.xlsx.velantis-save-" temporaries, but not the workbook itself.
    EXPECT_NE(e.path().filename().string().rfind(".book.xlsx.", 0), 0u) << e.path() << " was left beside the workbook";
  }
  EXPECT_TRUE(CommandFolders(sandbox).empty());
}

TEST(SharedUse, AWorkbookSavedByAnotherProgramDuringTheCommandIsNeverSavedOver) {
  // The other program saves while the engine works (the fake engine plays it): into the file
  // itself as `cp` does, or as a new file renamed over it as spreadsheet programs do.
  for (const char* mode : {"write", "rename"}) {
    // Adds the mode to every failure message, including those from the shared checking function,
    // which does not know it.
    SCOPED_TRACE(mode);
    // A new sandbox for each mode, because other.xlsx can be made only once in a folder and the
    // workbook has been replaced by the end of a pass.
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    const std::string others = OtherProgramsWorkbook(sandbox, sandbox / "book.xlsx");
    const fs::path fake = fs::path(VELANTIS_FAKE_ENGINE_ROOT) / "fake-engine";
    // The second variable joins three fields with '|': the way of saving, the file to take the
    // bytes from, and the workbook to save over.
    const std::vector<std::string> env = SharedUseEnvironmentWith(
        sandbox, {"VELANTIS_LIBRARY_DIR=" + fake.string(), std::string("FAKE_VESK_OTHER_PROGRAM_SAVE=") + mode + "|" +
                                                               (sandbox / "other.xlsx").string() + "|" +
                                                               (sandbox / "book.xlsx").string()});
    const CommandResult r = RunVelantis(sandbox, {"run", "book.xlsx", "--batch"}, env);
    ExpectTheOtherProgramsFileKept(sandbox, r, others);
    EXPECT_FALSE(fs::exists(sandbox / ".book.xlsx.lock"));
  }
}

// Uses the real engine and lengthens the data to ten years, so that the run is still working when
// the workbook is copied over about a second after its folder appears.
TEST(SharedUse, AWorkbookCopiedOverOneSecondIntoATenYearRunIsKept) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  // Ten years of the sample's records: the sample year and the nine after it.
  {
    const fs::path data = sandbox / kSampleMastFile;
    std::ifstream in(data);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // All lines are in memory and the reader is closed before the same file is opened again and
    // emptied.
    in.close();
    std::ofstream out(data, std::ios::trunc);
    out << lines.front() << "\n";
    // The year is the outer loop, so the records stay in time order and the heading line is
    // written once, above them.
    for (int year = 0; year < 10; ++year) {
      for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // 29 February is left out because most of the shifted years have no such day. Lines too
        // short to hold a full date are skipped, since the year is cut from them below.
        if (line.size() < 10 || line.compare(0, 5, "29/02") == 0) continue;
        // Characters 0 to 5 are day and month, 6 to 9 the year: "15/03/2021 10:20" with `year` 2
        // becomes "15/03/2023 10:20", and the rest of the line is unchanged.
        out << line.substr(0, 6) << std::stoi(line.substr(6, 4)) + year << line.substr(10) << "\n";
      }
    }
  }
  {
    SavedWorkbook wb(sandbox / "book.xlsx");
    Worksheet& input = wb.sheet("Input");
    const double first = input.Value(6, 21).AsNumber().value_or(0);
    // Extends the period to the last ten-minute record of the tenth year: a start in 2021 gives
    // 31/12/2030 23:50.
    input.SetValue(7, 21, DateSerial(Year(first) + 9, 12, 31) + TimeSerial(23, 50, 0));
    wb.workbook().Save();
  }
  // Made after the period was changed and before the command starts, so the other program's copy
  // differs from the workbook only by its own save.
  const std::string others = OtherProgramsWorkbook(sandbox, sandbox / "book.xlsx");
  std::atomic<bool> done{false};
  auto run = std::async(std::launch::async, [&] {
    CommandResult r = RunVelantis(sandbox, {"run", "book.xlsx", "--batch"}, sandbox.Environment());
    done = true;
    return r;
  });
  // The command has read the workbook once it works in its own folder.
  for (int i = 0; i < 6000 && !done && CommandFolders(sandbox).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // Noted just before the copy: had the command already ended, the copy would not test anything,
  // and the assertion below says so.
  const bool running = !done;
  // The overwrite option is needed because the workbook exists; without it copy_file would throw.
  fs::copy_file(sandbox / "other.xlsx", sandbox / "book.xlsx", fs::copy_options::overwrite_existing);
  const CommandResult r = run.get();
  ASSERT_TRUE(running) << "the ten-year run ended within a second\n" << r.Describe();
  ExpectTheOtherProgramsFileKept(sandbox, r, others);
}

}  // namespace
}  // namespace velantis::e2e
