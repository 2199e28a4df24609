/*
 * Checks a store that keeps registry-style keys and values in a JSON file. Read and Write work on
 * the program's own key, while the Reg calls take a root and a key path; both reach the same file.
 * What is written may come back as another type, since a read gives a 32-bit integer, a text or
 * nothing. The tests also cover how the file is replaced, how damage is reported and where the
 * file lies by default.
 */
#include "host/files/settings_store.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace velantis {
namespace {

using testing::TempFolder;

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Declared before the store because the store's path is built from it; members are initialised
  // in this order.
  TempFolder folder;
  SettingsStore store{folder / "config" / "settings.json"};
};

// A missing key is no error that throws: the read gives the empty value and last_result() tells
// why. Creating the key makes its parent "Software" exist too, but only under the same root.
TEST_F(SettingsStoreTest, MissingKeyAndValuesReadAsEmpty) {
  EXPECT_FALSE(store.RegKeyExists(kSettingsRoot, kSettingsKey));
  EXPECT_TRUE(IsEmpty(store.Read("GreekLanguage")));
  EXPECT_EQ(store.last_result(), kRegFileNotFound);
  store.RegCreateKey(kSettingsRoot, kSettingsKey);
  EXPECT_TRUE(store.RegKeyExists(kSettingsRoot, kSettingsKey));
  EXPECT_TRUE(store.RegKeyExists(kSettingsRoot, "Software"));
  EXPECT_FALSE(store.RegKeyExists(RegRoot::LocalMachine, kSettingsKey));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(store.Read("GreekLanguage")));
}

// No RegCreateKey comes first. The read spells key and value name in other letter case and must
// still find them.
TEST_F(SettingsStoreTest, WritingCreatesTheKey) {
  store.RegWriteValue(kSettingsRoot, "Software\\Other", "X", std::string("abc"));
  EXPECT_TRUE(store.RegKeyExists(kSettingsRoot, "Software\\Other"));
  EXPECT_EQ(store.RegReadValue(kSettingsRoot, "software\\other", "x"), RegValue(std::string("abc")));
}

struct TypingCase {
  RegData written;
  RegValue read;
};

TEST_F(SettingsStoreTest, TypingRules) {
  const TypingCase cases[] = {
      {true, int32_t{-1}},
      {false, int32_t{0}},
      {int32_t{7}, int32_t{7}},
      {2.5, int32_t{2}},
      {3.5, int32_t{4}},
      {-0.5, int32_t{0}},
      {std::string(" 12 "), int32_t{12}},
      {std::string("0.5"), int32_t{0}},
      {std::string("2.5"), int32_t{2}},
      {std::string("1e2"), int32_t{100}},
      {std::string(" a;b "), std::string("a;b")},
      {std::string(";0.5;1"), std::string(";0.5;1")},
      {std::string("0710best"), std::string("0710best")},
      {std::string(""), std::string("")},
      {5e12, std::string("5000000000000")},  // outside 32 bits: kept as text, never cut
  };
  // Every row reuses the name "V", so a write must also replace a value of another type.
  for (const TypingCase& c : cases) {
    store.Write("V", c.written);
    EXPECT_EQ(store.Read("V"), c.read) << "written index " << c.written.index();
  }
}

// IsSwitchOn accepts 1 alone, as number or text, while ReadsAsTrue accepts the other nonzero
// numbers too. A written true reads back as -1, so it is true but not a switched-on switch.
TEST_F(SettingsStoreTest, SwitchesAndBooleans) {
  struct Case {
    RegValue value;
    bool on;
    bool true_;
  };
  const Case cases[] = {
      {int32_t{1}, true, true},          {std::string("1"), true, true},
      {int32_t{-1}, false, true},        {int32_t{0}, false, false},
      {std::string("0"), false, false},  {std::string(""), false, false},
      {std::monostate{}, false, false},  {std::string("yes"), false, false},
      {std::string(" 1 "), true, true},  {int32_t{2}, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSwitchOn(c.value), c.on) << RegValueText(c.value);
    EXPECT_EQ(ReadsAsTrue(c.value), c.true_) << RegValueText(c.value);
  }
}

TEST_F(SettingsStoreTest, ValuesOfOtherTypesAndTextsWithNulReadAsTheRegistryWould) {
  const auto file = folder.WriteFile(
      "other.json",
      R"({"keys":{"HKEY_CURRENT_USER\\Software\\Velantis":{)"
      R"("Binary":[1,2,3],"Expand":{"type":"expand"},"Real":1.5,"Nul":"ab\u0000cd","Big":4294967295}}})");
  SettingsStore other(file);
  EXPECT_EQ(other.Read("Binary"), RegValue());
  EXPECT_EQ(other.Read("Expand"), RegValue());
  EXPECT_EQ(other.Read("Real"), RegValue());
  // The text ends at the NUL, as a C string would.
  EXPECT_EQ(other.Read("Nul"), RegValue(std::string("ab")));
  // 4294967295 is 0xFFFFFFFF, whose 32 bits read as a signed number are -1.
  EXPECT_EQ(other.Read("Big"), RegValue(int32_t{-1}));
}

TEST_F(SettingsStoreTest, SurvivesANewStoreOnTheSameFileAndKeepsOtherValues) {
  store.Write("GreekLanguage", true);
  store.Write("ControlParameters", std::string(";1;2"));
  // The first store is still alive here, so its writes must already be in the file.
  SettingsStore again(store.file());
  EXPECT_EQ(again.Read("GreekLanguage"), RegValue(int32_t{-1}));
  EXPECT_EQ(again.Read("ControlParameters"), RegValue(std::string(";1;2")));
  // No temporary file is left next to the settings.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(store.file().parent_path())) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "settings.json");
  }
  EXPECT_EQ(files, 1);
}

TEST_F(SettingsStoreTest, CorruptFileIsReportedAndNeverOverwritten) {
  const std::string damaged = "{\"keys\": {\"HKEY_CURRENT_USER\\\\Software\\\\Velantis\": {";
  // This is the path the fixture's store was built with, so the store meets the damage only when
  // it is used.
  const auto file = folder.WriteFile("config/settings.json", damaged);
  try {
    // Write must fail as Read does: going on without the old content would lose whatever could
    // still be rescued from the file.
    store.Write("GreekLanguage", false);
    FAIL() << "a damaged file must be reported";
  } catch (const SettingsFileError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
  }
  EXPECT_THROW(store.Read("GreekLanguage"), SettingsFileError);
  EXPECT_THROW(store.RegKeyExists(kSettingsRoot, kSettingsKey), SettingsFileError);
  EXPECT_EQ(TempFolder::ReadFile(file), damaged);

  // Valid JSON, but an array at the top instead of an object counts as damage as well.
  folder.WriteFile("config/settings.json", "[1,2]");
  EXPECT_THROW(store.Read("X"), SettingsFileError);

  // A number beyond every number type (found by fuzzing) is damage too, not a crash.
  const std::string overflow = "{\"keys\": 6666666666666666666666666e6666666}";
  folder.WriteFile("config/settings.json", overflow);
  EXPECT_THROW(store.Read("X"), SettingsFileError);
  EXPECT_THROW(store.Write("X", std::string("y")), SettingsFileError);
  EXPECT_EQ(TempFolder::ReadFile(file), overflow);
}

// VELANTIS_CONFIG_DIR names the folder itself and is tried first; XDG_CONFIG_HOME gets a velantis
// folder below it.
TEST(SettingsStoreLocation, EnvironmentChoosesTheFile) {
  const char* old_dir = std::getenv("VELANTIS_CONFIG_DIR");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string saved = old_dir ? old_dir : "";
  setenv("VELANTIS_CONFIG_DIR", "/some/where", 1);
  EXPECT_EQ(SettingsStore::DefaultFile(), std::filesystem::path("/some/where/settings.json"));
  unsetenv("VELANTIS_CONFIG_DIR");
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  EXPECT_EQ(SettingsStore::DefaultFile(), std::filesystem::path("/xdg/velantis/settings.json"));
  if (old_dir) setenv("VELANTIS_CONFIG_DIR", saved.c_str(), 1);
}

// With ',' as the decimal sign "2,5" is the number 2.5 and rounds to the even 2, while "2.5" is no
// number and stays text.
TEST(SettingsStoreDecimal, CommaLocaleReadsCommaTextsAsNumbers) {
  TempFolder folder;
  SettingsStore comma(folder / "s.json", ',');
  comma.Write("A", std::string("2,5"));
  comma.Write("B", std::string("2.5"));
  EXPECT_EQ(comma.Read("A"), RegValue(int32_t{2}));
  EXPECT_EQ(comma.Read("B"), RegValue(std::string("2.5")));
}

}  // namespace
}  // namespace velantis
