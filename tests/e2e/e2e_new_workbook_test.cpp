// `new` makes its workbook and the sample's data files as new files: a name that something has,
// also a symbolic link that leads nowhere (planted in a shared folder, say), is left as it is and
// nothing is made where the link points; of two `new` started together on one name, one makes
// the workbook and the other says the file exists.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_sandbox.h"
#include "support/temp_folder.h"

namespace velantis::e2e {
namespace {

namespace fs = std::filesystem;

bool IsSymbolicLink(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(NewOnATakenName, ANameTakenByALinkThatLeadsNowhereIsLeftAndNothingIsMadeAtItsTarget) {
  struct Case {
    const char* label;
    const char* link;  // the name planted as a link
    bool sample;
  };
  const Case cases[] = {
      {"the workbook", "book.xlsx", false},
      {"a sample data file", "velantis_sample_site.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Sandbox sandbox;
    fs::create_directory(sandbox / "elsewhere");
    const fs::path target = sandbox / "elsewhere" / "planted";
    fs::create_symlink(target, sandbox / c.link);
    std::vector<std::string> arguments{"new", "book.xlsx"};
    if (c.sample) arguments = {"new", "other.xlsx", "--sample"};

    const CommandResult r = sandbox.Velantis(arguments);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_NE(r.err.find((sandbox / c.link).string() + " already exists"), std::string::npos) << r.Describe();
    EXPECT_NE(r.err.find("it was left as it is."), std::string::npos) << r.Describe();
    EXPECT_EQ(r.err.find("Ready !"), std::string::npos) << r.Describe();
    EXPECT_FALSE(fs::exists(target)) << "made through the link";
    EXPECT_TRUE(IsSymbolicLink(sandbox / c.link));
    EXPECT_FALSE(c.sample && fs::exists(sandbox / "other.xlsx"));
  }
}

TEST(NewOnATakenName, OfTwoNewStartedTogetherOnOneNameOneMakesItAndTheOtherSaysItExists) {
  const Sandbox sandbox;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string name = "race" + std::to_string(round) + ".xlsx";
    CommandResult results[2];
    std::thread first([&] { results[0] = sandbox.Velantis({"new", name}); });
    std::thread second([&] { results[1] = sandbox.Velantis({"new", name}); });
    first.join();
    second.join();
    int made = 0, refused = 0;
    for (const CommandResult& r : results) {
      if (r.exit_code == 0 && r.err.find("Ready !") != std::string::npos) ++made;
      if (r.exit_code == 1 && r.err.find("already exists; it was left as it is.") != std::string::npos) ++refused;
    }
    EXPECT_EQ(made, 1) << results[0].Describe() << results[1].Describe();
    EXPECT_EQ(refused, 1) << results[0].Describe() << results[1].Describe();
    // What stands under the name is one whole workbook, and no temporary is left beside it.
    EXPECT_EQ(testing::TempFolder::ReadFile(sandbox / name).substr(0, 2), "PK");
    for (const fs::directory_entry& e : fs::directory_iterator(sandbox.files())) {
      EXPECT_EQ(e.path().filename().string().rfind(".race", 0), std::string::npos) << e.path();
    }
  }
}

}  // namespace
}  // namespace velantis::e2e
