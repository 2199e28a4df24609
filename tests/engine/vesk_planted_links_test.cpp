/*
 * Finds out which files a run creates, then repeats the run with links planted under those names
 * and checks that the link targets stay untouched. The first run takes place in a clean folder and
 * supplies the list, so a new output file is covered without a change here. The second run uses
 * the same spec and data, with the targets in a separate folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/temp_folder.h"
#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

namespace fs = std::filesystem;

std::set<std::string> PlantedFileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Every file the engine writes in the working folder, planted beforehand as a link to a file
// elsewhere (and its temporary name too): the run writes nothing through the links.
TEST(VeskWorkingFolder, PlantedLinksAreNeverWrittenThrough) {
  MastSpec spec;
  spec.columns[1] = {{3}};
  spec.columns[2] = {{4}};
  std::string s;
  for (int i = 0; i < 400; ++i) s += StepStamp(i) + " " + std::to_string(5 + i % 7) + " " + std::to_string(10 * (i % 30)) + "\n";

  std::set<std::string> written;
  {
    WorkFolder clean;
    const fs::path data = clean.Write("a.txt", s);
    const std::set<std::string> before = PlantedFileNames(clean.path());
    ASSERT_EQ(RunVesk(clean, spec, {data}, DefaultSettings()).code, 0);
    // The data file is in the earlier listing, but RunVesk writes vesk.ini after it, so that name
    // is left out by hand. A link there would be written through by the harness itself.
    for (const std::string& name : PlantedFileNames(clean.path())) {
      if (before.count(name) == 0 && name != "vesk.ini") written.insert(name);
    }
  }
  // Guards against an empty or short list, with which the checks below would prove nothing.
  ASSERT_GE(written.size(), 5u);
  ASSERT_TRUE(written.count("Velantis.log") == 1 && written.count("vesk.wbl") == 1);

  velantis::testing::TempFolder outside;
  WorkFolder folder;
  const fs::path data = folder.Write("a.txt", s);
  int planted = 0;
  for (const std::string& name : written) {
    for (const std::string& link : {name, name + ".tmp"}) {
      // The running number keeps the target names distinct and ends up as the number of files
      // expected outside.
      const fs::path bait = outside.WriteFile("bait-" + std::to_string(planted++) + "-" + link, "bait");
      fs::create_symlink(bait, folder.path() / link);
    }
  }
  RunVesk(folder, spec, {data}, DefaultSettings());
  for (const fs::directory_entry& e : fs::directory_iterator(outside.path())) {
    EXPECT_EQ(velantis::testing::TempFolder::ReadFile(e.path()), "bait") << e.path();
  }
  // An unchanged count shows that no target was removed and no file was added beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), planted);
}

}  // namespace
}  // namespace velantis::engine::testing
