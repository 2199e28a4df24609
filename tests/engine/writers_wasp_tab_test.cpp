/*
 * Checks the lines of the WAsP table built from a few records: four header lines, then one row per
 * speed bin with a column per sector. Numbers turns a line into its values, so the tests depend on
 * their order and not on column positions. The frequencies are percentages of the usable records
 * of the run, while the table is per mille within each sector.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "support/fixed_columns.h"
#include "writers/wasp_tab_writer.h"
#include "writers_sample_run.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::At;
using velantis::engine::testing::SampleRun;

std::vector<double> Numbers(const std::string& line) { return velantis::testing::FreeFormatNumbers(line); }

TEST(WritersWaspTab, HeaderSectorFrequenciesAndPerMilleTable) {
  SampleRun run(12);
  // Sector 1: 3 records (2 in bin 5, 1 in bin 9); sector 4: 1 record in bin 5.
  run.Add({At(2013, 1, 1, 0), 4.2f, 0.0f});
  run.Add({At(2013, 1, 1, 1), 4.9f, 10.0f});
  run.Add({At(2013, 1, 1, 2), 8.1f, 350.0f});
  run.Add({At(2013, 1, 1, 3), 4.5f, 90.0f});
  // Without a speed this record must stay out of the total; counting it in sector 4 would turn the
  // 75 and 25 percent below into 60 and 40.
  run.Add({At(2013, 1, 1, 4), kMissing, 90.0f});
  const auto lines = WaspTabLines(run.Build(), false);
  ASSERT_EQ(lines.size(), 4u + kSpeedBins);
  ASSERT_LE(lines.size(), 31u);  // the Tables sheet has room for 31 lines
  EXPECT_NE(lines[0].find("40 m"), std::string::npos);
  const auto site = Numbers(lines[1]);
  ASSERT_EQ(site.size(), 3u);
  EXPECT_DOUBLE_EQ(site[2], 40.0);
  const auto layout = Numbers(lines[2]);
  ASSERT_EQ(layout.size(), 3u);
  EXPECT_EQ(layout[0], 12);
  EXPECT_EQ(layout[1], 1.0);
  EXPECT_EQ(layout[2], 0.0);

  const auto frequencies = Numbers(lines[3]);
  ASSERT_EQ(frequencies.size(), 12u);
  EXPECT_DOUBLE_EQ(frequencies[0], 75.0);
  EXPECT_DOUBLE_EQ(frequencies[3], 25.0);
  double percent = 0;
  for (double f : frequencies) percent += f;
  EXPECT_NEAR(percent, 100.0, 0.05);

  std::vector<double> perMille(12, 0.0);
  for (int b = 1; b <= kSpeedBins; ++b) {
    // The rows follow the four header lines, so bin 1 is at index 4, hence 3 + b.
    const auto row = Numbers(lines[3 + b]);
    ASSERT_EQ(row.size(), 13u) << lines[3 + b];
    EXPECT_DOUBLE_EQ(row[0], b);  // upper limit of the bin
    for (int s = 0; s < 12; ++s) perMille[s] += row[s + 1];
  }
  EXPECT_NEAR(Numbers(lines[3 + 5])[1], 666.67, 0.01);
  EXPECT_NEAR(Numbers(lines[3 + 9])[1], 333.33, 0.01);
  EXPECT_NEAR(perMille[0], 1000.0, 0.05);
  EXPECT_NEAR(perMille[3], 1000.0, 0.05);
  EXPECT_EQ(perMille[1], 0.0);  // a sector without records has no distribution
}

TEST(WritersWaspTab, HubFileUsesTheHubHeightAndItsSpeeds) {
  SampleRun run(4);
  run.summary.hubHeight = 78.5f;
  // The speed 4.2 belongs in bin 5 and the hub speed 6.4 in bin 7, so row 7 reaches 1000 only if
  // the hub speed is used.
  run.Add({At(2013, 1, 1, 0), 4.2f, 0.0f, kMissing, kMissing, 6.4f});
  const auto lines = WaspTabLines(run.Build(), true);
  EXPECT_DOUBLE_EQ(Numbers(lines[1])[2], 78.5);
  EXPECT_NEAR(Numbers(lines[3 + 7])[1], 1000.0, 1e-9);
}

}  // namespace
}  // namespace velantis::engine::writers
