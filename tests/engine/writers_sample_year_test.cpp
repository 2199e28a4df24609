// The sheet files of a whole year of the project's sample mast data, checked by the readers'
// rules: every share and distribution sums to 1, 100 % or 1000 per mille.
#include <gtest/gtest.h>

#include "support/fixed_columns.h"
#include "vesk_harness.h"
#include "workbook/sample_data.h"

namespace velantis::engine::testing {
namespace {

using velantis::testing::FixedCount;
using velantis::testing::FixedField;
using velantis::testing::FreeFormatNumbers;
using velantis::testing::ReadTextLines;

TEST(WritersSampleYear, SharesAndDistributionsOfAYearAddUp) {
  constexpr int kSectors = 16;
  WorkFolder folder;
  ASSERT_TRUE(velantis::WriteSampleData(folder.path() / "mast.txt", folder.path() / "site.txt"));
  MastSpec spec;
  spec.columns[1] = {{3}, {4}, {5}};
  spec.columns[2] = {{13}, {12}};
  spec.columns[3] = {{6}, {7}, {8}};
  spec.columns[6] = {{9}, {10}, {11}};
  spec.columns[4] = {{14}};
  spec.columns[7] = {{15}};
  spec.columns[8] = {{16}};
  spec.reference[1] = 3;
  spec.heights = {40, 60, 80};
  spec.linesToSkip = 1;
  std::vector<float> settings = DefaultSettings(kSectors);
  settings[18] = 100;
  const VeskResult r = RunVesk(folder, spec, {folder.path() / "mast.txt"}, settings);
  ASSERT_EQ(r.code, 0);
  const auto file = [&](const char* name) { return ReadTextLines(folder.path() / name); };

  // Bin-by-sector grid: cells and sectors count the records with a direction, the bins over all
  // directions every record of the run.
  const auto bins = file("U_bin_stats.txt");
  ASSERT_EQ(bins.size(), static_cast<size_t>(kSectors * 27 + 26));
  int cells = 0, perBin = 0, perSector = 0;
  for (int k = 0; k < kSectors * 26; ++k) cells += FixedCount(bins[static_cast<size_t>(k)], 21, 30);
  for (int k = 0; k < 26; ++k) perBin += FixedCount(bins[static_cast<size_t>(kSectors * 26 + k)], 21, 30);
  for (int k = 0; k < kSectors; ++k) perSector += FixedCount(bins[static_cast<size_t>(kSectors * 26 + 26 + k)], 21, 30);
  EXPECT_EQ(perBin, r.settings[32]);
  EXPECT_EQ(perSector, cells);
  EXPECT_GT(cells, 0.9 * r.settings[32]);
  EXPECT_LE(cells, r.settings[32]);

  // Distributions of all data, the 12-month average and every month sum to 1.
  for (const char* name : {"12dd.txt", "12dd-hub.txt"}) {
    const auto dd = file(name);
    for (int v = 1; v <= 14; ++v) {
      double sum = 0;
      for (int b = 1; b <= 26; ++b) sum += FixedField(dd[static_cast<size_t>(b)], 9 * v - 4, 9 * v + 4);
      EXPECT_NEAR(sum, 1.0, 2e-4) << name << " field " << v;
    }
  }

  // WAsP tables: frequencies sum to 100 %, each sector with data to 1000 per mille.
  for (const char* name : {"Wasp.tab", "Wasp-hh.tab"}) {
    const auto tab = file(name);
    const auto frequencies = FreeFormatNumbers(tab[3]);
    ASSERT_EQ(frequencies.size(), static_cast<size_t>(kSectors));
    double percent = 0;
    for (double f : frequencies) percent += f;
    EXPECT_NEAR(percent, 100.0, 0.1) << name;
    for (int s = 1; s <= kSectors; ++s) {
      double perMille = 0;
      for (int b = 1; b <= 26; ++b) perMille += FreeFormatNumbers(tab[static_cast<size_t>(3 + b)])[static_cast<size_t>(s)];
      EXPECT_NEAR(perMille, frequencies[static_cast<size_t>(s - 1)] > 0 ? 1000.0 : 0.0, 0.2) << name << " " << s;
    }
  }

  // Time and energy shares by sector, for all data and per month.
  double time = 0, energy = 0;
  for (const auto& line : file("vesk.bar")) {
    time += FixedField(line, 31, 40);
    energy += FixedField(line, 21, 30);
  }
  EXPECT_NEAR(time, 1.0, 1e-4);
  EXPECT_NEAR(energy, 1.0, 1e-4);
  const auto months = file("vesk.12s");
  for (int m = 0; m < 12; ++m) {
    double share = 0;
    for (int s = 0; s < kSectors; ++s) share += FixedField(months[static_cast<size_t>(m * kSectors + s)], 8, 21);
    EXPECT_NEAR(share, 1.0, 1e-5) << "month " << m + 1;
  }

  // Every month of the year has data in the monthly statistics and the crane-work days.
  const auto stats = file("12months_stat.txt");
  const auto crane = file("monthly_days_for_crane_works.txt");
  for (int m = 0; m < 12; ++m) {
    EXPECT_GT(FixedField(stats[static_cast<size_t>(m)], 4, 13), 0) << m + 1;
    EXPECT_GT(FixedField(stats[static_cast<size_t>(m)], 14, 21), 0) << m + 1;
    const auto items = FreeFormatNumbers(crane[static_cast<size_t>(m)]);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_GT(items[4], 0);
    EXPECT_LE(items[1], 31);
  }
  EXPECT_EQ(file("vesk.hou").size(), 24u);
  EXPECT_EQ(file("vesk.12m").size(), 288u);
  EXPECT_EQ(r.settings[59], 1.0f);
}

}  // namespace
}  // namespace velantis::engine::testing
