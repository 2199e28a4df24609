// What a run's outcome tells the user, as the command line shows it: each command in a private
// working folder of its own (runs side by side never mix), nothing written through links planted
// in a shared folder, and exit code 3 with the failed steps named when some steps failed.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_sandbox.h"
#include "e2e/e2e_workbook_reader.h"
#include "host/text/vb_date.h"
#include "support/temp_folder.h"
#include "test_paths.h"
#include "workbook/new_workbook.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

// The sandbox's environment with some variables replaced (or removed, with an empty value).
std::vector<std::string> EnvironmentWith(const Sandbox& sandbox, const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  for (const std::string& e : sandbox.Environment()) {
    if (changes.count(e.substr(0, e.find('='))) == 0) env.push_back(e);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) env.push_back(name + "=" + value);
  }
  return env;
}

CommandResult RunIn(const Sandbox& sandbox, const std::vector<std::string>& env, const std::string& book) {
  return RunProgram({VELANTIS_EXECUTABLE, "run", book, "--batch"}, env, sandbox.files(), std::chrono::seconds(400));
}

// Every value of every sheet, "sheet!row,col=value", for comparing two saved workbooks. The run's
// own clock (run date and time, elapsed time) is left out: cells that differ between two solo
// runs of the same workbook are listed by the caller.
std::map<std::string, std::string> AllValues(const fs::path& book) {
  std::map<std::string, std::string> values;
  const SavedWorkbook wb(book);
  for (Worksheet* ws : wb.workbook().Worksheets()) {
    ws->ForEachCell([&](int row, int col, const Cell& cell) {
      const std::string text = cell.value.AsText();
      if (!text.empty()) values[ws->name() + "!" + std::to_string(row) + "," + std::to_string(col)] = text;
    });
  }
  return values;
}

// The cells where two runs of the same workbook differ (the run's clock).
std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : a) {
    auto it = b.find(k);
    if (it == b.end() || it->second != v) keys.push_back(k);
  }
  for (const auto& [k, v] : b) {
    if (a.count(k) == 0) keys.push_back(k);
  }
  return keys;
}

TEST(RunOutcome, TwoWorkbooksRunSideBySideEachGetItsOwnResults) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "full.xlsx", "--sample"}).exit_code, 0);
  fs::copy_file(sandbox / "full.xlsx", sandbox / "half.xlsx");
  {
    SavedWorkbook half(sandbox / "half.xlsx");
    half.sheet("Input").SetValue(7, 21, DateSerial(2021, 6, 30) + TimeSerial(23, 50, 0));
    half.workbook().Save();
  }
  // No named working folder: each command makes its own, as for a user.
  const std::vector<std::string> env = EnvironmentWith(sandbox, {{"VELANTIS_WORK_DIR", ""}});
  auto copy = [&](const std::string& from, const std::string& to) {
    fs::copy_file(sandbox / from, sandbox / to, fs::copy_options::overwrite_existing);
    return to;
  };
  // Solo runs, twice for the full year: what differs between two solo runs is the run's clock.
  for (const char* name : {"full", "half"}) {
    const CommandResult r = RunIn(sandbox, env, copy(std::string(name) + ".xlsx", std::string(name) + "-solo.xlsx"));
    ASSERT_EQ(r.exit_code, 0) << name << "\n" << r.Describe();
  }
  ASSERT_EQ(RunIn(sandbox, env, copy("full.xlsx", "full-solo2.xlsx")).exit_code, 0);
  const auto full_solo = AllValues(sandbox / "full-solo.xlsx");
  const auto half_solo = AllValues(sandbox / "half-solo.xlsx");
  std::vector<std::string> clock = Differences(full_solo, AllValues(sandbox / "full-solo2.xlsx"));
  clock.push_back("Results!5,6");  // "Velantis ver.... running for 1.2sec": the engine's own run time
  ASSERT_LT(clock.size(), 10u) << "two solo runs of one workbook should differ only in the run's clock";
  auto without_clock = [&](std::map<std::string, std::string> values) {
    for (const std::string& k : clock) values.erase(k);
    return values;
  };
  ASSERT_NE(without_clock(full_solo).at("Results!4,2"), without_clock(half_solo).at("Results!4,2"))
      << "the two workbooks should cover different periods";

  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    const std::string full = copy("full.xlsx", "full-" + std::to_string(round) + ".xlsx");
    const std::string half = copy("half.xlsx", "half-" + std::to_string(round) + ".xlsx");
    auto a = std::async(std::launch::async, [&] { return RunIn(sandbox, env, full); });
    auto b = std::async(std::launch::async, [&] { return RunIn(sandbox, env, half); });
    const CommandResult ra = a.get();
    const CommandResult rb = b.get();
    ASSERT_EQ(ra.exit_code, 0) << ra.Describe();
    ASSERT_EQ(rb.exit_code, 0) << rb.Describe();
    for (const auto& [book, solo] : {std::pair{full, &full_solo}, std::pair{half, &half_solo}}) {
      const std::vector<std::string> differ = Differences(without_clock(AllValues(sandbox / book)), without_clock(*solo));
      EXPECT_TRUE(differ.empty()) << book << " differs from its solo run in " << differ.size() << " cells, first "
                                  << differ.front();
    }
  }
  // Every command removed its working folder.
  EXPECT_TRUE(fs::is_empty(sandbox.files().parent_path() / "tmp"));
}

TEST(RunOutcome, LinksPlantedInASharedFolderAreNeverWrittenThrough) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  testing::TempFolder outside;
  // A shared temporary folder (as /tmp is) where someone made the old fixed working folder and
  // filled it with links to files of the user.
  const fs::path shared = sandbox.files().parent_path() / "shared";
  fs::create_directories(shared / "Velantis");
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
  fs::permissions(shared / "Velantis", fs::perms::all, fs::perm_options::replace);
  int planted = 0;
  for (const char* name : {"Velantis.log", "vesk.ini", "Velantis.dbg", "PeriodsToExclude.txt", "vesk.t10",
                           "vesk.wbl", "vesk.wbl.tmp", "VelantisRun.log", "Velantis.tsv", "U_bin_stats.txt"}) {
    const fs::path bait = outside.WriteFile("bait-" + std::to_string(planted++), "bait");
    fs::create_symlink(bait, shared / "Velantis" / name);
  }
  // The user's run with the shared folder as its temporary folder: a folder of its own is made.
  const CommandResult run = RunProgram({VELANTIS_EXECUTABLE, "run", "book.xlsx", "--batch"},
                                       EnvironmentWith(sandbox, {{"VELANTIS_WORK_DIR", ""}, {"TMPDIR", shared.string()}}),
                                       sandbox.files(), std::chrono::seconds(400));
  EXPECT_EQ(run.exit_code, 0) << run.Describe();
  // The same shared folder named as the working folder: refused, naming it; nothing run.
  const CommandResult named = RunProgram({VELANTIS_EXECUTABLE, "run", "book.xlsx", "--batch"},
                                         EnvironmentWith(sandbox, {{"VELANTIS_WORK_DIR", (shared / "Velantis").string()}}),
                                         sandbox.files(), std::chrono::seconds(400));
  EXPECT_EQ(named.exit_code, 1) << named.Describe();
  EXPECT_NE(named.err.find((shared / "Velantis").string()), std::string::npos) << named.Describe();

  for (const fs::directory_entry& e : fs::directory_iterator(outside.path())) {
    EXPECT_EQ(testing::TempFolder::ReadFile(e.path()), "bait") << e.path();
  }
  for (const fs::directory_entry& e : fs::directory_iterator(shared / "Velantis")) {
    EXPECT_TRUE(fs::is_symlink(e.symlink_status())) << e.path() << " was written in the shared folder";
  }
  // The run's own folder went at its end.
  EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
}

TEST(RunOutcome, AnEngineThatWritesNoFilesEndsWithExitCode3AndTheFailedStepsNamed) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const fs::path fake = fs::path(VELANTIS_FAKE_ENGINE_ROOT) / "fake-engine";
  const CommandResult r = RunProgram({VELANTIS_EXECUTABLE, "run", "book.xlsx", "--batch"},
                                     EnvironmentWith(sandbox, {{"VELANTIS_LIBRARY_DIR", fake.string()}}),
                                     sandbox.files(), std::chrono::seconds(400));
  EXPECT_EQ(r.exit_code, 3) << r.Describe();
  EXPECT_EQ(r.err.find("Ready !"), std::string::npos) << r.Describe();
  EXPECT_NE(r.err.find("steps failed:"), std::string::npos) << r.Describe();
  for (const char* step : {"  - BuildTablesSheet: ", "  - BuildTurbulenceSheet: "}) {
    EXPECT_NE(r.err.find(step), std::string::npos) << step << "\n" << r.Describe();
  }
  // What the other steps made is saved: the command ends with the path of the workbook.
  const std::vector<std::string> out = Lines(r.out);
  ASSERT_FALSE(out.empty()) << r.Describe();
  EXPECT_NE(out.back().find("book.xlsx"), std::string::npos);
}

TEST(RunOutcome, ARunAfterADeveloperRunLeavesNothingOfItInResults) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const CommandResult developer = RunProgram({VELANTIS_EXECUTABLE, "run", "book.xlsx", "--batch"},
                                             EnvironmentWith(sandbox, {{"VELANTIS_DEVELOPER", "1"}}),
                                             sandbox.files(), std::chrono::seconds(400));
  ASSERT_EQ(developer.exit_code, 0) << developer.Describe();
  {
    const SavedWorkbook book(sandbox / "book.xlsx");
    ASSERT_EQ(book.sheet("Results").Value(25, 7).AsText().rfind("(calc. in ", 0), 0u) << "the developer's note";
  }
  const CommandResult plain = RunIn(sandbox, sandbox.Environment(), "book.xlsx");
  ASSERT_EQ(plain.exit_code, 0) << plain.Describe();
  const SavedWorkbook book(sandbox / "book.xlsx");
  EXPECT_TRUE(book.sheet("Results").Value(25, 7).IsEmpty()) << book.sheet("Results").Value(25, 7).AsText();
}

TEST(RunOutcome, NamesWithoutAFolderAreTakenFromTheWorkbooksFolder) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  {
    SavedWorkbook book(sandbox / "book.xlsx");
    book.sheet("Input").SetValue(3, 1, std::string(kSampleMastFile));  // beside the workbook
    book.sheet("Input").SetValue(37, 21, "export.txt");
    book.workbook().Save();
  }
  const CommandResult r = RunIn(sandbox, sandbox.Environment(), "book.xlsx");
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The export file of U37 is written beside the workbook, not in the (removed) working folder.
  const std::string exported = testing::TempFolder::ReadFile(sandbox / "export.txt");
  EXPECT_EQ(exported.rfind("Date\tTime\tSpeed", 0), 0u) << exported.substr(0, 80);
  EXPECT_GT(std::count(exported.begin(), exported.end(), '\n'), 50000);
}

TEST(SettingsWrites, ASettingThatCannotBeSavedSaysSoAndExits1) {
  const Sandbox sandbox;
  // The settings folder cannot be made: a file stands where its parent folder should be.
  const fs::path blocker = sandbox.files().parent_path() / "blocker";
  { std::ofstream(blocker) << "not a folder"; }
  const fs::path config = blocker / "velantis";
  const std::vector<std::string> env = EnvironmentWith(sandbox, {{"VELANTIS_CONFIG_DIR", config.string()}});
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"language", "greek"}, "The language of the results could not be saved in the settings file "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{VELANTIS_EXECUTABLE, "--batch"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const CommandResult r = RunProgram(argv, env, sandbox.files(), std::chrono::seconds(60));
    EXPECT_EQ(r.exit_code, 1) << c.arguments[0] << "\n" << r.Describe();
    EXPECT_NE(r.err.find(std::string(c.message) + (config / "settings.json").string()), std::string::npos)
        << c.arguments[0] << "\n" << r.Describe();
  }
}

TEST(RunOutcome, AWorkbookThatCouldNotBeSavedIsRefusedBeforeTheRun) {
  // The run would be lost at its end: refused at once, nothing run, the file as it was.
  struct Case {
    const char* what;
    std::function<void(const fs::path& book)> make;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"read-only", [](const fs::path& book) { fs::permissions(book, fs::perms::owner_read | fs::perms::group_read); },
       "the file is read-only"},
      {"hard-linked", [](const fs::path& book) { fs::create_hard_link(book, book.parent_path() / "other-name.xlsx"); },
       "other hard link(s)"},
      {"a link to a device", [](const fs::path& book) {
         fs::rename(book, book.parent_path() / "kept.xlsx");
         fs::create_symlink("/dev/null", book);
       }, "it is not a regular file"},
  };
  for (const Case& c : cases) {
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "Mast ü 1.xlsx", "--sample"}).exit_code, 0);
    const fs::path book = sandbox / "Mast ü 1.xlsx";
    c.make(book);
    const std::string before = testing::TempFolder::ReadFile(book);
    const CommandResult r = RunIn(sandbox, sandbox.Environment(), "Mast ü 1.xlsx");
    EXPECT_EQ(r.exit_code, 1) << c.what << "\n" << r.Describe();
    // The words say that nothing was started, not that a finished command could not be saved.
    EXPECT_NE(r.err.find("The workbook \"Mast ü 1.xlsx\" cannot be saved, so the command was not started: "),
              std::string::npos)
        << c.what << "\n" << r.Describe();
    EXPECT_EQ(r.err.find("after the command"), std::string::npos) << c.what << "\n" << r.Describe();
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << "\n" << r.Describe();
    EXPECT_EQ(r.err.find("Ready !"), std::string::npos) << c.what << ": the run went on\n" << r.Describe();
    EXPECT_FALSE(fs::exists(sandbox / "Mast ü 1.velantis.log")) << c.what << ": the engine ran";
    EXPECT_EQ(testing::TempFolder::ReadFile(book), before) << c.what;
  }
}

TEST(RunOutcome, ARunWhoseSaveFailsNeverSaysReady) {
  // The workbook becomes read-only while the run waits for an answer, after the lock and the
  // checks of its start: the whole run completes and only its save fails.
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const fs::path book = sandbox / "book.xlsx";
  const std::string before = testing::TempFolder::ReadFile(book);
  std::vector<std::string> statuses;
  std::vector<std::string> messages;
  bool saved = false;
  int questions = 0;
  const CommandResult r = RunProgram(
      {VELANTIS_EXECUTABLE, "--json-ui", "run", "book.xlsx"}, sandbox.Environment(), sandbox.files(),
      std::chrono::seconds(400), {}, [&](const std::string& line) -> std::string {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object()) return "";
        const std::string type = event.value("type", "");
        if (type == "status") statuses.push_back(event.value("text", ""));
        if (type == "saved") saved = true;
        if (type == "message") messages.push_back(event.value("text", ""));
        if (!event.contains("id")) return "";
        if (questions++ == 0) fs::permissions(book, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // Every question takes its default answer.
        nlohmann::json reply{{"id", event["id"]}};
        if (type == "message") {
          reply["answer"] = event.value("default", "");
        } else if (type == "input") {
          reply["text"] = event.value("default", "");
        } else {
          reply["cancel"] = true;
        }
        return reply.dump();
      });
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  ASSERT_GT(questions, 0) << r.Describe();
  // The run itself went to its end; only the save failed, and the user is told that last.
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Finished !"), statuses.end()) << r.Describe();
  EXPECT_EQ(std::find(statuses.begin(), statuses.end(), "Ready !"), statuses.end()) << r.Describe();
  EXPECT_FALSE(saved) << r.Describe();
  ASSERT_FALSE(messages.empty()) << r.Describe();
  EXPECT_NE(messages.back().find("book.xlsx\" could not be saved: "), std::string::npos) << r.Describe();
  EXPECT_NE(messages.back().find("read-only"), std::string::npos) << r.Describe();
  EXPECT_EQ(testing::TempFolder::ReadFile(book), before);
}

TEST(RunOutcome, ADataFileNotFoundWithNobodyToChooseItsFolderIsNamed) {
  // A bare name not beside the workbook, or a pattern without a folder, asks for the folder; with
  // nobody to answer, the stopped run still names the entry and its cell.
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"Mast ö 2013.txt", "The data file Mast ö 2013.txt (Input!A3) is not in "},
      {"mast*.txt", "Choose the folder of the data files mast*.txt (Input!A3)"},
  };
  for (const auto& [entry, said] : entries) {
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    {
      SavedWorkbook book(sandbox / "book.xlsx");
      book.sheet("Input").SetValue(3, 1, entry);
      book.workbook().Save();
    }
    const std::string before = testing::TempFolder::ReadFile(sandbox / "book.xlsx");
    const CommandResult r = RunIn(sandbox, sandbox.Environment(), "book.xlsx");
    EXPECT_EQ(r.exit_code, 1) << entry << "\n" << r.Describe();
    EXPECT_NE(r.err.find(said), std::string::npos) << entry << "\n" << r.Describe();
    EXPECT_EQ(r.err.find("Ready !"), std::string::npos) << entry << "\n" << r.Describe();
    EXPECT_EQ(testing::TempFolder::ReadFile(sandbox / "book.xlsx"), before) << entry;
  }
}

}  // namespace
}  // namespace velantis::e2e
