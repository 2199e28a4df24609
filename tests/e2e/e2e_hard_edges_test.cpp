// Hard edges of a command, as the command line shows them: a damaged workbook, a write past the
// limit on file size, the folders of killed commands, a shared temporary folder, a settings file
// that is no file, an engine that crashes when it is asked its version. Each ends with a message
// naming the cause, exit code 1, the workbook as it was and nothing of the command left behind.

#include <gtest/gtest.h>
#include <zip.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_sandbox.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "support/temp_folder.h"
#include "test_paths.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The longest that RunCommand and RunWithFileSizeLimit let a program run. The setup calls made
// through sandbox.Velantis don't use it.
constexpr auto kTimeout = std::chrono::seconds(300);

// Builds the sandbox's environment with `changes` laid over it. An entry whose name is in
// `changes` is left out first and the new value added after, so no name stands twice. An empty
// value means the variable is removed: {"TMPDIR", ""} gives an environment without TMPDIR, not one
// where it is empty.
std::vector<std::string> HardEdgesEnvironmentWith(const Sandbox& sandbox, const std::map<std::string, std::string>& changes) {
  std::vector<std::string> env;
  for (const std::string& e : sandbox.Environment()) {
    if (changes.count(e.substr(0, e.find('='))) == 0) env.push_back(e);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) env.push_back(name + "=" + value);
  }
  return env;
}

// Starts the program directly, without a shell, in the sandbox's files folder, so arguments such
// as "book.xlsx" are relative to it. `--batch` goes before the command's own arguments. `started`
// is handed on to RunProgram and receives the process id, which the test of killed commands needs
// to send its signal.
CommandResult RunCommand(const Sandbox& sandbox, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& env, const std::function<void(pid_t)>& started = {}) {
  std::vector<std::string> argv{VELANTIS_EXECUTABLE, "--batch"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, env, sandbox.files(), kTimeout, started);
}

// Uses the error_code forms of the iterator, so a folder that is missing or cannot be read gives
// an empty list instead of an exception. The names are sorted because a directory is listed in no
// fixed order, and callers compare the list with an expected one or take its first name.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What a command left that it should not have: command folders in `work`, and beside the
// workbooks the lock files and temporaries of saves.
std::vector<std::string> LeftBehind(const Sandbox& sandbox, const fs::path& work) {
  std::vector<std::string> left;
  // Whatever is in `work` counts as left behind, so this check needs a work folder that was empty
  // before the command.
  for (const std::string& name : Entries(work)) left.push_back(work.string() + "/" + name);
  for (const std::string& name : Entries(sandbox.files())) {
    // The files folder also holds the workbooks and other files that belong there, so here only
    // names with the marks of a lock or an unfinished save are counted.
    if (name.find(".lock") != std::string::npos || name.find(".velantis-save-") != std::string::npos) left.push_back(name);
  }
  return left;
}

// One text instead of a list, so that a comparison with "" prints the names of the leftovers when
// it fails.
std::string JoinedNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  return text;
}

// Changes the zip file: removes the part `name`, or (with `edit`) rewrites it (a part that is not
// there is made from what `edit` makes of an empty text).
void ChangePart(const fs::path& file, const std::string& name, const std::function<std::string(std::string)>& edit = {}) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), 0, &err);
  ASSERT_NE(z, nullptr) << file;
  // The result is negative when the part is not there. That is an error for a removal but allowed
  // with `edit`, which then starts from an empty text.
  const zip_int64_t at = zip_name_locate(z, name.c_str(), 0);
  ASSERT_TRUE(at >= 0 || edit) << file << " has no part " << name;
  std::string* text = nullptr;
  if (edit) {
    // libzip neither copies nor frees this buffer (last argument 0 below) and reads it only when
    // zip_close writes the archive. The text must therefore live until after that call, which is
    // why it is deleted last.
    text = new std::string(edit(at >= 0 ? ReadZipEntry(z, name.c_str()) : std::string()));
    zip_source_t* src = zip_source_buffer(z, text->data(), text->size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
  } else {
    ASSERT_EQ(zip_delete(z, zip_uint64_t(at)), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
  delete text;
}

// Replaces the first occurrence only. When `from` is not found the text comes back unchanged, so a
// damage built on it would then do nothing and show up as a failed expectation on the command.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The first text cell of a sheet part turned into one that shows text 0 of the shared strings.
std::string FirstTextCellShared(std::string sheet) {
  // Takes everything from the type attribute to the end of `</is>`, whose 5 characters are the +
  // 5. For example `<c r="A1" t="inlineStr"><is><t>x</t></is></c>` becomes `<c r="A1"
  // t="s"><v>0</v></c>`. The address stays, and the expected message names the cell by it.
  const std::size_t from = sheet.find("t=\"inlineStr\"><is>");
  const std::size_t to = sheet.find("</is>", from);
  if (from != std::string::npos && to != std::string::npos) sheet.replace(from, to + 5 - from, "t=\"s\"><v>0</v>");
  return sheet;
}

// The workbook part's relationships with one more, to the shared strings.
std::string NamingSharedStrings(const std::string& rels) {
  // The new element goes in just before the closing tag. Its Id must differ from the others in the
  // part, or the relationship would be ambiguous.
  return Replaced(rels, "</Relationships>",
                  "<Relationship Id=\"rId900\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
}

bool HasPart(const fs::path& file, const std::string& name) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (z == nullptr) return false;
  const bool found = zip_name_locate(z, name.c_str(), 0) >= 0;
  // Closes the archive without writing anything, so a look into a workbook cannot change its
  // bytes.
  zip_discard(z);
  return found;
}

// Each case damages a fresh copy of one sample workbook in a single way, then expects `clear` and
// `run` to refuse it with a message that names the broken reference. An undamaged workbook and one
// converted by LibreOffice follow as checks on the made-up cases.
TEST(HardEdges, AWorkbookReferringToAMissingPartIsRefusedAsItIs) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "template.xlsx", "--sample"}).exit_code, 0);
  const fs::path tmpl = sandbox / "template.xlsx";
  // Makes sure the sample has the parts that the cases below rely on, so that a change in the
  // sample's layout fails here with a clear message and not later as a puzzling one.
  for (const char* part : {"xl/styles.xml", "xl/worksheets/sheet1.xml",
                           "xl/worksheets/_rels/sheet1.xml.rels", "xl/drawings/drawing1.xml", "xl/charts/chart1.xml"}) {
    ASSERT_TRUE(HasPart(tmpl, part)) << "the sample workbook has no " << part;
  }
  // `damage` changes the copy in place. Every text in `says` must appear in the error output,
  // which lets a case leave open the part of a message between two pieces, such as the number of
  // the drawing that holds the chart.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {"a cell pointing into shared strings that are not there",
       [](const fs::path& f) { ChangePart(f, "xl/worksheets/sheet2.xml", FirstTextCellShared); },
       {"the cell Input!A1 refers to the part xl/sharedStrings.xml, which is not in the file"}},
      {"shared strings named but not there",
       [](const fs::path& f) { ChangePart(f, "xl/_rels/workbook.xml.rels", NamingSharedStrings); },
       {"xl/workbook.xml refers to the part xl/sharedStrings.xml, which is not in the file"}},
      {"a cell pointing past the shared strings",
       [](const fs::path& f) {
         // Three edits are needed to reach this error: the cell asks for text 0, the relationship
         // names the shared strings, and the part exists but holds no texts. Without the second or
         // third edit, one of the two cases above would be met instead.
         ChangePart(f, "xl/worksheets/sheet2.xml", FirstTextCellShared);
         ChangePart(f, "xl/_rels/workbook.xml.rels", NamingSharedStrings);
         ChangePart(f, "xl/sharedStrings.xml", [](const std::string&) {
           return std::string("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"0\" uniqueCount=\"0\"/>");
         });
       },
       {"the cell Input!A1 refers to text 0 of xl/sharedStrings.xml, which holds 0"}},
      {"styles removed", [](const fs::path& f) { ChangePart(f, "xl/styles.xml"); },
       {"the part xl/styles.xml, which is not in the file"}},
      {"a sheet's part removed", [](const fs::path& f) { ChangePart(f, "xl/worksheets/sheet1.xml"); },
       {"the part xl/worksheets/sheet1.xml, which is not in the file"}},
      {"a sheet named by a relationship that is not there",
       [](const fs::path& f) {
         // Only the workbook part is changed. Its relationships part still lists rId1, so the
         // sheet now asks for an Id that is not in the list.
         ChangePart(f, "xl/workbook.xml", [](std::string t) { return Replaced(t, "r:id=\"rId1\"", "r:id=\"rId99\""); });
       },
       {"refers to the relationship 'rId99', which xl/_rels/workbook.xml.rels does not hold"}},
      {"a drawing removed", [](const fs::path& f) { ChangePart(f, "xl/drawings/drawing1.xml"); },
       {"the part xl/drawings/drawing1.xml, which is not in the file"}},
      {"a chart removed", [](const fs::path& f) { ChangePart(f, "xl/charts/chart1.xml"); },
       {"xl/drawings/drawing", "refers to the part xl/charts/chart1.xml, which is not in the file"}},
  };
  for (const Case& c : cases) {
    const fs::path book = sandbox / "book.xlsx";
    // Overwrites the copy of the case before, so damages do not add up.
    fs::copy_file(tmpl, book, fs::copy_options::overwrite_existing);
    c.damage(book);
    // Read after the damage: "as it was" here means the damaged bytes, which the program must
    // neither repair nor rewrite. Both commands use the same copy, and this comparison also shows
    // that the second one starts from the same state as the first.
    const std::string before = TempFolder::ReadFile(book);
    for (const char* command : {"clear", "run"}) {
      const CommandResult r = RunCommand(sandbox, {command, "book.xlsx"}, sandbox.Environment());
      EXPECT_EQ(r.exit_code, 1) << c.what << ", " << command << "\n" << r.Describe();
      EXPECT_NE(r.err.find("\"book.xlsx\" cannot be opened: it is damaged: "), std::string::npos) << c.what << "\n" << r.Describe();
      for (const std::string& part : c.says) EXPECT_NE(r.err.find(part), std::string::npos) << c.what << "\n" << r.Describe();
      // Compared inside EXPECT_TRUE so that a failure does not print the binary contents of two
      // workbooks.
      EXPECT_TRUE(TempFolder::ReadFile(book) == before) << c.what << ", " << command;
      EXPECT_EQ(JoinedNames(LeftBehind(sandbox, sandbox.work())), "") << c.what << ", " << command;
    }
  }
  // The workbook as it was made is read.
  const CommandResult sound = RunCommand(sandbox, {"clear", "template.xlsx"}, sandbox.Environment());
  EXPECT_EQ(sound.exit_code, 0) << sound.Describe();

  // As it was met: a workbook saved by LibreOffice (its texts in the shared strings), that part then lost.
  if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  TempFolder office;
  // LibreOffice gets a profile of its own inside the temporary folder, so it neither depends on
  // nor changes the profile of the user who runs the tests. The output goes to `out` below that
  // folder and keeps the name template.xlsx. The `timeout` ends a conversion that hangs after 900
  // seconds.
  const std::string convert = "cd '" + office.path().string() + "' && timeout 900 /usr/bin/soffice -env:UserInstallation=file://" +
                              (office / "profile").string() + " --headless --convert-to xlsx --outdir out '" + tmpl.string() +
                              "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  const fs::path saved = sandbox / "saved.xlsx";
  fs::copy_file(office / "out" / "template.xlsx", saved);
  // The case rests on LibreOffice having written this part; without it the removal below would
  // have nothing to take away.
  ASSERT_TRUE(HasPart(saved, "xl/sharedStrings.xml"));
  ChangePart(saved, "xl/sharedStrings.xml");
  const std::string before = TempFolder::ReadFile(saved);
  const CommandResult r = RunCommand(sandbox, {"clear", "saved.xlsx"}, sandbox.Environment());
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_NE(r.err.find("\"saved.xlsx\" cannot be opened: it is damaged: xl/workbook.xml refers to the part xl/sharedStrings.xml, which is not in the file"),
            std::string::npos)
      << r.Describe();
  EXPECT_TRUE(TempFolder::ReadFile(saved) == before);
  EXPECT_EQ(JoinedNames(LeftBehind(sandbox, sandbox.work())), "");
}

// Runs `command` in the sandbox with the limit on file size at `limit_kb` (ulimit -f).
CommandResult RunWithFileSizeLimit(const Sandbox& sandbox, long limit_kb, const std::vector<std::string>& command) {
  // A limit set by `ulimit` holds for the shell and what it becomes, so `exec` puts the program in
  // the shell's place and its exit code comes back directly. Bash counts in units of 1024 bytes.
  // Arguments are put in single quotes and must not contain one themselves.
  std::string line = "ulimit -f " + std::to_string(limit_kb) + " && exec '" + std::string(VELANTIS_EXECUTABLE) + "' --batch";
  for (const std::string& a : command) line += " '" + a + "'";
  return RunProgram({"/bin/bash", "-c", line}, sandbox.Environment(), sandbox.files(), kTimeout);
}

TEST(HardEdges, AWritePastTheFileSizeLimitIsAFailedSave) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const fs::path book = sandbox / "book.xlsx";
  // The limits are derived from the real size of the sample. For a workbook of 100 KB the cases
  // run with a limit of 50, and the message must then say 51200 bytes. The check below keeps half
  // the size from shrinking to almost nothing.
  const long book_kb = long(fs::file_size(book) / 1024);
  ASSERT_GT(book_kb, 8);
  struct Case {
    const char* what;
    long limit_kb;
    std::vector<std::string> command;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"clear, the workbook above the limit", book_kb / 2, {"clear", "book.xlsx"}, "book.xlsx\" could not be saved: Cannot save '"},
      {"a new workbook above the limit", book_kb / 2, {"new", "fresh.xlsx", "--sample"}, "fresh.xlsx': the file would be larger than this process may write"},
      {"a run whose files pass the limit", book_kb / 2, {"run", "book.xlsx"}, "A file the command wrote was cut short: "},
  };
  const std::string before = TempFolder::ReadFile(book);
  // The cases share one workbook, which works because each must fail and leave it as it was. The
  // checks after each command cover the book, the new file that must not exist, and the work
  // folder.
  for (const Case& c : cases) {
    const CommandResult r = RunWithFileSizeLimit(sandbox, c.limit_kb, c.command);
    EXPECT_EQ(r.exit_code, 1) << c.what << "\n" << r.Describe();
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << "\n" << r.Describe();
    EXPECT_NE(r.err.find("the limit on file size of this process (ulimit -f) is " + std::to_string(c.limit_kb * 1024) + " bytes"),
              std::string::npos)
        << c.what << "\n" << r.Describe();
    // "Ready !" is what a completed command reports, so it must not appear beside the failure.
    EXPECT_EQ(r.err.find("Ready !"), std::string::npos) << c.what << "\n" << r.Describe();
    EXPECT_TRUE(TempFolder::ReadFile(book) == before) << c.what;
    EXPECT_FALSE(fs::exists(sandbox / "fresh.xlsx")) << c.what;
    EXPECT_EQ(JoinedNames(LeftBehind(sandbox, sandbox.work())), "") << c.what;
  }
  // Under a limit the workbook fits in, the command completes.
  const CommandResult fits = RunWithFileSizeLimit(sandbox, book_kb * 4, {"clear", "book.xlsx"});
  EXPECT_EQ(fits.exit_code, 0) << fits.Describe();
}

// The owner file of a command folder, with `field` ("pid", "boot", "host"...) set to `value`.
std::string WithField(const std::string& owner, const std::string& field, const std::string& value) {
  std::string out;
  std::size_t from = 0;
  while (from < owner.size()) {
    std::size_t end = owner.find('\n', from);
    if (end == std::string::npos) end = owner.size();
    const std::string line = owner.substr(from, end - from);
    // The space after the field name is part of the comparison, so "pid" does not match a line
    // that starts with "pidns". With "pid 12" and "pidns pid:[5]", setting pid to 7 changes the
    // first line only. A field that is not in the text is not added.
    out += (line.rfind(field + " ", 0) == 0 ? field + " " + value : line) + "\n";
    from = end + 1;
  }
  return out;
}

// The start time of this process as the system counts it (field 22 of /proc/self/stat).
std::string OwnStartTime() {
  const std::string stat = TempFolder::ReadFile("/proc/self/stat");
  // The second field is the program's name in parentheses, which may itself hold spaces or
  // parentheses. Counting therefore starts after the last ')': skipping it and the space leaves
  // the text at field 3, and the loop drops fields 3 to 21.
  std::string rest = stat.substr(stat.rfind(')') + 2);
  for (int field = 3; field < 22; ++field) rest = rest.substr(rest.find(' ') + 1);
  return rest.substr(0, rest.find(' '));
}

// A process id that no process has now: a child that has ended and been waited for.
pid_t EndedProcessId() {
  const pid_t pid = fork();
  // _exit ends the child at once, without running the exit handlers or flushing the output buffers
  // it inherited from the test program.
  if (pid == 0) _exit(0);
  int status = 0;
  // Until it is waited for, an ended child stays in the process table and its id still counts as
  // in use.
  waitpid(pid, &status, 0);
  return pid;
}

// Works in two stages. A real run is killed to obtain a genuine owner file, and that text is then
// varied to make folders whose owner is gone, alive or impossible to judge. One later command must
// remove the first kind and leave the rest.
TEST(HardEdges, FoldersOfKilledCommandsAreRemovedByTheNextCommand) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const fs::path work = sandbox.work();
  // A run killed (SIGKILL) as soon as it has its folder: the folder stays behind it.
  std::atomic<pid_t> pid{0};
  auto killed = std::async(std::launch::async, [&] {
    return RunCommand(sandbox, {"run", "book.xlsx"}, sandbox.Environment(), [&](pid_t p) { pid = p; });
  });
  bool signalled = false;
  // Looks every 5 ms, for 30 seconds or a little more at most. The signal waits for both the
  // process id and the owner file, because a folder without that file could not serve as the model
  // for the cases below.
  for (int i = 0; i < 6000 && !signalled; ++i) {
    const std::vector<std::string> now = Entries(work);
    if (pid != 0 && !now.empty() && fs::exists(work / now.front() / ".velantis-command")) {
      ::kill(pid, SIGKILL);
      signalled = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  const CommandResult r = killed.get();
  ASSERT_TRUE(signalled) << r.Describe();
  const std::vector<std::string> left = Entries(work);
  ASSERT_EQ(left.size(), 1u) << "the killed command left its folder";
  const std::string owner = TempFolder::ReadFile(work / left[0] / ".velantis-command");
  // The line breaks on both sides make the whole line match, so process 12 is not found in "pid
  // 123".
  ASSERT_NE(owner.find("\npid " + std::to_string(pid.load()) + "\n"), std::string::npos) << owner;

  // Folders made to look like others: each with its owner file and whether a command removes it.
  struct Case {
    const char* name;
    std::string owner;  // empty: no owner file
    mode_t mode;
    bool removed;
    std::function<bool(const fs::path&)> prepare = {};  // false when it cannot be made here
  };
  // An owner that is certainly running: this test process, with its own id and start time. The
  // cases for a restart and for a reused id change one field of it, so the id alone would suggest
  // a living owner and only the changed field tells otherwise.
  const std::string live = WithField(WithField(owner, "pid", std::to_string(::getpid())), "start", OwnStartTime());
  // Removed are folders whose process has ended, whose boot id is another, or whose process id now
  // belongs to a process with another start time. Kept are those with a live owner, no owner file,
  // another host or process id namespace, a mode open to others, another user as owner, or a name
  // without the prefix, even where the process named has ended.
  const std::vector<Case> cases = {
      {"velantis-ended1", WithField(owner, "pid", std::to_string(EndedProcessId())), 0700, true},
      {"velantis-reboot", WithField(live, "boot", "00000000-0000-0000-0000-000000000000"), 0700, true},
      {"velantis-reused", WithField(live, "start", "1"), 0700, true},
      {"velantis-alive1", live, 0700, false},
      {"velantis-nobody", "", 0700, false},
      {"velantis-another", WithField(owner, "host", "another-machine"), 0700, false},
      {"velantis-otherns", WithField(owner, "pidns", "pid:[1]"), 0700, false},
      {"velantis-opened", WithField(owner, "pid", std::to_string(EndedProcessId())), 0755, false},
      {"velantis-foreign", WithField(owner, "pid", std::to_string(EndedProcessId())), 0700, false,
       [](const fs::path& folder) { return ::chown(folder.c_str(), 4321, 4321) == 0; }},
      {"not-velantis", WithField(owner, "pid", std::to_string(EndedProcessId())), 0700, false},
  };
  std::vector<const Case*> made;
  for (const Case& c : cases) {
    const fs::path folder = work / c.name;
    fs::create_directory(folder);
    { std::ofstream(folder / "vesk.ini") << "left behind\n"; }
    // The inner braces close the file, and so write it out, before the mode is changed and the
    // next command reads it.
    if (!c.owner.empty()) { std::ofstream(folder / ".velantis-command") << c.owner; }
    ::chmod(folder.c_str(), c.mode);
    // Giving a folder to another user needs privileges. Where that fails, the folder is taken away
    // again and the case is left out of `made`, so it is not judged.
    if (c.prepare && !c.prepare(folder)) {
      fs::remove_all(folder);
      continue;
    }
    made.push_back(&c);
  }
  const CommandResult next = RunCommand(sandbox, {"clear", "book.xlsx"}, sandbox.Environment());
  EXPECT_EQ(next.exit_code, 0) << next.Describe();
  EXPECT_FALSE(fs::exists(work / left[0])) << "the killed run's folder was not removed";
  for (const Case* c : made) EXPECT_EQ(fs::exists(work / c->name), !c->removed) << c->name;
}

TEST(HardEdges, ATemporaryFolderOthersMayWriteWithoutTheStickyBitIsRefused) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const fs::path book = sandbox / "book.xlsx";
  const std::string before = TempFolder::ReadFile(book);
  TempFolder shared;
  struct Case {
    const char* variable;
    mode_t mode;
    bool refused;
    std::function<bool(const fs::path&)> prepare = {};
  };
  // The refused cases must stay before the accepted ones. They all use one workbook, and an
  // accepted run may change it or leave a log beside it, which the checks for a refused case would
  // take for traces of its own run.
  const std::vector<Case> cases = {
      {"TMPDIR", 0777, true},
      {"XDG_RUNTIME_DIR", 0777, true},
      {"TMPDIR", 0770, true, [](const fs::path& f) { return ::chown(f.c_str(), ::geteuid(), 4322) == 0; }},
      {"TMPDIR", 01777, false},
      {"TMPDIR", 0755, false},
  };
  for (const Case& c : cases) {
    // The mode appears here as a decimal number, so 0777 gives "TMPDIR-511". It only has to keep
    // the folders of the cases apart.
    const fs::path base = shared / (std::string(c.variable) + "-" + std::to_string(c.mode));
    fs::create_directory(base);
    if (c.prepare && !c.prepare(base)) continue;
    ::chmod(base.c_str(), c.mode);
    // Both variables are removed first and the one under test is then set, so neither the
    // sandbox's work folder nor its TMPDIR can be used in place of the folder of the case.
    std::map<std::string, std::string> changes{{"VELANTIS_WORK_DIR", ""}, {"TMPDIR", ""}};
    changes[c.variable] = base.string();
    const std::vector<std::string> env = HardEdgesEnvironmentWith(sandbox, changes);
    const CommandResult r = RunCommand(sandbox, {"run", "book.xlsx"}, env);
    // Spells the mode in octal, three bits to a digit, since std::to_string would write it in
    // decimal: 01777 becomes "mode 01777", and 0755 becomes "mode 00755".
    const std::string what = std::string(c.variable) + " mode 0" + std::to_string((c.mode >> 9) & 7) +
                             std::to_string((c.mode >> 6) & 7) + std::to_string((c.mode >> 3) & 7) + std::to_string(c.mode & 7);
    if (c.refused) {
      EXPECT_EQ(r.exit_code, 1) << what << "\n" << r.Describe();
      EXPECT_NE(r.err.find("The folder " + base.string() + " ($" + c.variable + ") may be written by other users and has no sticky bit"),
                std::string::npos)
          << what << "\n" << r.Describe();
      EXPECT_TRUE(TempFolder::ReadFile(book) == before) << what;
      EXPECT_FALSE(fs::exists(sandbox / "book.velantis.log")) << what << ": the run went on";
    } else {
      EXPECT_EQ(r.exit_code, 0) << what << "\n" << r.Describe();
    }
    EXPECT_EQ(JoinedNames(LeftBehind(sandbox, base)), "") << what;
  }
}

TEST(HardEdges, ASettingsFileThatIsNoOrdinaryFileIsRefusedAndKept) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "is a folder, not a file"},
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is not an ordinary file"},
      {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "is not an ordinary file"},
      {"a file of 5 MB",
       [](const fs::path& f) {
         std::ofstream out(f);
         // The text is well-formed JSON with a padding of 5,242,880 characters, so its size is the
         // only reason to refuse it.
         out << "{\"keys\": {}, \"padding\": \"" << std::string(5 << 20, 'x') << "\"}\n";
       },
       "is too large to hold settings"},
  };
  for (const Case& c : cases) {
    // A new sandbox for each case, because the settings file lies in the sandbox's configuration
    // folder and would otherwise be passed on to the next case.
    const Sandbox sandbox;
    ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
    const fs::path book = sandbox / "book.xlsx";
    const std::string before = TempFolder::ReadFile(book);
    const fs::path config = sandbox.files().parent_path() / "config" / "velantis";
    fs::create_directories(config);
    const fs::path settings = config / "settings.json";
    // The name must be free, since a folder, pipe or link cannot be made over an existing file.
    fs::remove(settings);  // the one the first command wrote
    c.make(settings);
    struct stat made {};
    // lstat looks at a link itself and not at its target. For the link to /dev/zero, the checks
    // below thus show that the link is still there.
    ASSERT_EQ(::lstat(settings.c_str(), &made), 0);
    // Only an ordinary file is read: reading the pipe would wait for a writer, and /dev/zero has
    // no end. For the other kinds `content` stays empty and the comparison further down is
    // skipped.
    const std::string content = fs::is_regular_file(fs::symlink_status(settings)) ? TempFolder::ReadFile(settings) : "";
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"clear", "book.xlsx"}, {"language", "greek"}, {"options", "--set", "64=30"}}) {
      const auto started = std::chrono::steady_clock::now();
      const CommandResult r = RunCommand(sandbox, command, sandbox.Environment());
      // A program that opened the pipe or read /dev/zero to its end would hang. This bound, far
      // below kTimeout, reports that as slowness even if the command ended at last.
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << c.what;
      EXPECT_EQ(r.exit_code, 1) << c.what << ", " << command[0] << "\n" << r.Describe();
      EXPECT_NE(r.err.find("The settings file " + settings.string() + " " + c.says), std::string::npos)
          << c.what << ", " << command[0] << "\n" << r.Describe();
      struct stat now {};
      ASSERT_EQ(::lstat(settings.c_str(), &now), 0) << c.what;
      // The same inode number means that the entry was not replaced by a new file under the same
      // name. The mode compared next holds the kind of file as well as its permissions.
      EXPECT_EQ(now.st_ino, made.st_ino) << c.what << ": replaced";
      EXPECT_EQ(now.st_mode, made.st_mode) << c.what;
      if (!content.empty()) {
        EXPECT_TRUE(TempFolder::ReadFile(settings) == content) << c.what;
      }
      // Nothing may stand beside the settings file either, such as a temporary file of an
      // attempted save.
      EXPECT_EQ(Entries(config), std::vector<std::string>{"settings.json"}) << c.what;
      EXPECT_TRUE(TempFolder::ReadFile(book) == before) << c.what;
      EXPECT_EQ(JoinedNames(LeftBehind(sandbox, sandbox.work())), "") << c.what;
    }
  }
}

// The command itself must outlive the crash: it has to end with exit code 1 and a message naming
// the engine's file and the signal, 11 (SIGSEGV) or 6 (SIGABRT), and not be stopped by that signal
// itself.
TEST(HardEdges, AnEngineThatCrashesWhenLoadedOrAskedItsVersionIsAMessage) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.Velantis({"new", "book.xlsx", "--sample"}).exit_code, 0);
  const fs::path book = sandbox / "book.xlsx";
  const std::string before = TempFolder::ReadFile(book);
  struct Case {
    const char* folder;
    const char* says;
  };
  const Case cases[] = {
      {"fake-engine-crashing-version", "failed when it was loaded and asked for its version: it was stopped by signal 11"},
      {"fake-engine-crashing-load", "failed when it was loaded and asked for its version: it was stopped by signal 6"},
  };
  for (const Case& c : cases) {
    const fs::path library = fs::path(VELANTIS_FAKE_ENGINE_ROOT) / c.folder;
    // Only the folder of the engine is changed, so the crashing library is the one difference from
    // the sandbox's usual environment.
    const std::vector<std::string> env = HardEdgesEnvironmentWith(sandbox, {{"VELANTIS_LIBRARY_DIR", library.string()}});
    for (const char* command : {"run", "correlate"}) {
      const CommandResult r = RunCommand(sandbox, {command, "book.xlsx"}, env);
      EXPECT_EQ(r.exit_code, 1) << c.folder << ", " << command << "\n" << r.Describe();
      EXPECT_NE(r.err.find("The computation engine " + (library / "libvelantis2.so").string() + " " + c.says),
                std::string::npos)
          << c.folder << ", " << command << "\n" << r.Describe();
      EXPECT_TRUE(TempFolder::ReadFile(book) == before) << c.folder << ", " << command;
      EXPECT_EQ(JoinedNames(LeftBehind(sandbox, sandbox.work())), "") << c.folder << ", " << command;
    }
  }
}

}  // namespace
}  // namespace velantis::e2e
