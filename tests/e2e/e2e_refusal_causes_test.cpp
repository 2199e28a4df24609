// Refusals that name their cause: a workbook name that starts with a dash, an encrypted or
// legacy-format workbook under an .xlsx name, a pipe or a device to import from, a workbook that
// its folder would not let this user replace or whose name is too long to save beside it (both
// refused before the command starts), and a full device at the save (named once, with its folder,
// instead of the zip library's own lines).

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_sandbox.h"
#include "support/temp_folder.h"
#include "test_paths.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A small file system of its own (root may mount one), taken away at the end.
class SmallDevice {
 public:
  explicit SmallDevice(const fs::path& folder) : folder_(folder) {
    fs::create_directory(folder);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) {
      why_not_ = std::string("no file system can be mounted here (") + std::strerror(errno) + ")";
    }
  }
  ~SmallDevice() {
    if (why_not_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  const std::string& why_not() const { return why_not_; }

 private:
  fs::path folder_;
  std::string why_not_;
};

// Fills the device of `folder` up to `left` bytes, as another program writing there would.
void FillUpTo(const fs::path& folder, unsigned long long left) {
  struct statvfs fs {};
  ASSERT_EQ(::statvfs(folder.c_str(), &fs), 0);
  const unsigned long long free = (::geteuid() == 0 ? fs.f_bfree : fs.f_bavail) * fs.f_frsize;
  ASSERT_GT(free, left);
  std::ofstream(folder / "filler", std::ios::binary) << std::string(free - left, 'x');
}

std::size_t CountOf(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

struct CauseSetup {
  std::vector<std::string> arguments;
  fs::path workbook;                // kept byte for byte ("" when none is at stake)
  std::vector<std::string> prefix;  // the program started through this (another user)
  std::string skipped;              // why the row cannot be tried here
  std::shared_ptr<void> held;       // what must last while the command runs
};

CauseSetup Setup(std::vector<std::string> arguments, const fs::path& workbook) {
  CauseSetup p;
  p.arguments = std::move(arguments);
  p.workbook = workbook;
  return p;
}

struct CauseCase {
  const char* situation;
  std::function<CauseSetup(const Sandbox&)> prepare;
  int exit_code;
  std::vector<std::string> said;      // each said exactly once
  std::vector<std::string> not_said;
};

std::vector<CauseCase> RefusalCauseCases() {
  const auto new_book = [](const Sandbox& s, const std::string& name) {
    EXPECT_EQ(s.Velantis({"new", "--", name}).exit_code, 0);
    return s / name;
  };
  return {
      {"a workbook name that starts with a dash",
       [&](const Sandbox& s) {
         new_book(s, "-dash.xlsx");
         return Setup({"--batch", "run", "-dash.xlsx"}, s / "-dash.xlsx");
       },
       2,
       {"The name -dash.xlsx starts with a dash, so it was read as an option, not as a file name: put -- "
        "before it"},
       {}},
      {"an encrypted workbook (a compound document) named .xlsx",
       [](const Sandbox& s) {
         std::ofstream(s / "secret.xlsx", std::ios::binary)
             << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(4096, '\0');
         return Setup({"--batch", "run", "secret.xlsx"}, s / "secret.xlsx");
       },
       1,
       {"it is an encrypted (password-to-open) or legacy-format (.xls) workbook",
        "save it unencrypted as .xlsx"},
       {"not a zip archive"}},
      {"a legacy .xls workbook named .xlsx",
       [](const Sandbox& s) {
         fs::copy_file(std::string(VELANTIS_SOURCE_DIR) + "/tests/data/host_logger_small.xls", s / "old.xlsx");
         return Setup({"--batch", "run", "old.xlsx"}, s / "old.xlsx");
       },
       1,
       {"it is an encrypted (password-to-open) or legacy-format (.xls) workbook"},
       {"not a zip archive"}},
      {"import from a named pipe",
       [&](const Sandbox& s) {
         new_book(s, "book.xlsx");
         ::mkfifo((s / "pipe").c_str(), 0600);
         return Setup({"--batch", "import", "book.xlsx", "--from", "pipe"}, s / "book.xlsx");
       },
       1,
       {"The file pipe is a named pipe (FIFO), not a workbook"},
       {"There is an error in the file name"}},
      {"import from a device",
       [&](const Sandbox& s) {
         new_book(s, "book.xlsx");
         return Setup({"--batch", "import", "book.xlsx", "--from", "/dev/null"}, s / "book.xlsx");
       },
       1,
       {"The file /dev/null is a device, not a workbook"},
       {"There is an error in the file name"}},
      {"a workbook name of 241 characters",
       [&](const Sandbox& s) {
         const std::string name = std::string(236, 'w') + ".xlsx";
         fs::rename(new_book(s, "book.xlsx"), s / name);
         return Setup({"--batch", "run", name}, s / name);
       },
       1,
       {"cannot be saved, so the command was not started: its file name is too long (241 characters)",
        "Save the workbook under a name of at most 226 characters."},
       {"Ready !"}},
      {"a workbook name of 125 Greek characters, 245 bytes",
       [&](const Sandbox& s) {
         std::string name;
         for (int i = 0; i < 120; ++i) name += "\u03b1";
         name += ".xlsx";
         fs::rename(new_book(s, "book.xlsx"), s / name);
         return Setup({"--batch", "run", name}, s / name);
       },
       1,
       {"its file name is too long (125 characters, 245 bytes)", "folder takes names of at most 255 bytes",
        "Save the workbook under a name of at most 226 bytes"},
       {"245 characters", "Ready !"}},
      {"another user's workbook in a shared folder with the sticky bit",
       [&](const Sandbox& s) {
         CauseSetup p = Setup({"--batch", "clear", "book.xlsx"}, new_book(s, "book.xlsx"));
         if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
           p.skipped = "the command cannot be run as another user here (needs root and setpriv)";
           return p;
         }
         if (const std::string why = testing::WhyOthersCannotReach(s.files().parent_path()); !why.empty()) {
           p.skipped = why;
           return p;
         }
         // The user nobody may reach the sandbox and write in its shared folder; the workbook is
         // root's, writable by all.
         for (const fs::directory_entry& e : fs::recursive_directory_iterator(s.files().parent_path())) {
           fs::permissions(e.path(), fs::perms::all, fs::perm_options::add);
         }
         fs::permissions(s.files().parent_path(), fs::perms::all, fs::perm_options::add);
         fs::permissions(s.files(), fs::perms::all | fs::perms::sticky_bit, fs::perm_options::add);
         p.prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
         return p;
       },
       1,
       {"cannot be saved, so the command was not started: the file belongs to another user",
        "is a shared one (with the sticky bit)"},
       {"Operation not permitted", "Ready !"}},
      {"a device that is full at the save",
       [&](const Sandbox& s) {
         CauseSetup p;
         auto device = std::make_shared<SmallDevice>(s / "small");
         p.held = device;
         if (!device->why_not().empty()) {
           p.skipped = device->why_not();
           return p;
         }
         fs::copy_file(new_book(s, "book.xlsx"), s / "small" / "book.xlsx");
         FillUpTo(s / "small", 32 * 1024);
         p.arguments = {"--batch", "clear", "small/book.xlsx"};
         p.workbook = s / "small" / "book.xlsx";
         return p;
       },
       1,
       {"no space is left on the device of the folder "},
       {"[ERROR]", "ZIP_ERRNO", "System error", "Ready !"}},
  };
}

TEST(RefusalCauses, EachRefusalNamesItsCause) {
  for (const CauseCase& c : RefusalCauseCases()) {
    SCOPED_TRACE(c.situation);
    const Sandbox sandbox;
    const CauseSetup p = c.prepare(sandbox);
    if (!p.skipped.empty()) {
      std::cout << "[ SKIPPED ROW ] " << c.situation << ": " << p.skipped << "\n";
      continue;
    }
    const std::string before = p.workbook.empty() ? "" : TempFolder::ReadFile(p.workbook);
    std::vector<std::string> argv = p.prefix;
    argv.push_back(VELANTIS_EXECUTABLE);
    argv.insert(argv.end(), p.arguments.begin(), p.arguments.end());
    const CommandResult r = RunProgram(argv, sandbox.Environment(), sandbox.files(), std::chrono::seconds(300));

    EXPECT_EQ(r.exit_code, c.exit_code) << r.Describe();
    for (const std::string& text : c.said) EXPECT_EQ(CountOf(r.err, text), 1u) << text << "\n" << r.Describe();
    for (const std::string& text : c.not_said) EXPECT_EQ(r.err.find(text), std::string::npos) << text << "\n" << r.Describe();
    // The workbook as it was, and no temporary of a save left beside it.
    if (!p.workbook.empty()) {
      EXPECT_TRUE(TempFolder::ReadFile(p.workbook) == before) << "the workbook was changed";
      for (const fs::directory_entry& e : fs::directory_iterator(p.workbook.parent_path())) {
        EXPECT_EQ(e.path().filename().string().find(".velantis-save-"), std::string::npos) << e.path();
      }
    }
  }
}

}  // namespace
}  // namespace velantis::e2e
