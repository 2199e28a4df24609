// Velantis.tsv and TowerShadow.bin read back field by field from a small mast.
#include <gtest/gtest.h>

#include <cmath>

#include "graphsa_mast_fixture.h"
#include "support/binary_fields.h"
#include "writers/series_file_writer.h"
#include "writers/tower_shadow_writer.h"

namespace velantis::engine::testing {
namespace {

using velantis::testing::BinaryFieldReader;

// Two anemometers (20 m and 40 m), one vane, speed SDVs.
MastRun SmallMast() {
  MastRun m(2, 1, 4);
  m.declareSdv = true;
  m.Add({.hour = 0, .speeds = {5, 6}, .directions = {90}, .sdvs = {0.5f, 0.6f}});
  m.Add({.hour = 1, .speeds = {3, 3.3f}, .directions = {180}, .sdvs = {0.3f, kMissing}});
  m.Add({.hour = 2, .speeds = {8, kMissing}, .directions = {270}, .sdvs = {0.8f, 0.9f}});
  m.Add({.hour = 3, .speeds = {10, 11}, .directions = {kMissing}, .sdvs = {1, 1}});
  return m;
}

TEST(SeriesFile, HeaderTimesAndOneBlockPerChannelInQuantityOrder) {
  MastRun m = SmallMast();
  const RunData& run = m.Build();
  BinaryFieldReader in(writers::SeriesFileBytes(run).bytes());
  const int n = 4;
  // Header: layout, records, channels (2 speeds + 1 vane + 2 SDVs), slots, levels, step, 0.
  EXPECT_EQ(in.Int32(), 1);
  EXPECT_EQ(in.Int32(), n);
  EXPECT_EQ(in.Int32(), 5);
  EXPECT_EQ(in.Int32(), 3);
  in.Int32();
  EXPECT_EQ(in.Int32(), 600);
  in.Int32();
  // Slot quantities and instrument counts, then the anemometer heights.
  EXPECT_EQ(in.Int32(), kSpeed);
  EXPECT_EQ(in.Int32(), kDirection);
  EXPECT_EQ(in.Int32(), kSpeedSdv);
  EXPECT_EQ(in.Int32(), 2);
  EXPECT_EQ(in.Int32(), 1);
  EXPECT_EQ(in.Int32(), 2);
  EXPECT_FLOAT_EQ(in.Single(), 20);
  EXPECT_FLOAT_EQ(in.Single(), 40);
  // The times begin at byte 4 x (7 + 2 x QuantityCount + anemometers).
  EXPECT_EQ(in.Position(), 4u * (7 + 2 * 3 + 2));
  for (int r = 0; r < n; ++r) EXPECT_EQ(in.Int32(), m.store.time[std::size_t(r)]);
  EXPECT_LT(m.store.time[0], m.store.time[1]);
  const float expected[5][4] = {{5, 3, 8, 10}, {6, 3.3f, NAN, 11}, {90, 180, 270, NAN},
                                {0.5f, 0.3f, 0.8f, 1}, {0.6f, NAN, 0.9f, 1}};
  for (const auto& block : expected) {
    for (float v : block) {
      const float got = in.Single();
      if (std::isnan(v)) EXPECT_TRUE(std::isnan(got));
      else EXPECT_FLOAT_EQ(got, v);
    }
  }
  EXPECT_EQ(in.Int32(), n);  // trailer
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(TowerShadowFile, RecordsAboveFourMetresPerSecondWithAValidDirection) {
  MastRun m = SmallMast();
  const RunData& run = m.Build();
  BinaryFieldReader in(writers::TowerShadowBytes(run).bytes());
  // Records 0 (5 m/s) and 2 (8 m/s) qualify; 3 m/s is too slow, record 3 has no direction.
  ASSERT_EQ(in.Remaining(), 2u * (12 + 8 * 2));
  EXPECT_FLOAT_EQ(in.Single(), 90);
  EXPECT_EQ(in.Int32(), m.store.time[0]);
  EXPECT_FLOAT_EQ(in.Single(), 5);
  EXPECT_FLOAT_EQ(in.Single(), 1);
  EXPECT_FLOAT_EQ(in.Single(), 1.2f);
  EXPECT_FLOAT_EQ(in.Single(), 5);
  EXPECT_FLOAT_EQ(in.Single(), 6);
  EXPECT_FLOAT_EQ(in.Single(), 270);
  in.Int32();
  EXPECT_FLOAT_EQ(in.Single(), 8);
  EXPECT_FLOAT_EQ(in.Single(), 1);
  EXPECT_TRUE(std::isnan(in.Single()));  // the upper anemometer is missing
  in.Single();
  EXPECT_TRUE(std::isnan(in.Single()));
}

TEST(TowerShadowFile, NoFileWithOneAnemometer) {
  MastRun m(1, 1, 4);
  m.Add({.speeds = {9}, .directions = {90}});
  const RunData& run = m.Build();
  EXPECT_FALSE(writers::HasTowerShadowFile(run));
  EXPECT_EQ(writers::TowerShadowBytes(run).size(), 0u);
}

}  // namespace
}  // namespace velantis::engine::testing
