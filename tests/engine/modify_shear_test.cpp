/*
 * Runs the engine on a synthetic mast whose shear exponent is known, and checks that wind shear
 * tables are written to and read from the file named in ModifyShear.txt. ShearMast stages the
 * data, and its Run passes the mode in settings[331]: 1 writes the measured exponents, 2 uses
 * those of the file, and 0 serves as the plain run to compare with. The last two tests call the
 * table's parser, lookup and writer directly, without a run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "modify_shear.h"
#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

constexpr double kAlpha = 0.2;

// Two anemometers (10 m reference, 40 m) with a shear exponent of 0.2; hub height 80 m.
struct ShearMast {
  WorkFolder folder;
  MastSpec spec;
  std::filesystem::path file;
  ShearMast() {
    spec.columns[1] = {{3}, {4}};
    spec.columns[2] = {{5}};
    spec.heights = {10, 40};
    std::string s;
    for (int i = 0; i < 600; ++i) {
      // The reference speed swings between 4 and 10 m/s, so the records spread over several speed
      // bins; the 40 m speed is 4^0.2 times it, since 40 / 10 = 4.
      const double u10 = 4 + 6 * (0.5 + 0.5 * std::sin(i * 0.05));
      s += StepStamp(i) + " " + std::to_string(u10) + " " + std::to_string(u10 * std::pow(4.0, kAlpha)) + " " +
           std::to_string(200 + 30 * std::sin(i * 0.01)) + "\n";
    }
    file = folder.Write("mast.txt", s);
  }
  VeskResult Run(float mode, const std::string& modifyShear) {
    // An empty string leaves the file out altogether, which is a different case from a record that
    // holds an empty name.
    if (!modifyShear.empty()) folder.Write("ModifyShear.txt", modifyShear);
    auto settings = DefaultSettings();
    settings[331] = mode;
    return RunVesk(folder, spec, {file}, settings);
  }
};

TEST(ModifyShear, CreateWritesTheMeasuredExponentsIntoTheNamedFile) {
  ShearMast mast;
  // The number before the name is its length: 9 for Shear.txt, 12 for Imported.txt below.
  const VeskResult r = mast.Run(1, "9,\"Shear.txt\"\r\n");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.settings[331], 1);  // an input: left as it came
  WindShearTable table;
  ASSERT_EQ(ParseWindShearFile(mast.folder.Read("Shear.txt"), table), "");
  EXPECT_EQ(table.sectorCount, 12);
  EXPECT_EQ(table.all.count, 600);
  EXPECT_NEAR(table.all.alpha, kAlpha, 1e-4);
  int64_t cells = 0;
  // The counts must add up to the 600 records, so none is dropped or put in two cells; exponents
  // are compared only where a cell has records.
  for (const auto& c : table.cells) {
    cells += c.count;
    if (c.count > 0) {
      EXPECT_NEAR(c.alpha, kAlpha, 1e-4);
    }
  }
  EXPECT_EQ(cells, 600);
  // The hub is at 8 times the reference height, so its mean speed is 8^0.2, about 1.516, times the
  // reference mean.
  EXPECT_NEAR(r.settings[141], r.settings[25] * std::pow(8.0, kAlpha), 1e-3 * r.settings[141]);
}

std::set<std::string> ModifiedShearFileNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  // The input record is present in some runs and not in others, so it must not count as a
  // difference between folders.
  names.erase("ModifyShear.txt");
  return names;
}

TEST(ModifyShear, AnEmptyNameOrAMissingRecordWritesNothingAndSaysSo) {
  ShearMast plain;
  ASSERT_EQ(plain.Run(0, "").code, 0);
  struct Case {
    const char* record;
    const char* logText;
  } cases[] = {{"0,\"\"\r\n", "names no file"}, {"", "ModifyShear.txt is missing"}};
  for (const Case& c : cases) {
    ShearMast mast;
    const VeskResult r = mast.Run(1, c.record);
    ASSERT_EQ(r.code, 0) << c.record;
    EXPECT_NE(mast.folder.Read("Velantis.log").find(c.logText), std::string::npos) << c.record;
    EXPECT_EQ(ModifiedShearFileNames(mast.folder.path()), ModifiedShearFileNames(plain.folder.path())) << c.record;
  }
}

// A table that does not fit the run or cannot be parsed is logged and the run still succeeds, with
// the measured 0.2 in place of the file's 0.3. The hub factor tells the two apart: 8^0.3 is about
// 1.866, 8^0.2 about 1.516.
TEST(ModifyShear, ReadUsesTheFilesExponentsForTheHubSpeed) {
  struct Case {
    const char* shearFile;
    double hubAlpha;
    const char* logText;
  } cases[] = {
      {"Velantis wind shear,1\r\nsectors,12,bins,26\r\nall,0.3,100\r\nsector,bin,alpha,records\r\n", 0.3, "are used"},
      {"Velantis wind shear,1\r\nsectors,16,bins,26\r\nall,0.3,100\r\nsector,bin,alpha,records\r\n", kAlpha,
       "has 16 sectors, the run 12"},
      {"Velantis wind shear,1\r\nsectors,12,bins,26\r\nall,abc,100\r\nsector,bin,alpha,records\r\n", kAlpha, "line 3"},
  };
  for (const Case& c : cases) {
    ShearMast mast;
    mast.folder.Write("Imported.txt", c.shearFile);
    const VeskResult r = mast.Run(2, "12,\"Imported.txt\"\r\n");
    ASSERT_EQ(r.code, 0) << c.logText;
    EXPECT_NEAR(r.settings[141], r.settings[25] * std::pow(8.0, c.hubAlpha), 1e-3 * r.settings[141]) << c.logText;
    EXPECT_NE(mast.folder.Read("Velantis.log").find(c.logText), std::string::npos) << c.logText;
  }
}

TEST(ModifyShear, ACellOfTheFileTakesPrecedenceOverItsMeanOfAll) {
  WindShearTable table;
  ASSERT_EQ(ParseWindShearFile("Velantis wind shear,1\nsectors,4,bins,26\nall,0.25,10\nsector,bin,alpha,records\n"
                               "2,7,0.1,4\n0,3,0.4,2\n",
                               table),
            "");
  EXPECT_DOUBLE_EQ(table.ExponentFor(2, 7, 0.14), 0.1);
  EXPECT_DOUBLE_EQ(table.ExponentFor(0, 3, 0.14), 0.4);
  EXPECT_DOUBLE_EQ(table.ExponentFor(2, 8, 0.14), 0.25);
  // With no records behind the overall mean, the lookup falls through to the caller's default,
  // 0.14.
  table.all.count = 0;
  EXPECT_DOUBLE_EQ(table.ExponentFor(2, 8, 0.14), 0.14);
  // What the writer gives, the reader reads back.
  WindShearTable again;
  std::string text;
  for (const auto& line : WindShearFileLines(table)) text += line + "\r\n";
  ASSERT_EQ(ParseWindShearFile(text, again), "");
  EXPECT_DOUBLE_EQ(again.Cell(2, 7).alpha, 0.1);
  EXPECT_EQ(again.Cell(0, 3).count, 2);
}

TEST(ModifyShear, MalformedFilesNameTheirLine) {
  const std::string heads = "Velantis wind shear,1\nsectors,4,bins,26\nall,0.25,10\nsector,bin,alpha,records\n";
  struct Case {
    std::string text;
    const char* fault;
  } cases[] = {
      {"Other file,1\nsectors,4,bins,26\nall,0.25,10\nx\n", "line 1"},
      {"Velantis wind shear,1\nsectors,0,bins,26\nall,0.25,10\nx\n", "line 2"},
      {"Velantis wind shear,1\nsectors,4,bins,20\nall,0.25,10\nx\n", "line 2"},
      {heads + "1,27,0.2,3\n", "line 5"},
      {heads + "1,2,0.2\n", "line 5"},
      {"Velantis wind shear,1\n", "heading"},
  };
  for (const Case& c : cases) {
    WindShearTable table;
    EXPECT_NE(ParseWindShearFile(c.text, table).find(c.fault), std::string::npos) << c.text;
  }
}

}  // namespace
}  // namespace velantis::engine::testing
