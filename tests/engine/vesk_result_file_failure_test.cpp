#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

// A result file that cannot be written (a folder of its name is in the way) ends the run with
// code 19; slot 2 does not point at a data file and the log names the result file.
TEST(VeskResultFiles, AFileThatCannotBeWrittenGivesCode19AndTheLogNamesIt) {
  MastSpec spec;
  spec.columns[1] = {{3}};
  spec.columns[2] = {{4}};
  std::string s;
  for (int i = 0; i < 200; ++i) s += StepStamp(i) + " " + std::to_string(5 + i % 7) + " " + std::to_string(10 * (i % 30)) + "\n";
  for (const char* name : {"vesk.wbl", "vesk.bar", "12dd.txt"}) {
    WorkFolder folder;
    std::filesystem::create_directories(folder.path() / name / "inside");
    const VeskResult r = RunVesk(folder, spec, {folder.Write("a.txt", s)}, DefaultSettings());
    EXPECT_EQ(r.code, 19) << name;
    EXPECT_EQ(r.settings[2], 0) << name;
    const std::string log = folder.Read("Velantis.log");
    EXPECT_NE(log.find(std::string("A result file could not be written: ")), std::string::npos) << name;
    EXPECT_NE(log.find((folder.path() / name).string()), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace velantis::engine::testing
