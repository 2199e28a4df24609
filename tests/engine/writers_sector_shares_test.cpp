/*
 * Checks the sector bar lines and the monthly sector lines that the writers produce from one small
 * four-sector run. ShareRun supplies the same six records to both tests, so a record changed there
 * shifts the expected fractions in both. The tests cut fixed-width fields out of the returned
 * lines and compare them with shares worked out by hand.
 */
#include <gtest/gtest.h>

#include "support/fixed_columns.h"
#include "writers/monthly_sector_writer.h"
#include "writers/sector_bar_writer.h"
#include "writers_sample_run.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::At;
using velantis::engine::testing::SampleRun;
using velantis::testing::FixedColumns;
using velantis::testing::FixedCount;
using velantis::testing::FixedField;
using velantis::testing::IsRightAlignedNumber;

// Four records in sector 1 (0.2 calm, 3, 7, 16 m/s), one in sector 3 at 12 m/s; July has one
// more in sector 2 at 4 m/s.
SampleRun ShareRun() {
  SampleRun run(4);
  run.Add({At(2013, 1, 1, 0), 0.2f, 0.0f});
  run.Add({At(2013, 1, 1, 1), 3.0f, 0.0f});
  run.Add({At(2013, 1, 1, 2), 7.0f, 0.0f});
  run.Add({At(2013, 1, 1, 3), 16.0f, 0.0f});
  run.Add({At(2013, 1, 1, 4), 12.0f, 180.0f});
  run.Add({At(2013, 7, 1, 0), 4.0f, 90.0f});
  return run;
}

TEST(WritersSectorBar, SharesAreFractionsAndClassesSplitEachSector) {
  SampleRun run = ShareRun();
  const auto lines = SectorBarLines(run.Build());
  ASSERT_EQ(lines.size(), 4u);
  double time = 0, energy = 0;
  for (int s = 1; s <= 4; ++s) {
    const std::string& line = lines[s - 1];
    EXPECT_EQ(FixedCount(line, 1, 4), s);
    // FixedField reads a blank field as 0, so a missing number could pass the zero check below;
    // this looks at the seven ten-column fields themselves, 11-20 up to 71-80.
    for (int first = 11; first <= 71; first += 10) EXPECT_TRUE(IsRightAlignedNumber(FixedColumns(line, first, first + 9)));
    time += FixedField(line, 31, 40);
    energy += FixedField(line, 21, 30);
  }
  EXPECT_NEAR(time, 1.0, 1e-5);
  EXPECT_NEAR(energy, 1.0, 1e-5);
  EXPECT_EQ(FixedColumns(lines[0], 8, 10), " N ");
  EXPECT_NEAR(FixedField(lines[0], 31, 40), 4.0 / 6, 1e-6);
  // Energy goes with the cube of the speed: sector 1 has 4466.008 of 6258.008, a share of about
  // 0.714, against 4/6 of the time.
  const double cubes = 0.008 + 27 + 343 + 4096 + 1728 + 64;
  EXPECT_NEAR(FixedField(lines[0], 21, 30), (0.008 + 27 + 343 + 4096) / cubes, 1e-6);
  // Sector 1 classes of its own four records; the calm record is in none.
  EXPECT_NEAR(FixedField(lines[0], 41, 50), 0.25, 1e-6);
  // The calm record still counts in the divisor: one of four records gives 0.25, so the classes of
  // sector 1 add up to 0.75 and not to 1.
  EXPECT_NEAR(FixedField(lines[0], 51, 60), 0.25, 1e-6);
  EXPECT_NEAR(FixedField(lines[0], 61, 70), 0.0, 1e-6);
  EXPECT_NEAR(FixedField(lines[0], 71, 80), 0.25, 1e-6);
  EXPECT_NEAR(FixedField(lines[2], 61, 70), 1.0, 1e-6);
  EXPECT_NEAR(FixedField(lines[0], 11, 20), (0.2 + 3 + 7 + 16) / 4, 1e-3);
}

TEST(WritersMonthlySectorShares, TwelveBlocksWithSharesOfEachMonth) {
  SampleRun run = ShareRun();
  const auto lines = MonthlySectorLines(run.Build());
  ASSERT_EQ(lines.size(), 48u);
  for (int m = 1; m <= 12; ++m) {
    double time = 0, energy = 0;
    for (int s = 1; s <= 4; ++s) {
      const std::string& line = lines[static_cast<size_t>((m - 1) * 4 + s - 1)];
      EXPECT_EQ(FixedCount(line, 1, 3), m);
      EXPECT_TRUE(IsRightAlignedNumber(FixedColumns(line, 8, 21)));
      EXPECT_TRUE(IsRightAlignedNumber(FixedColumns(line, 23, 36)));
      time += FixedField(line, 8, 21);
      energy += FixedField(line, 23, 36);
    }
    // Months without records keep their four lines, with zero shares instead of the result of
    // dividing by zero.
    const bool hasData = m == 1 || m == 7;
    EXPECT_NEAR(time, hasData ? 1.0 : 0.0, 1e-6) << m;
    EXPECT_NEAR(energy, hasData ? 1.0 : 0.0, 1e-6) << m;
  }
  EXPECT_EQ(FixedColumns(lines[4 * 6 + 1], 5, 7), " E ");
  EXPECT_NEAR(FixedField(lines[4 * 6 + 1], 8, 21), 1.0, 1e-9);
  // January alone has five records, four of them in sector 1: 4/5, where the whole run gives 4/6.
  EXPECT_NEAR(FixedField(lines[0], 8, 21), 0.8, 1e-9);
}

}  // namespace
}  // namespace velantis::engine::writers
