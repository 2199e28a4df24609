// The engine's result files read back by the sheet builders' own readers.
#include <gtest/gtest.h>

#include <sstream>

#include "sheets/bin_stats_file.h"
#include "sheets/direction_bar_charts.h"
#include "support/fixed_columns.h"
#include "vesk_harness.h"

namespace velantis::engine::testing {
namespace {

// Runs the engine on 288 generated records and passes its files to the sheet builders' readers, so
// a column moved on one side alone shows up as wrong counts or shares. The speeds go from 2.0 to
// 16.4 m/s, well inside the 26 bins, and every record has a direction, which is why the cell,
// sector and bin counts must each reach 288.
TEST(WritersReadBySheets, BinStatisticsAndSectorBarsAgreeWithTheSheetReaders) {
  constexpr int kSectors = 12;
  constexpr int kRecords = 288;
  WorkFolder folder;
  std::ostringstream text;
  for (int i = 0; i < kRecords; ++i) {
    const double u = 2.0 + (i % 17) * 0.9;
    text << StepStamp(i) << " " << u << " " << (i * 53) % 360 << " " << 0.1 * u << "\r\n";
  }
  const auto data = folder.Write("mast.txt", text.str());
  MastSpec spec;
  spec.columns[1] = {{3}};
  spec.columns[2] = {{4}};
  spec.columns[3] = {{5}};
  spec.start = "20210101000000";
  spec.end = "20210102235000";
  const VeskResult r = RunVesk(folder, spec, {data}, DefaultSettings(kSectors));
  ASSERT_EQ(r.code, 0);

  const BinStatsGrid speeds = ReadBinStatsFile(folder.path() / "U_bin_stats.txt", kSectors);
  int cells = 0, sectors = 0, bins = 0;
  for (int s = 1; s <= kSectors; ++s) {
    for (int b = 1; b <= 26; ++b) cells += speeds.Cell(s, b).count;
    sectors += speeds.Sector(s).count;
  }
  for (int b = 1; b <= 26; ++b) bins += speeds.Bin(b).count;
  EXPECT_EQ(cells, kRecords);
  EXPECT_EQ(sectors, kRecords);
  EXPECT_EQ(bins, kRecords);
  // 288 = 16 * 17 + 16, so every step of the 17-step speed cycle but the last, 16.4 m/s, comes 17
  // times.
  EXPECT_EQ(speeds.Bin(3).count, 2 * 17);  // 2.0 and 2.9 m/s: 17 records each among the 288
  const BinStatsGrid ti = ReadBinStatsFile(folder.path() / "TI_bin_stats.txt", kSectors);
  // Bin 10 holds 9.2 m/s alone (2.0 + 8 * 0.9), and the SDV is the same fraction of every speed,
  // so the spread is 0.
  EXPECT_NEAR(ti.Bin(10).first, 10.0, 1e-3);  // SDV 10 % of the speed
  EXPECT_NEAR(ti.Bin(10).second, 0.0, 1e-3);

  const auto lines = velantis::testing::ReadTextLines(folder.path() / "vesk.bar");
  ASSERT_EQ(lines.size(), static_cast<size_t>(kSectors));
  double time = 0, energy = 0;
  for (int i = 1; i <= kSectors; ++i) {
    const DirectionBarLine line = ParseDirectionBarLine(lines[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(line.sector, i);
    time += line.timeShare;
    energy += line.energyShare;
    double classes = 0;
    for (double c : line.speedClass) classes += c;
    // A sector without records has no classes to add up, so only sectors with a time share are
    // held to 1.
    if (line.timeShare > 0) {
      EXPECT_NEAR(classes, 1.0, 1e-5);  // no calms: every record in a class
    }
  }
  EXPECT_NEAR(time, 1.0, 1e-5);
  EXPECT_NEAR(energy, 1.0, 1e-5);
}

}  // namespace
}  // namespace velantis::engine::testing
