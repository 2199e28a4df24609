/*
 * Checks the text tables by line index and fixed column, and then which graph files a given run
 * leaves in its folder. The table tests call the line builders directly, so they need no folder;
 * the file tests go through WriteGraphPictureFiles, where the conditions for writing apply. Both
 * kinds start from a GraphsbRun whose few records are chosen so that counts and means can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphsb_run_fixture.h"
#include "support/fixed_columns.h"
#include "support/temp_folder.h"
#include "writers/graphsb_graph_files.h"
#include "writers/incl_angle_vs_dir_writer.h"
#include "writers/sigma_dir_writer.h"
#include "writers/vert_prof_writer.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::GraphsbRun;
using velantis::testing::FixedCount;
using velantis::testing::FixedField;
using velantis::testing::FreeFormatNumbers;
using velantis::testing::TempFolder;

// First line of the six of instrument k and speed bin i (0-based line index).
size_t GroupLine(int k, int i) { return 7 + static_cast<size_t>(((k - 1) * 26 + (i - 1)) * 6); }

// Four records in speed bin 9 (8 to 9 m/s) blowing from the east (sector 3 of 8), one calm
// record (bin 1) and one without a direction.
GraphsbRun InclinationRun() {
  GraphsbRun run(8, 6);
  run.Declare(kSpeed, 1);
  run.Declare(kDirection, 1);
  run.Declare(kInclination, 2);
  const float speed[] = {8.2f, 8.5f, 8.9f, 8.1f, 0.3f, 8.4f};
  const float direction[] = {90, 88, 92, 95, 90, kMissing};
  // The calm record and the one without a direction carry 9. If either slipped into bin 9 of
  // sector 3, the count would be 5 and the mean 4.2 instead of 4 and 3.
  const float first[] = {2, 4, 2, 4, 9, 9};
  const float second[] = {-1, -3, kMissing, -2, 9, 9};
  for (size_t r = 0; r < 6; ++r) {
    run.Set(kSpeed, 1, r, speed[r]);
    run.Set(kDirection, 1, r, direction[r]);
    run.Set(kInclination, 1, r, first[r]);
    run.Set(kInclination, 2, r, second[r]);
  }
  return run;
}

TEST(GraphsbTextFiles, InclinationTableHoldsCountMeanAndSpreadPerSensorBinAndSector) {
  GraphsbRun run = InclinationRun();
  const auto lines = InclAngleVsDirLines(run.Build());
  // Seven lines of heading, then six for each of the 26 speed bins of each of the two sensors.
  ASSERT_EQ(lines.size(), 7u + 2 * 26 * 6);

  const auto header = FreeFormatNumbers(lines[0]);
  ASSERT_EQ(header.size(), 5u);
  EXPECT_EQ(header[3], 26);
  EXPECT_EQ(header[4], 1);
  // Each sector has a column eight characters wide, so sector 3 is found in columns 17 to 24
  // throughout the table.
  for (int s = 1; s <= 8; ++s) EXPECT_EQ(FixedField(lines[4], 8 * s - 7, 8 * s), 45.0 * (s - 1));

  const size_t g1 = GroupLine(1, 9);
  EXPECT_EQ(FixedField(lines[g1], 17, 24), 8.0);
  EXPECT_EQ(FixedField(lines[g1], 25, 32), 9.0);
  EXPECT_EQ(FixedCount(lines[g1 + 1], 17, 24), 4);           // sector 3
  EXPECT_NEAR(FixedField(lines[g1 + 2], 17, 24), 3.0, 1e-6);  // mean of 2, 4, 2, 4
  EXPECT_NEAR(FixedField(lines[g1 + 3], 17, 24), 1.0, 1e-6);  // population SD
  EXPECT_EQ(FixedCount(lines[g1 + 1], 1, 8), 0);              // sector 1 empty

  // The groups of sensor 2 follow all 26 of sensor 1, so this one starts at 7 + 34 * 6 = 211.
  const size_t g2 = GroupLine(2, 9);
  EXPECT_EQ(FixedCount(lines[g2 + 1], 17, 24), 3);  // the missing value is left out
  EXPECT_NEAR(FixedField(lines[g2 + 2], 17, 24), -2.0, 1e-6);
  // The calm record lies in bin 1.
  EXPECT_EQ(FixedCount(lines[GroupLine(1, 1) + 1], 17, 24), 1);
  EXPECT_EQ(FixedField(lines[GroupLine(2, 26)], 25, 32), 99.0);
}

TEST(GraphsbTextFiles, SigmaDirHasTheSameLayoutForControlSignalA) {
  GraphsbRun run(4, 2);
  run.Declare(kSpeed, 1);
  run.Declare(kDirection, 1);
  run.Declare(kControlA, 1);
  run.Set(kSpeed, 1, 0, 5.5f);
  run.Set(kSpeed, 1, 1, 5.6f);
  run.Set(kDirection, 1, 0, 180);
  run.Set(kDirection, 1, 1, 181);
  run.Set(kControlA, 1, 0, 10);
  run.Set(kControlA, 1, 1, 14);
  // Setting 323 is still 0 here and the lines are built all the same; it matters to
  // WriteGraphPictureFiles, which decides whether the file is written.
  const auto lines = SigmaDirLines(run.Build());
  ASSERT_EQ(lines.size(), 7u + 26 * 6);
  const size_t g = GroupLine(1, 6);
  EXPECT_EQ(FixedField(lines[g], 17, 24), 5.0);
  EXPECT_EQ(FixedCount(lines[g + 1], 17, 24), 2);  // sector 3 of 4 is south
  EXPECT_NEAR(FixedField(lines[g + 2], 17, 24), 12.0, 1e-6);
}

// Two anemometers at 10 and 40 m and two vanes; sector 1 (north), bin 7 (6 to 7 m/s).
GraphsbRun ProfileRun() {
  GraphsbRun run(4, 3);
  run.config.heights = {10.0f, 40.0f};
  run.Declare(kSpeed, 2);
  run.Declare(kDirection, 2);
  const float u1[] = {6.2f, 6.8f, 6.5f};
  const float u2[] = {7.0f, 8.0f, kMissing};
  // The directions lie on both sides of north, so they all belong to sector 1 but cannot be
  // averaged as plain numbers.
  const float d1[] = {350, 10, 0};
  const float d2[] = {20, 40, 30};
  for (size_t r = 0; r < 3; ++r) {
    run.Set(kSpeed, 1, r, u1[r]);
    run.Set(kSpeed, 2, r, u2[r]);
    run.Set(kDirection, 1, r, d1[r]);
    run.Set(kDirection, 2, r, d2[r]);
  }
  return run;
}

TEST(GraphsbTextFiles, VerticalProfileBlocksAreWhereTheReaderSkipsTo) {
  GraphsbRun run = ProfileRun();
  const auto lines = VertProfLines(run.Build());
  const int L = 2, S = 4, B = 26;
  EXPECT_EQ(FixedCount(lines[2], 1, 8), L);
  EXPECT_EQ(FixedCount(lines[2], 9, 16), S);
  EXPECT_EQ(FixedCount(lines[2], 17, 24), B);
  EXPECT_EQ(FixedField(lines[2], 25, 32), 1.0);

  size_t at = 3 + 2 * L + 9;  // the speed block of sector 1
  EXPECT_NEAR(FixedField(lines[at], 20, 31), 1.0, 1e-6);  // every binned record is northerly
  const int bin = 7;
  // The first eight columns hold the height, so bin 7 is in columns 57 to 64. The count is the
  // real check that record 3 is dropped: its 6.5 m/s would leave the mean at 10 m unchanged.
  EXPECT_EQ(FixedCount(lines[at + 1], 8 * bin + 1, 8 * bin + 8), 2);  // record 3 lacks the 40 m speed
  EXPECT_EQ(FixedField(lines[at + 2], 1, 8), 10.0);
  EXPECT_NEAR(FixedField(lines[at + 2], 8 * bin + 1, 8 * bin + 8), 6.5, 1e-6);
  EXPECT_EQ(FixedField(lines[at + 3], 1, 8), 40.0);
  EXPECT_NEAR(FixedField(lines[at + 3], 8 * bin + 1, 8 * bin + 8), 7.5, 1e-6);
  EXPECT_NEAR(FixedField(lines[at + (L + 2)], 20, 31), 0.0, 1e-6);  // sector 2 has no data

  at = 3 + 2 * L + 9 + S * (L + 2) + 2 * L + 9;  // the direction block of sector 1
  // Record 3 counts here, because both vanes have a value and the speed lacking at 40 m does not
  // matter to the directions.
  EXPECT_EQ(FixedCount(lines[at + 1], 8 * bin + 1, 8 * bin + 8), 3);
  // Vector means: 350, 10 and 0 average to north; 20, 40 and 30 to 30.
  const double north = FixedField(lines[at + 2], 8 * bin + 1, 8 * bin + 8);
  // A mean at north may come out just above 0 or just below 360, so the shorter way round is
  // compared. A plain average of 350, 10 and 0 would be 120.
  EXPECT_NEAR(std::min(north, 360.0 - north), 0.0, 1e-2);
  EXPECT_NEAR(FixedField(lines[at + 3], 8 * bin + 1, 8 * bin + 8), 30.0, 1e-2);
  EXPECT_EQ(lines.size(), at + S * (L + 2));
}

// One row of the table below: a file name, the run set up for it and whether the file must exist
// afterwards.
struct FileCase {
  const char* name;
  int quantity;       // quantity that the file needs besides speed and direction (0 none)
  float slot323;      // control A carries the direction SDV
  float slot324;      // control B carries the minimum speed
  int anemometers;
  bool written;
};

TEST(GraphsbTextFiles, EachFileIsWrittenExactlyWhenItsConditionHolds) {
  const FileCase cases[] = {
      {"InclAngleVsDir.txt", kInclination, 0, 0, 1, true},
      {"InclAngPolar.bin", kInclination, 0, 0, 1, true},
      {"InclAngleVsDir.txt", 0, 0, 0, 1, false},
      {"SigmaDir.txt", kControlA, 1, 0, 1, true},
      {"SigmaDir.txt", kControlA, 0, 0, 1, false},
      {"dirsdv_vs_dir.bin", kControlA, 1, 0, 1, true},
      {"dirsdv_vs_dir.bin", 0, 1, 0, 1, false},
      {"WS_polar.bin", 0, 0, 0, 2, true},
      {"WS_polar.bin", 0, 0, 0, 1, false},
      {"VertProf.txt", 0, 0, 0, 2, true},
      {"VertProf.txt", 0, 0, 0, 1, false},
      {"usdv_vs_u.bin", kSpeedSdv, 0, 0, 1, true},
      {"usdv_vs_u.bin", 0, 0, 0, 1, false},
      {"Uave_vs_DirAve.bin", 0, 0, 0, 1, true},
      {"windspeeds.bin", kGust, 0, 1, 1, false},  // control B not declared
      {"windspeeds.bin", kGust, 0, 0, 1, false},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " quantity " + std::to_string(c.quantity));
    TempFolder folder;
    // The old file gives both outcomes a meaning: where the condition fails it must have been
    // removed, and where it holds its text must have been replaced.
    folder.WriteFile(c.name, "stale file of an earlier run");
    GraphsbRun run(8, 2);
    run.config.heights = {10.0f, 40.0f};
    run.Declare(kSpeed, c.anemometers);
    run.Declare(kDirection, 1);
    // Gust and speed SDV get one instrument per anemometer; the other quantities get a single one.
    if (c.quantity != 0) run.Declare(c.quantity, c.quantity == kGust || c.quantity == kSpeedSdv ? c.anemometers : 1);
    run.settings[323] = c.slot323;
    run.settings[324] = c.slot324;
    WriteGraphPictureFiles(run.Build(), folder.path());
    const bool exists = std::filesystem::exists(folder / c.name);
    EXPECT_EQ(exists, c.written);
    if (exists) {
      EXPECT_NE(TempFolder::ReadFile(folder / c.name), "stale file of an earlier run");
    }
  }
}

// A row of the table above can declare just one extra quantity, and this file needs two, so the
// case in which it is written stands alone. Setting 324 must also mark control B as the minimum
// speed.
TEST(GraphsbTextFiles, MinMaxFileNeedsGustAndMinimumSpeed) {
  TempFolder folder;
  GraphsbRun run(8, 2);
  run.Declare(kSpeed, 1);
  run.Declare(kDirection, 1);
  run.Declare(kGust, 1);
  run.Declare(kControlB, 1);
  run.settings[324] = 1;
  WriteGraphPictureFiles(run.Build(), folder.path());
  EXPECT_TRUE(std::filesystem::exists(folder / "windspeeds.bin"));
}

}  // namespace
}  // namespace velantis::engine::writers
