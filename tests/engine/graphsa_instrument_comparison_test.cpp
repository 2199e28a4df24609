// AnemCalibr.bin and VaneCalibr.bin read back: which records enter and in which order.
#include <gtest/gtest.h>

#include "graphsa_mast_fixture.h"
#include "support/binary_fields.h"
#include "support/temp_folder.h"
#include "writers/instrument_comparison_writer.h"

namespace velantis::engine::testing {
namespace {

using velantis::testing::BinaryFieldReader;
using velantis::testing::TempFolder;

// Takes whole rows only: the loop stops once fewer than 4 * width bytes remain, so a stray tail
// stays unread and a later Remaining() check exposes it.
std::vector<std::vector<float>> Records(BinaryFieldReader& in, int width) {
  std::vector<std::vector<float>> rows;
  while (in.Remaining() >= 4u * static_cast<size_t>(width)) {
    std::vector<float> row;
    for (int i = 0; i < width; ++i) row.push_back(in.Single());
    rows.push_back(row);
  }
  return rows;
}

// Three anemometers, two vanes, four sectors; main sector 2 (east).
MastRun ThreeAnemometers() {
  MastRun m(3, 2, 4);
  // The main sector. The vane reference is the first one, so 90 and 80 degrees fall in sector 2
  // and 0 degrees in sector 1.
  m.settings[55] = 2;
  m.Add({.speeds = {5, 6, 7}, .directions = {90, 95}});          // enters both files
  m.Add({.speeds = {5, 6, kMissing}, .directions = {90, 95}});   // an anemometer missing
  m.Add({.speeds = {8, 9, 10}, .directions = {0, 5}});           // other sector; vanes only
  m.Add({.speeds = {0.5f, 0.6f, 0.7f}, .directions = {90, 91}}); // calm (not above 0.5)
  m.Add({.speeds = {4, 4.2f, 4.4f}, .directions = {80, kMissing}});  // 4 m/s is not above 4
  return m;
}

TEST(GraphsaInstrumentComparison, AnemometersOfTheMainSectorAboveCalm) {
  MastRun m = ThreeAnemometers();
  BinaryFieldReader in(writers::AnemometerComparisonBytes(m.Build()).bytes());
  // The anemometer file opens with the main sector as a 4-byte integer, then holds one row of
  // floats per record.
  EXPECT_EQ(in.Int32(), 2);
  const auto rows = Records(in, 3);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<float>{5, 6, 7}));
  // The record with a missing vane still enters here, because the anemometer rows ask nothing of
  // the second vane.
  EXPECT_EQ(rows[1], (std::vector<float>{4, 4.2f, 4.4f}));
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(GraphsaInstrumentComparison, NoMainSectorGivesTheHeaderOnly) {
  MastRun m = ThreeAnemometers();
  // With 0 no record can match, yet the 4-byte header is still written.
  m.settings[55] = 0;
  BinaryFieldReader in(writers::AnemometerComparisonBytes(m.Build()).bytes());
  EXPECT_EQ(in.Int32(), 0);
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(GraphsaInstrumentComparison, VanesAboveFourMetresPerSecond) {
  MastRun m = ThreeAnemometers();
  BinaryFieldReader in(writers::VaneComparisonBytes(m.Build()).bytes());
  // No header to skip in this file: the rows start at the first byte.
  const auto rows = Records(in, 2);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<float>{90, 95}));
  // This row is the record whose third anemometer is missing; the speed test rests on the
  // reference anemometer, which reads 5.
  EXPECT_EQ(rows[1], (std::vector<float>{90, 95}));
  EXPECT_EQ(rows[2], (std::vector<float>{0, 5}));
}

TEST(GraphsaInstrumentComparison, FilesFollowTheInstrumentCounts) {
  struct Case {
    int anemometers, vanes;
    // The third case has two vanes and still expects no vane file, since a single anemometer rules
    // out both.
    bool anem, vane;
  } cases[] = {{3, 2, true, true}, {2, 1, true, false}, {1, 2, false, false}};
  for (const Case& c : cases) {
    TempFolder folder;
    // Old copies are put there first, so an expected absence means the writer removed them.
    folder.WriteFile("AnemCalibr.bin", "old");
    folder.WriteFile("VaneCalibr.bin", "old");
    MastRun m(c.anemometers, c.vanes, 4);
    m.settings[55] = 1;
    m.Add({.speeds = std::vector<float>(static_cast<size_t>(c.anemometers), 6.0f),
           .directions = std::vector<float>(static_cast<size_t>(c.vanes), 10.0f)});
    writers::WriteInstrumentComparisonFiles(m.Build(), folder.path());
    EXPECT_EQ(std::filesystem::exists(folder / "AnemCalibr.bin"), c.anem) << c.anemometers << " " << c.vanes;
    EXPECT_EQ(std::filesystem::exists(folder / "VaneCalibr.bin"), c.vane) << c.anemometers << " " << c.vanes;
    if (c.anem) {
      // Header plus one row: 4 + 4 * 3 = 16 bytes for three anemometers, 12 for two.
      EXPECT_EQ(TempFolder::ReadFile(folder / "AnemCalibr.bin").size(), 4u + 4u * c.anemometers);
    }
  }
}

}  // namespace
}  // namespace velantis::engine::testing
