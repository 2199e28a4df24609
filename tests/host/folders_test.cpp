#include "host/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/cell_address.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

// Sets an environment variable for the life of the object and restores it afterwards.
class EnvVar {
 public:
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
  const char* name_;
  std::optional<std::string> old_;
};

TEST(CellAddress, ColumnsAToZZ) {
  struct Case {
    int row, column;
    const char* address;
  };
  const Case cases[] = {
      {3, 2, "B3"},   {20, 49, "AW20"}, {1, 26, "Z1"},     {1, 27, "AA1"},  {1, 52, "AZ1"},
      {1, 53, "BA1"}, {7, 702, "ZZ7"},  {1, 1, "A1"},      {65536, 256, "IV65536"},
      {1, 0, "#REF!"}, {1, 703, "#REF!"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeCellAddress(c.row, c.column), c.address);
  EXPECT_EQ(BuildRangeAddress(1, 54, 66, 56), "BB1:BD66");
}

TEST(Folders, WorkingFolderFromTheEnvironment) {
  {
    EnvVar work("VELANTIS_WORK_DIR", nullptr);
    EnvVar tmp("TMPDIR", "/var/tmp");
    EXPECT_EQ(Folders::TempDir(), "/var/tmp/Velantis/");
  }
  EnvVar work("VELANTIS_WORK_DIR", "/data/work");
  EXPECT_EQ(Folders::TempDir(), "/data/work/");
}

TEST(Folders, SwitchesBetweenWorkingAndLibraryFolder) {
  testing::TempFolder root;
  EnvVar work("VELANTIS_WORK_DIR", (root / "work").c_str());
  EnvVar lib("VELANTIS_LIBRARY_DIR", (root / "lib").c_str());
  const auto before = std::filesystem::current_path();
  EXPECT_FALSE(Folders::ChangeToTempFolder());  // not made yet: nothing changes
  EXPECT_EQ(std::filesystem::current_path(), before);
  ASSERT_TRUE(Folders::EnsureWorkingFolder());
  std::filesystem::create_directories(root / "lib");
  EXPECT_TRUE(Folders::ChangeToAddinsFolder());
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(root / "lib"));
  EXPECT_TRUE(Folders::ChangeToTempFolder());
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(root / "work"));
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
  ui.ExpectFolder("Velantis: Select the Folder of the ASCII Data files", std::string("/data/m5"))
      .ExpectFolder("Velantis: Select the Folder of the ASCII Data files", std::nullopt);
  EXPECT_EQ(Folders::SelectDataFolder(ui, "/data"), "/data/m5");
  EXPECT_EQ(Folders::SelectDataFolder(ui, "/data"), "");
  EXPECT_EQ(ui.shown()[0].text, "/data");
}

}  // namespace
}  // namespace velantis
