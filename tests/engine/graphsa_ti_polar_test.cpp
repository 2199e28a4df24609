// TI_polar.bin read back block by block with known turbulence intensities.
#include <gtest/gtest.h>

#include "graphsa_mast_fixture.h"
#include "support/temp_folder.h"
#include "velantis2_graph_records.h"
#include "writers/ti_polar_writer.h"

namespace velantis::engine::testing {
namespace {

using velantis::testing::TempFolder;

exchange::TiPolarBlock ReadBlock(exchange::BinaryReader& in) { return exchange::ReadTiPolarBlock(in); }

// Two anemometers with SDVs, four polar bins of 90 degrees (bin 1 from 0 to 90).
MastRun TiPolarTwoHeights() {
  MastRun m(2, 1, 4);
  m.declareSdv = true;
  m.settings[329] = 4;
  m.settings[375] = 9;
  m.settings[376] = 11;
  // Range 4-8 m/s, bin 1: TI 0.1 and 0.2.
  m.Add({.speeds = {6, 7}, .directions = {10}, .sdvs = {0.6f, 0.7f}});
  m.Add({.speeds = {6, 7}, .directions = {20}, .sdvs = {1.2f, 0.7f}});
  // Range 8-12 m/s and the TI band, bin 2: reference TI 0.1, upper height TI 0.2.
  m.Add({.speeds = {10, 10.5f}, .directions = {100}, .sdvs = {1.0f, 2.1f}});
  // 25 m/s lies above every range; a missing direction is in no bin.
  m.Add({.speeds = {25, 26}, .directions = {100}, .sdvs = {2.5f, 2.6f}});
  m.Add({.speeds = {10, 10}, .directions = {kMissing}, .sdvs = {1, 1}});
  return m;
}

TEST(GraphsaTiPolar, ReferenceRangesHeightsAndRatioBlocks) {
  MastRun m = TiPolarTwoHeights();
  exchange::BinaryReader in(writers::TiPolarBytes(m.Build()).bytes(), "TI_polar.bin");
  const float ranges[5][2] = {{4, 8}, {8, 12}, {12, 16}, {16, 20}, {20, 25}};
  std::vector<exchange::TiPolarBlock> ref;
  for (int b = 0; b < 5; ++b) {
    ref.push_back(ReadBlock(in));
    EXPECT_EQ(ref.back().Bins(), 4);
    EXPECT_FLOAT_EQ(ref.back().low, ranges[b][0]);
    EXPECT_FLOAT_EQ(ref.back().high, ranges[b][1]);
    EXPECT_EQ(ref.back().anemometer, 1);
  }
  EXPECT_EQ(ref[0].direction, (std::vector<float>{0, 90, 180, 270}));
  EXPECT_EQ(ref[0].count, (std::vector<int>{2, 0, 0, 0}));
  EXPECT_NEAR(ref[0].value[0], 0.15, 1e-6);
  EXPECT_NEAR(ref[0].sd[0], 0.05, 1e-6);  // SD of the TI
  EXPECT_EQ(ref[0].records, 2);
  EXPECT_EQ(ref[1].count, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_NEAR(ref[1].value[1], 0.1, 1e-6);
  for (int b = 2; b < 5; ++b) EXPECT_EQ(ref[b].records, 0);

  const exchange::TiPolarBlock h1 = ReadBlock(in), h2 = ReadBlock(in);
  EXPECT_EQ(h1.instrument, 1);
  EXPECT_EQ(h2.instrument, 2);
  EXPECT_EQ(h2.anemometer, 2);
  EXPECT_FLOAT_EQ(h2.low, 9);
  EXPECT_FLOAT_EQ(h2.high, 11);
  EXPECT_EQ(h2.count, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_NEAR(h2.value[1], 0.2, 1e-6);

  const exchange::TiPolarBlock ratio = ReadBlock(in);
  EXPECT_EQ(ratio.instrument, 2);
  EXPECT_EQ(ratio.count, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_NEAR(ratio.value[1], 2.0, 1e-5);
  EXPECT_TRUE(in.AtEnd());
}

TEST(GraphsaTiPolar, OneAnemometerGivesTheFiveReferenceBlocksOnly) {
  MastRun m(1, 1, 8);
  m.declareSdv = true;
  m.Add({.speeds = {6}, .directions = {10}, .sdvs = {0.6f}});
  const std::string bytes = writers::TiPolarBytes(m.Build()).bytes();
  // No bin count given: two bins per direction sector.
  EXPECT_EQ(bytes.size(), 5u * (24 + 24 * 16));
}

TEST(GraphsaTiPolar, FileWrittenOnlyWithASpeedSdv) {
  TempFolder folder;
  MastRun with = TiPolarTwoHeights();
  writers::WriteTiPolarFile(with.Build(), folder.path());
  EXPECT_EQ(TempFolder::ReadFile(folder / "TI_polar.bin").size(), 8u * (24 + 24 * 4));

  MastRun without(2, 1, 4);
  without.Add({.speeds = {6, 7}, .directions = {10}});
  writers::WriteTiPolarFile(without.Build(), folder.path());
  EXPECT_FALSE(std::filesystem::exists(folder / "TI_polar.bin"));
}

}  // namespace
}  // namespace velantis::engine::testing
