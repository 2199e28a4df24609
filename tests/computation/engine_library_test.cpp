/*
 * Opens the engine library from several folders and checks that its functions are bound by name,
 * or that a faulty file is turned into a readable error. The folders hold fakes prepared for one
 * fault each, the engine of the build, or copies of it cut short. OpenError carries most of the
 * checks: it gives the message of the failure, or an empty text when the library opens and has its
 * main function.
 */
#include "test_paths.h"
#include "computation/engine_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

fs::path FakeFolder(const char* name) { return fs::path(VELANTIS_FAKE_ENGINE_ROOT) / name; }

std::string OpenError(const fs::path& folder) {
  try {
    // Opening and Require are tried together, because a library can load well and still lack a
    // function. Exceptions of other types pass through and fail the test.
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
  // The function takes pointers throughout, the packed input included. That input counts seconds
  // from the start of 2000 and fits an int32_t here, at about 321 million.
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
  // Zero seconds must give the first day of 2000, which shows that the real engine counts from the
  // same day as the fake.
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
      {FakeFolder("fake-engine-not-a-library"), {"is not a program library", "Re-install"}},
      {FakeFolder("fake-engine-wrong-version"), {"interface version 99", "needs version 1"}},
      {FakeFolder("fake-engine-without-vesk"), {"does not provide the function 'vesk'"}},
      // Crashes of the library itself, met where they cannot take the program down.
      {FakeFolder("fake-engine-crashing-version"),
       {"fake-engine-crashing-version/libvelantis2.so failed when it was loaded and asked for its version",
        "signal 11", "Re-install"}},
      {FakeFolder("fake-engine-crashing-load"),
       {"fake-engine-crashing-load/libvelantis2.so failed when it was loaded and asked for its version",
        "signal 6", "Re-install"}},
  };
  // On Linux signal 11 is a segmentation fault and signal 6 an abort. That the loop gets a message
  // for these two folders at all shows that the crash did not reach this process.
  for (const Case& c : cases) {
    const std::string message = OpenError(c.folder);
    for (const std::string& part : c.message_parts) {
      EXPECT_THAT(message, HasSubstr(part)) << c.folder;
    }
  }
}

// The engine of the build cut short at `length` bytes, in a folder of its own.
fs::path CutEngine(const testing::TempFolder& folder, const std::string& name, std::uintmax_t length) {
  fs::create_directories(folder / name);
  const fs::path file = folder / name / kEngineLibraryFileName;
  // copy_file throws when the target exists, so each name can be used once per temporary folder.
  fs::copy_file(VELANTIS_ENGINE_LIBRARY, file);
  // resize_file would pad a file with zeros if the length were larger than its size; the minimum
  // keeps this a cut.
  fs::resize_file(file, std::min<std::uintmax_t>(fs::file_size(file), length));
  return file.parent_path();
}

TEST(EngineLibrary, ADamagedLibraryIsAMessageNotACrash) {
  // Where the loader's parts of the real engine end: a cut before it would fault inside the
  // loader.
  std::ifstream in(VELANTIS_ENGINE_LIBRARY, std::ios::binary);
  Elf64_Ehdr header{};
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(&header), sizeof header));
  std::uint64_t loaded_end = 0;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    // The program headers form a table that starts at e_phoff, with entry i standing i header
    // sizes further on.
    in.seekg(std::streamoff(header.e_phoff + std::uint64_t(i) * sizeof segment));
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(&segment), sizeof segment));
    // Counts p_filesz and not p_memsz, since zero-filled memory takes no room in the file. A
    // segment at offset 4096 with 512 bytes ends at 4608, and the largest such end is kept.
    if (segment.p_type == PT_LOAD) loaded_end = std::max<std::uint64_t>(loaded_end, segment.p_offset + segment.p_filesz);
  }
  const std::uintmax_t size = fs::file_size(VELANTIS_ENGINE_LIBRARY);
  // Makes sure that half of loaded_end still lies well beyond the 64-byte ELF header, so that the
  // "in-the-code" case is not just another "header-only" one.
  ASSERT_GT(loaded_end, 4096u);
  testing::TempFolder folder;
  struct Case {
    const char* name;
    std::uintmax_t length;
    const char* says;
  } cases[] = {
      {"empty", 0, "is not a program library (0 bytes"},
      {"header-only", 40, "is not a program library"},
      {"in-the-code", loaded_end / 2, "is damaged: it holds"},
      {"just-short", loaded_end - 1, "is damaged: it holds"},
      {"sections-cut", size - 8, "is damaged: it holds"},
  };
  // Forty bytes are less than an ELF header, so that file is no library at all. The three longer
  // cuts keep a valid header, and are reported as damaged even when only the last 8 bytes are
  // gone.
  for (const Case& c : cases) {
    const std::string message = OpenError(CutEngine(folder, c.name, c.length));
    EXPECT_THAT(message, HasSubstr(c.says)) << c.name;
    EXPECT_THAT(message, HasSubstr("Re-install")) << c.name;
  }
  // A sound library of another program: the version function is missing.
  const fs::path other = "/lib/x86_64-linux-gnu/libz.so.1";
  // Where this system has no such file, the check is skipped without a failure.
  if (fs::exists(other)) {
    fs::create_directories(folder / "other");
    fs::copy_file(other, folder / "other" / kEngineLibraryFileName);
    EXPECT_THAT(OpenError(folder / "other"), HasSubstr("does not provide the function 'velantis2_interface_version'"));
  }
  // The whole file passes.
  EXPECT_EQ(OpenError(CutEngine(folder, "whole", size)), "");
}

}  // namespace
}  // namespace velantis
