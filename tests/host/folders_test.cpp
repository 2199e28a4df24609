/*
 * Checks how cell addresses are built and how a command finds, creates and removes the folders it
 * works in. The folder tests steer the code through environment variables: each sets them with an
 * EnvVar, opens a CommandWorkingFolderScope, then asks Folders for paths and looks at the disk.
 * Order matters, because locals are destroyed in reverse: a scope declared after its variables
 * ends while they still hold the test's values. Environment and current directory belong to the
 * whole process, so each test puts back what it changes.
 */
#include "host/files/folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "host/text/cell_address.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

// Sets an environment variable for the life of the object and restores it afterwards.
class EnvVar {
 public:
  // The old value is copied into a string before setenv runs, since the pointer from getenv may
  // not survive a change to the environment. A null value unsets the variable.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals. The
  // value may be a temporary, because setenv copies it.
  const char* name_;
  // Empty when the variable did not exist before, which makes the destructor unset it.
  std::optional<std::string> old_;
};

TEST(CellAddress, ColumnsAToZZ) {
  struct Case {
    int row, column;
    const char* address;
  };
  // Letters count in base 26 without a zero: 49 = 1 * 26 + 23 gives AW, 256 = 9 * 26 + 22 gives
  // IV, and 702 = 26 * 26 + 26 gives ZZ. Column 703 would need a third letter, so it gives #REF!,
  // as does column 0.
  const Case cases[] = {
      {3, 2, "B3"},   {20, 49, "AW20"}, {1, 26, "Z1"},     {1, 27, "AA1"},  {1, 52, "AZ1"},
      {1, 53, "BA1"}, {7, 702, "ZZ7"},  {1, 1, "A1"},      {65536, 256, "IV65536"},
      {1, 0, "#REF!"}, {1, 703, "#REF!"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeCellAddress(c.row, c.column), c.address);
  // The arguments run row, column, row, column: column 54 = 2 * 26 + 2 is BB and 56 is BD.
  EXPECT_EQ(BuildRangeAddress(1, 54, 66, 56), "BB1:BD66");
}

// Permission bits of the path itself: lstat does not follow a link. The mask drops the file type
// but keeps the setuid, setgid and sticky bits, so a comparison with 0700 also fails if one of
// those is set.
mode_t ModeOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST(Folders, EachCommandGetsItsOwnPrivateFolderRemovedAtItsEnd) {
  testing::TempFolder root;
  EnvVar work("VELANTIS_WORK_DIR", nullptr);
  EnvVar runtime("XDG_RUNTIME_DIR", root.path().c_str());
  // A shared folder of the old fixed name, planted by someone else, is never used.
  std::filesystem::create_directories(root / "Velantis");
  std::filesystem::path first;
  std::filesystem::path second;
  {
    CommandWorkingFolderScope command(false);
    first = Folders::WorkingFolder();
    EXPECT_EQ(first.parent_path(), root.path());
    EXPECT_EQ(first.filename().string().rfind("velantis-", 0), 0u) << first;
    EXPECT_EQ(ModeOf(first), 0700u);
    EXPECT_EQ(Folders::TempDir(), first.string() + "/");
    EXPECT_EQ(Folders::WorkingFolder(), first);  // the same folder for the whole command
    // With a file inside, the folder can only go if its contents are removed too.
    std::ofstream(first / "vesk.ini") << "x";
    {
      // Scopes nest: the inner one gets its own folder, and after it ends WorkingFolder answers
      // with the outer one again.
      CommandWorkingFolderScope other(false);
      second = Folders::WorkingFolder();
      EXPECT_NE(second, first);
    }
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(Folders::WorkingFolder(), first);
  }
  EXPECT_FALSE(std::filesystem::exists(first)) << "removed at the end of the command";
  EXPECT_TRUE(std::filesystem::is_directory(root / "Velantis"));
  {
    CommandWorkingFolderScope developer(true);
    first = Folders::WorkingFolder();
  }
  EXPECT_TRUE(std::filesystem::is_directory(first)) << "developer mode keeps the folder";
}

TEST(Folders, NamedWorkingFolderMustBePrivate) {
  testing::TempFolder root;
  const std::filesystem::path named = root / "work";
  EnvVar work("VELANTIS_WORK_DIR", named.c_str());
  {
    // Two commands with the same named folder (side by side) each work in a folder of their own
    // inside it, removed at their end; the named folder stays.
    CommandWorkingFolderScope command(false);
    const std::filesystem::path first = Folders::WorkingFolder();
    EXPECT_EQ(first.parent_path(), named);
    EXPECT_EQ(first.filename().string().rfind("velantis-", 0), 0u) << first;
    EXPECT_EQ(ModeOf(named), 0700u) << "made private when missing";
    EXPECT_EQ(ModeOf(first), 0700u);
    std::filesystem::path second;
    {
      CommandWorkingFolderScope other(false);
      second = Folders::WorkingFolder();
      EXPECT_EQ(second.parent_path(), named);
      EXPECT_NE(second, first) << "side-by-side commands never share an exchange file";
    }
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE(std::filesystem::is_directory(first));
  }
  EXPECT_TRUE(std::filesystem::is_directory(named)) << "a named folder is never removed";
  EXPECT_TRUE(std::filesystem::is_empty(named)) << "the commands' own folders went with them";

  // Open to others, or a link: refused with a message naming the folder.
  std::filesystem::permissions(named, std::filesystem::perms(0777), std::filesystem::perm_options::replace);
  {
    // Opening the scope does not report the refusal; it comes from EnsureWorkingFolder as false
    // with a message, and from WorkingFolder as an exception.
    CommandWorkingFolderScope command(false);
    std::string error;
    EXPECT_FALSE(Folders::EnsureWorkingFolder(&error));
    EXPECT_NE(error.find(named.string()), std::string::npos) << error;
    EXPECT_NE(error.find("0777"), std::string::npos) << error;
    EXPECT_THROW(Folders::WorkingFolder(), std::runtime_error);
  }
  std::filesystem::create_directories(root / "elsewhere");
  // The link's target gets mode 0700, so the refusal below must come from the link and not from
  // open permissions.
  std::filesystem::permissions(root / "elsewhere", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  const std::filesystem::path link = root / "link";
  std::filesystem::create_directory_symlink(root / "elsewhere", link);
  EnvVar linked("VELANTIS_WORK_DIR", link.c_str());
  CommandWorkingFolderScope command(false);
  std::string error;
  EXPECT_FALSE(Folders::EnsureWorkingFolder(&error));
  EXPECT_NE(error.find("is a link"), std::string::npos) << error;
}

TEST(Folders, SwitchesBetweenWorkingAndLibraryFolder) {
  testing::TempFolder root;
  EnvVar work("VELANTIS_WORK_DIR", (root / "work").c_str());
  EnvVar lib("VELANTIS_LIBRARY_DIR", (root / "lib").c_str());
  const auto before = std::filesystem::current_path();
  CommandWorkingFolderScope command(false);
  ASSERT_TRUE(Folders::EnsureWorkingFolder());
  std::filesystem::create_directories(root / "lib");
  EXPECT_TRUE(Folders::ChangeToAddinsFolder());
  // current_path gives a resolved path, so the expected side is made canonical as well; otherwise
  // a link in the temporary path would break the comparison.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(root / "lib"));
  EXPECT_TRUE(Folders::ChangeToTempFolder());
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(Folders::WorkingFolder()));
  EXPECT_EQ(std::filesystem::current_path().parent_path(), std::filesystem::canonical(root / "work"));
  // Leaves the working folder before the scope and the temporary root are destroyed, so later
  // tests do not start in a removed directory.
  std::filesystem::current_path(before);
}

TEST(Folders, LibraryFolderOfTheBuildHoldsTheEngine) {
  EnvVar lib("VELANTIS_LIBRARY_DIR", nullptr);
  const auto folder = Folders::LibraryFolder();
  EXPECT_TRUE(std::filesystem::exists(folder / Folders::kEngineLibraryName)) << folder;
}

TEST(Folders, Is64BitWindowsReadsOnlyTheEnvironment) {
  {
    EnvVar v("ProgramW6432", nullptr);
    EXPECT_FALSE(Folders::Is64BitWindows());
  }
  {
    EnvVar v("ProgramW6432", "");
    EXPECT_FALSE(Folders::Is64BitWindows());
  }
  EnvVar v("ProgramW6432", "C:\\Program Files");
  EXPECT_TRUE(Folders::Is64BitWindows());
}

TEST(Folders, SelectDataFolderThroughTheUi) {
  testing::ScriptedUi ui;
  // The answers are used in order, one per call: the first picks a folder, the second cancels,
  // which SelectDataFolder turns into an empty string.
  ui.ExpectFolder("Velantis: Select the Folder of the ASCII Data files", std::string("/data/m5"))
      .ExpectFolder("Velantis: Select the Folder of the ASCII Data files", std::nullopt);
  EXPECT_EQ(Folders::SelectDataFolder(ui, "/data"), "/data/m5");
  EXPECT_EQ(Folders::SelectDataFolder(ui, "/data"), "");
  EXPECT_EQ(ui.shown()[0].text, "/data");
}

}  // namespace
}  // namespace velantis
