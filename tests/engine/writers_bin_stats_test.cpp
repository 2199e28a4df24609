/*
 * Feeds a handful of synthetic records through the speed and turbulence bin-statistics writers and
 * checks the text lines they return. Both outputs share one layout: the sector-by-bin cells, then
 * the bins over all directions, then one line per sector, each line holding a mean, a standard
 * deviation and a count in ten columns apiece. The line helpers turn one-based sector and bin
 * numbers into indices for that layout, so a change in the section order must be made in them too.
 */
#include <gtest/gtest.h>

#include "support/fixed_columns.h"
#include "writers/bin_stats_writer.h"
#include "writers_sample_run.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::At;
using velantis::engine::testing::SampleRun;
using velantis::testing::FixedCount;
using velantis::testing::FixedField;
using velantis::testing::IsRightAlignedNumber;

constexpr int kBinStatsSectors = 8;

// Bins run fastest within a sector: CellLine(3, 7) is 2 * kSpeedBins + 6. Neither argument is
// range-checked, so bin 0 would land on the last line of the sector before.
size_t CellLine(int s, int b) { return static_cast<size_t>((s - 1) * kSpeedBins + (b - 1)); }
size_t BinStatsLine(int b) { return static_cast<size_t>(kBinStatsSectors * kSpeedBins + (b - 1)); }
size_t SectorLine(int s) { return static_cast<size_t>(kBinStatsSectors * kSpeedBins + kSpeedBins + (s - 1)); }

// The width is asserted before the line is cut into columns 1-10, 11-20 and 21-30. A failed ASSERT
// leaves only this helper; the calling test goes on.
void ExpectThreeNumericFields(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    ASSERT_EQ(line.size(), 30u) << line;
    for (int f = 0; f < 3; ++f) {
      EXPECT_TRUE(IsRightAlignedNumber(velantis::testing::FixedColumns(line, 10 * f + 1, 10 * f + 10))) << line;
    }
  }
}

// Records: sector 3 (east) at 6.2 and 6.8 m/s, sector 1 (north) at 12.5 m/s, one record
// without a direction and one without a speed.
SampleRun SpeedRun() {
  SampleRun run(kBinStatsSectors);
  // Gives the speed deviation its own slot in the record store; without the flag it would reach
  // only the derived turbulence intensity.
  run.declareSdv = true;
  run.Add({At(2013, 1, 1, 0, 0), 6.2f, run.SectorCentre(3), 0.62f});
  // Eight sectors are 45 degrees wide, so 10 degrees off the centre is still sector 3.
  run.Add({At(2013, 1, 1, 0, 10), 6.8f, run.SectorCentre(3) + 10, 1.36f});
  // 355 degrees checks the wrap through north: sector 1 reaches from 337.5 to 22.5 degrees.
  run.Add({At(2013, 1, 1, 0, 20), 12.5f, 355.0f, 1.25f});
  run.Add({At(2013, 1, 1, 0, 30), 0.3f, run.SectorCentre(5), 0.3f});  // calm: no TI
  run.Add({At(2013, 1, 1, 0, 40), 8.0f, kMissing, 1.6f});  // no direction: 20 %
  run.Add({At(2013, 1, 1, 0, 50), kMissing, 90.0f});
  return run;
}

TEST(WritersBinStats, SpeedFileHasTheThreeSectionsWithCountsAndMeans) {
  SampleRun run = SpeedRun();
  const auto lines = SpeedBinStatsLines(run.Build());
  ASSERT_EQ(lines.size(), static_cast<size_t>(kBinStatsSectors * kSpeedBins + kSpeedBins + kBinStatsSectors));
  ExpectThreeNumericFields(lines);

  EXPECT_EQ(FixedCount(lines[CellLine(3, 7)], 21, 30), 2);
  EXPECT_NEAR(FixedField(lines[CellLine(3, 7)], 1, 10), 6.5, 1e-3);
  // Population deviation: 6.2 and 6.8 both lie 0.3 from their mean of 6.5, while dividing by n - 1
  // would give about 0.42.
  EXPECT_NEAR(FixedField(lines[CellLine(3, 7)], 11, 20), 0.3, 1e-3);
  EXPECT_EQ(FixedCount(lines[CellLine(1, 13)], 21, 30), 1);
  // The calm record at 0.3 m/s still counts in the speed statistics, in bin 1.
  EXPECT_EQ(FixedCount(lines[CellLine(5, 1)], 21, 30), 1);
  EXPECT_EQ(FixedCount(lines[BinStatsLine(7)], 21, 30), 2);
  EXPECT_EQ(FixedCount(lines[SectorLine(3)], 21, 30), 2);
  // The record without a direction is in its bin over all directions, in no sector.
  EXPECT_EQ(FixedCount(lines[BinStatsLine(9)], 21, 30), 1);
  EXPECT_NEAR(FixedField(lines[BinStatsLine(9)], 1, 10), 8.0, 1e-3);

  // Cell and sector counts sum to the records with speed and direction, bin counts to every
  // record with a speed.
  int cells = 0, bins = 0, sectors = 0;
  for (int s = 1; s <= kBinStatsSectors; ++s) {
    for (int b = 1; b <= kSpeedBins; ++b) cells += FixedCount(lines[CellLine(s, b)], 21, 30);
    sectors += FixedCount(lines[SectorLine(s)], 21, 30);
  }
  for (int b = 1; b <= kSpeedBins; ++b) bins += FixedCount(lines[BinStatsLine(b)], 21, 30);
  // Of the six records one lacks a direction and one a speed, which leaves four; the bins lose
  // only the one without a speed.
  EXPECT_EQ(cells, 4);
  EXPECT_EQ(bins, 5);
  EXPECT_EQ(sectors, 4);
}

TEST(WritersBinStats, TurbulenceFileHoldsIntensityInPercentAboveCalm) {
  SampleRun run = SpeedRun();
  const auto lines = TurbulenceBinStatsLines(run.Build(), false);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kBinStatsSectors * kSpeedBins + kSpeedBins + kBinStatsSectors));
  ExpectThreeNumericFields(lines);
  // 0.62 / 6.2 = 10 %, 1.36 / 6.8 = 20 %.
  EXPECT_EQ(FixedCount(lines[CellLine(3, 7)], 21, 30), 2);
  EXPECT_NEAR(FixedField(lines[CellLine(3, 7)], 1, 10), 15.0, 1e-3);
  // Population deviation of 10 % and 20 % around 15 %.
  EXPECT_NEAR(FixedField(lines[CellLine(3, 7)], 11, 20), 5.0, 1e-3);
  EXPECT_EQ(FixedCount(lines[CellLine(5, 1)], 21, 30), 0);  // below the calm speed
  EXPECT_NEAR(FixedField(lines[SectorLine(1)], 1, 10), 10.0, 1e-3);
  // Over all directions bin 9 holds the record without a direction.
  EXPECT_EQ(FixedCount(lines[BinStatsLine(9)], 21, 30), 1);
  EXPECT_NEAR(FixedField(lines[BinStatsLine(9)], 1, 10), 20.0, 1e-3);
  for (int s = 1; s <= kBinStatsSectors; ++s) EXPECT_EQ(FixedCount(lines[CellLine(s, 9)], 21, 30), 0) << s;
  EXPECT_FALSE(HasHubTurbulence(run.Build()));
}

// Both records are in sector 2, so averaging all its bins would give 20 %; the expected 10 % shows
// that bin 4 is left out of the sector line but kept in the line over all directions.
TEST(WritersBinStats, TurbulenceSectorLinesTakeOnlyTheBinsFromFiveMetresPerSecond) {
  SampleRun run(kBinStatsSectors);
  run.declareSdv = true;
  run.Add({At(2013, 1, 1, 0, 0), 3.0f, run.SectorCentre(2), 0.9f});  // 30 %, bin 4
  run.Add({At(2013, 1, 1, 0, 10), 7.0f, run.SectorCentre(2), 0.7f});  // 10 %, bin 8
  const auto lines = TurbulenceBinStatsLines(run.Build(), false);
  EXPECT_EQ(FixedCount(lines[BinStatsLine(4)], 21, 30), 1);
  EXPECT_EQ(FixedCount(lines[SectorLine(2)], 21, 30), 1);
  EXPECT_NEAR(FixedField(lines[SectorLine(2)], 1, 10), 10.0, 1e-3);
}

TEST(WritersBinStats, HubTurbulenceKeepsTheSdvAndBinsByTheHubSpeed) {
  SampleRun run(kBinStatsSectors);
  run.declareSdv = true;
  run.summary.hubHeight = 80;
  // The measured 6.0 m/s would give bin 7 and 15 %, so the two expectations below fail if the
  // writer uses it in place of the hub speed.
  run.Add({At(2013, 1, 1, 0, 0), 6.0f, run.SectorCentre(4), 0.9f, kMissing, 7.5f});
  // The reference points into run, which must outlive it, and another Build would replace its
  // contents.
  const RunData& data = run.Build();
  ASSERT_TRUE(HasHubTurbulence(data));
  const auto lines = TurbulenceBinStatsLines(data, true);
  EXPECT_EQ(FixedCount(lines[CellLine(4, 8)], 21, 30), 1);  // 7.5 m/s lies in bin 8
  EXPECT_NEAR(FixedField(lines[CellLine(4, 8)], 1, 10), 12.0, 1e-3);  // 0.9 / 7.5
}

}  // namespace
}  // namespace velantis::engine::writers
