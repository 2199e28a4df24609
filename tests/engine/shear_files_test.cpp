#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "shear_sample_mast.h"
#include "support/fixed_columns.h"
#include "support/temp_folder.h"
#include "writers/hub_profile_writer.h"
#include "writers/power_law_writer.h"
#include "writers/sheet_files.h"
#include "writers/turb_high_writer.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::ShearMastRecord;
using velantis::engine::testing::ShearSampleMast;
using velantis::testing::FixedColumns;
using velantis::testing::FixedCount;
using velantis::testing::FixedField;
using velantis::testing::FreeFormatNumbers;
using velantis::testing::IsRightAlignedNumber;

constexpr int kShearSectors = 4;
const double kUp40 = std::pow(2.0, 0.2);  // 20 m -> 40 m with alpha 0.2
const double kUp80 = std::pow(4.0, 0.2);  // 20 m -> 80 m (hub)

// Anemometers at 20 m (the reference) and 40 m following the power law with alpha = 0.2.
// Records: sector 1 at 6 and 8 m/s; sector 3 at 4 m/s and at 7 m/s without the 40 m value;
// 9 m/s without a direction.
ShearSampleMast ProfileMast() {
  ShearSampleMast mast({20.0f, 40.0f}, kShearSectors, false);
  auto both = [&](float u, float dir) {
    mast.Add({{u, static_cast<float>(u * kUp40)}, dir, {}});
  };
  both(6, mast.SectorCentre(1));
  both(8, mast.SectorCentre(1));
  both(4, mast.SectorCentre(3));
  mast.Add({{7.0f, kMissing}, mast.SectorCentre(3), {}});
  both(9, kMissing);
  return mast;
}

size_t LevelLine(int level, int s) { return static_cast<size_t>(kShearSectors * level + (s - 1)); }
size_t ShearBinLine(int levels, int b) { return static_cast<size_t>(kShearSectors * (levels + 1) + (b - 1)); }

TEST(ShearFiles, HubProfileHasHubLevelAndBinSectionsWithKnownSpeeds) {
  ShearSampleMast mast = ProfileMast();
  const auto lines = HubProfileLines(mast.Build());
  ASSERT_EQ(lines.size(), static_cast<size_t>(kShearSectors + 2 * kShearSectors + 26));
  for (size_t k = 0; k < static_cast<size_t>(3 * kShearSectors); ++k) {
    ASSERT_EQ(lines[k].size(), 64u) << lines[k];
    for (auto [a, b] : {std::pair{9, 16}, {17, 28}, {53, 64}}) EXPECT_TRUE(IsRightAlignedNumber(FixedColumns(lines[k], a, b))) << lines[k];
  }
  // Section 1, hub height: the exponent 0.2 carries 20 m to 80 m; the record without its 40 m
  // value takes the mean exponent of the run.
  EXPECT_EQ(FixedCount(lines[0], 9, 16), 2);
  EXPECT_NEAR(FixedField(lines[0], 17, 28), 7 * kUp80, 2e-3);
  EXPECT_NEAR(FixedField(lines[0], 53, 64), 8 * kUp80, 2e-3);
  EXPECT_EQ(FixedCount(lines[1], 9, 16), 0);
  EXPECT_EQ(FixedCount(lines[2], 9, 16), 2);
  EXPECT_NEAR(FixedField(lines[2], 17, 28), 5.5 * kUp80, 2e-3);
  // Section 2: each anemometer's own speeds per sector of the vane.
  EXPECT_EQ(FixedCount(lines[LevelLine(1, 1)], 9, 16), 2);
  EXPECT_NEAR(FixedField(lines[LevelLine(1, 1)], 17, 28), 7.0, 1e-3);
  EXPECT_NEAR(FixedField(lines[LevelLine(1, 1)], 53, 64), 8.0, 1e-3);
  EXPECT_EQ(FixedCount(lines[LevelLine(1, 3)], 9, 16), 2);
  EXPECT_EQ(FixedCount(lines[LevelLine(2, 1)], 9, 16), 2);
  EXPECT_NEAR(FixedField(lines[LevelLine(2, 1)], 17, 28), 7 * kUp40, 2e-3);
  EXPECT_EQ(FixedCount(lines[LevelLine(2, 3)], 9, 16), 1);  // 7 m/s has no 40 m value
  EXPECT_NEAR(FixedField(lines[LevelLine(2, 3)], 53, 64), 4 * kUp40, 2e-3);
  // Section 3: bins of the reference speed over all directions, reference and hub means.
  EXPECT_EQ(FixedCount(lines[ShearBinLine(2, 7)], 9, 16), 1);
  EXPECT_NEAR(FixedField(lines[ShearBinLine(2, 7)], 17, 28), 6.0, 1e-3);
  EXPECT_NEAR(FixedField(lines[ShearBinLine(2, 7)], 29, 40), 6 * kUp80, 2e-3);
  EXPECT_EQ(FixedCount(lines[ShearBinLine(2, 10)], 9, 16), 1);  // the record without a direction
  EXPECT_EQ(FixedCount(lines[ShearBinLine(2, 1)], 9, 16), 0);
  int total = 0;
  for (int b = 1; b <= 26; ++b) total += FixedCount(lines[ShearBinLine(2, b)], 9, 16);
  EXPECT_EQ(total, 5);
}

TEST(ShearFiles, HubProfileWritesEveryLevelOfMaxLevelsWithZeroCountsBeyondTheAnemometers) {
  ShearSampleMast mast = ProfileMast();
  const RunData& run = mast.Build();
  mast.config.maxLevels = 3;  // a quantity with three instruments
  const auto lines = HubProfileLines(run);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kShearSectors + 3 * kShearSectors + 26));
  for (int s = 1; s <= kShearSectors; ++s) EXPECT_EQ(FixedCount(lines[LevelLine(3, s)], 9, 16), 0);
  EXPECT_EQ(FixedCount(lines[LevelLine(2, 1)], 9, 16), 2);
  EXPECT_EQ(FixedCount(lines[ShearBinLine(3, 7)], 9, 16), 1);
}

TEST(ShearFiles, PowerLawGivesTheShareOfAcceptedExponentsAbove5MetresPerSecond) {
  ShearSampleMast mast = ProfileMast();
  const auto lines = PowerLawLines(mast.Build());
  ASSERT_EQ(lines.size(), static_cast<size_t>(kShearSectors));
  struct Expected { double share, count; };
  // Sector 1: 6 and 8 m/s, both fitted. Sector 3: 7 m/s without a fit (4 m/s is not counted).
  const Expected expected[] = {{1.0, 2}, {0.0, 0}, {0.0, 1}, {0.0, 0}};
  for (int s = 1; s <= kShearSectors; ++s) {
    const std::vector<double> items = FreeFormatNumbers(lines[static_cast<size_t>(s - 1)]);
    ASSERT_EQ(items.size(), 3u) << lines[static_cast<size_t>(s - 1)];
    EXPECT_EQ(items[0], s);
    EXPECT_DOUBLE_EQ(items[1], expected[s - 1].share) << "sector " << s;
    EXPECT_EQ(items[2], expected[s - 1].count) << "sector " << s;
  }
}

TEST(ShearFiles, PowerLawRejectsExponentsWhoseFitFallsBelowTheR2Threshold) {
  // Three heights off a straight line in log-log: R2 of the fit about 0.75.
  ShearSampleMast mast({10.0f, 20.0f, 40.0f}, kShearSectors, false);
  mast.Add({{6.0f, 8.0f, 8.0f}, mast.SectorCentre(2), {}});
  mast.settings[218] = 0.9f;
  EXPECT_EQ(PowerLawLines(mast.Build())[1], "2,0,1");
  mast.settings[218] = 0.5f;
  EXPECT_EQ(PowerLawLines(mast.Build())[1], "2,1,1");
}

// Anemometers at 20 m and 40 m with SDVs; the band is 14 to 16 m/s at each height.
ShearSampleMast TurbulenceMast() {
  ShearSampleMast mast({20.0f, 40.0f}, kShearSectors, true);
  mast.Add({{15.0f, 15.5f}, mast.SectorCentre(1), {1.5f, 1.24f}});   // 10 %, 8 %
  mast.Add({{14.5f, 16.5f}, mast.SectorCentre(2), {2.9f, 3.3f}});    // 20 %, outside the band
  mast.Add({{10.0f, 15.0f}, mast.SectorCentre(1), {1.0f, 3.0f}});    // outside, 20 %
  mast.Add({{15.0f, 15.0f}, kMissing, {3.0f, kMissing}});            // 20 % without direction
  return mast;
}

TEST(ShearFiles, TurbHighHoldsTheIntensityAtEachHeightInItsOwnBand) {
  ShearSampleMast mast = TurbulenceMast();
  const auto lines = TurbHighLines(mast.Build());
  ASSERT_EQ(lines.size(), static_cast<size_t>(2 * (kShearSectors + 2)));
  auto line = [&](int anemometer, int k) { return lines[static_cast<size_t>((anemometer - 1) * (kShearSectors + 2) + k)]; };
  for (int i = 1; i <= 2; ++i)
    for (int k = 1; k <= kShearSectors + 1; ++k) {
      ASSERT_EQ(line(i, k).size(), 44u);
      for (auto [a, b] : {std::pair{4, 12}, {13, 20}, {37, 44}}) EXPECT_TRUE(IsRightAlignedNumber(FixedColumns(line(i, k), a, b)));
    }
  // 20 m: all directions 10, 20, 20 %; sector 1 10 %; sector 2 20 %.
  EXPECT_EQ(FixedCount(line(1, 1), 4, 12), 3);
  EXPECT_NEAR(FixedField(line(1, 1), 13, 20), 50.0 / 3, 0.01);
  EXPECT_NEAR(FixedField(line(1, 1), 37, 44), 20.0, 0.01);
  EXPECT_EQ(FixedCount(line(1, 2), 4, 12), 1);
  EXPECT_NEAR(FixedField(line(1, 2), 13, 20), 10.0, 0.01);
  EXPECT_EQ(FixedCount(line(1, 3), 4, 12), 1);
  EXPECT_NEAR(FixedField(line(1, 3), 37, 44), 20.0, 0.01);
  // 40 m: 8 % and 20 %, both in sector 1.
  EXPECT_EQ(FixedCount(line(2, 1), 4, 12), 2);
  EXPECT_NEAR(FixedField(line(2, 1), 13, 20), 14.0, 0.01);
  EXPECT_EQ(FixedCount(line(2, 2), 4, 12), 2);
  EXPECT_NEAR(FixedField(line(2, 2), 37, 44), 20.0, 0.01);
  EXPECT_EQ(FixedCount(line(2, 3), 4, 12), 0);
}

TEST(ShearFiles, SheetFilesWriteTheShearFilesOnlyForTheirRunsAndRemoveStaleOnes) {
  struct Case {
    std::vector<float> heights;
    bool sdv;
    bool profile;
    bool turbulence;
  };
  const Case cases[] = {{{40.0f}, true, false, false}, {{20.0f, 40.0f}, false, true, false}, {{20.0f, 40.0f}, true, true, true}};
  for (const Case& c : cases) {
    velantis::testing::TempFolder folder;
    for (const char* name : {"Uhub_d.txt", "PowerLaw.txt", "TurbHigh.txt"}) folder.WriteFile(name, "stale\r\n");
    ShearSampleMast mast(c.heights, kShearSectors, c.sdv);
    std::vector<float> speeds(c.heights.size(), 15.0f), sdvs(c.heights.size(), 1.5f);
    for (int k = 0; k < 12; ++k) mast.Add({speeds, mast.SectorCentre(1 + k % kShearSectors), sdvs});
    WriteSheetFiles(mast.Build(), folder.path());
    const std::string uhub = velantis::testing::TempFolder::ReadFile(folder / "Uhub_d.txt");
    EXPECT_EQ(std::filesystem::exists(folder / "Uhub_d.txt"), c.profile) << c.heights.size();
    EXPECT_EQ(std::filesystem::exists(folder / "PowerLaw.txt"), c.profile);
    EXPECT_EQ(std::filesystem::exists(folder / "TurbHigh.txt"), c.turbulence);
    if (c.profile) {
      EXPECT_EQ(uhub.find("stale"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace velantis::engine::writers
