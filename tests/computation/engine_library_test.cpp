#include "test_paths.h"
#include "computation/engine_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace velantis {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

fs::path FakeFolder(const char* name) { return fs::path(VELANTIS_FAKE_ENGINE_ROOT) / name; }

std::string OpenError(const fs::path& folder) {
  try {
    EngineLibrary::OpenInFolder(folder)->Require("vesk");
  } catch (const EngineLibraryError& e) {
    return e.what();
  }
  return "";
}

TEST(EngineLibrary, BindsEveryFunctionOfTheFakeByName) {
  auto library = EngineLibrary::OpenInFolder(FakeFolder("fake-engine"));
  const EngineFunctions& f = library->functions();
  ASSERT_NE(f.vesk, nullptr);
  ASSERT_NE(f.belvanne, nullptr);
  ASSERT_NE(f.dir_binning, nullptr);
  ASSERT_NE(f.rtwo, nullptr);
  ASSERT_NE(f.loc_minmax, nullptr);
  ASSERT_NE(f.set_working_folder, nullptr);
  // 3720 days after 2000-01-01 is 2010-03-09.
  int32_t packed = 3720 * 86400 + 14 * 3600 + 7 * 60 + 9;
  int16_t y, mo, d, h, mi, s;
  f.timeunpack(&packed, &y, &mo, &d, &h, &mi, &s);
  EXPECT_EQ(y, 2010);
  EXPECT_EQ(mo, 3);
  EXPECT_EQ(d, 9);
  EXPECT_EQ(h, 14);
  EXPECT_EQ(mi, 7);
  EXPECT_EQ(s, 9);
}

TEST(EngineLibrary, LoadsTheRealEngineOfTheBuild) {
  auto library = EngineLibrary::Open(VELANTIS_ENGINE_LIBRARY);
  library->Require("vesk");
  library->Require("timeunpack");
  library->Require("velantis2_set_working_folder");
  int32_t packed = 0;
  int16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  library->functions().timeunpack(&packed, &y, &mo, &d, &h, &mi, &s);
  EXPECT_EQ(y, 2000);
  EXPECT_EQ(mo, 1);
  EXPECT_EQ(d, 1);
}

TEST(EngineLibrary, RefusesAMissingOrWrongLibraryWithAClearMessage) {
  struct Case {
    fs::path folder;
    std::vector<std::string> message_parts;
  };
  const std::vector<Case> cases = {
      {FakeFolder("no-such-folder"), {"was not found", "libvelantis2.so", "Re-install"}},
      {FakeFolder("fake-engine-not-a-library"), {"could not be loaded", "Re-install"}},
      {FakeFolder("fake-engine-wrong-version"), {"interface version 99", "needs version 1"}},
      {FakeFolder("fake-engine-without-vesk"), {"does not provide the function 'vesk'"}},
  };
  for (const Case& c : cases) {
    const std::string message = OpenError(c.folder);
    for (const std::string& part : c.message_parts) {
      EXPECT_THAT(message, HasSubstr(part)) << c.folder;
    }
  }
}

}  // namespace
}  // namespace velantis
