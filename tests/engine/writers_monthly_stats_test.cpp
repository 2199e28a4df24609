#include <gtest/gtest.h>

#include "support/fixed_columns.h"
#include "writers/monthly_stats_writer.h"
#include "writers_sample_run.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::At;
using velantis::engine::testing::SampleRun;
using velantis::testing::FixedColumns;
using velantis::testing::FixedField;
using velantis::testing::IsRightAlignedNumber;

// Hourly steps. January 2013: 31 * 24 records at 6 m/s (complete), 2 kWh each, hub 7 m/s;
// January 2014: 93 records (1/8 of the month) at 10 m/s, 4 kWh each, hub 11 m/s.
SampleRun TwoJanuaries() {
  SampleRun run(4, 3600);
  run.summary.hubHeight = 80;
  for (int d = 1; d <= 31; ++d) {
    for (int h = 0; h < 24; ++h) run.Add({At(2013, 1, d, h), 6.0f, 90.0f, kMissing, kMissing, 7.0f, 2.0f});
  }
  for (int i = 0; i < 93; ++i) run.Add({At(2014, 1, 1 + i / 24, i % 24), 10.0f, 90.0f, kMissing, kMissing, 11.0f, 4.0f});
  return run;
}

TEST(WritersMonthlyStats, WeighsTheYearsByTheirCompleteness) {
  SampleRun run = TwoJanuaries();
  const auto lines = MonthlyStatsLines(run.Build());
  ASSERT_EQ(lines.size(), 12u);
  const std::string& jan = lines[0];
  ASSERT_EQ(jan.size(), 136u);
  const int fields[][2] = {{4, 13},  {14, 21}, {22, 29}, {30, 37}, {38, 45},   {46, 59},  {60, 73},
                           {74, 87}, {88, 101}, {107, 114}, {115, 122}, {123, 136}};
  for (const auto& f : fields) EXPECT_TRUE(IsRightAlignedNumber(FixedColumns(jan, f[0], f[1]))) << f[0];
  EXPECT_EQ(FixedField(jan, 4, 13), 744 + 93);
  // Weights 1 and 1/8: (6 + 10/8) / (1 + 1/8).
  EXPECT_NEAR(FixedField(jan, 14, 21), (6.0 + 10.0 / 8) / 1.125, 1e-3);
  EXPECT_NEAR(FixedField(jan, 22, 29), 2.0, 1e-3);  // population SD of 6 and 10
  EXPECT_NEAR(FixedField(jan, 30, 37), 6.0, 1e-3);
  EXPECT_NEAR(FixedField(jan, 38, 45), 10.0, 1e-3);
  // Productions of the whole month: 744 * 2 and 744 * 4 kWh.
  EXPECT_NEAR(FixedField(jan, 46, 59), (1488.0 + 2976.0 / 8) / 1.125, 1e-2);
  EXPECT_NEAR(FixedField(jan, 74, 87), 1488.0, 1e-2);
  EXPECT_NEAR(FixedField(jan, 88, 101), 2976.0, 1e-2);
  EXPECT_EQ(FixedColumns(jan, 102, 106), "     ");
  EXPECT_NEAR(FixedField(jan, 107, 114), (7.0 + 11.0 / 8) / 1.125, 1e-3);
  EXPECT_NEAR(FixedField(jan, 115, 122), 8.0, 1e-3);
  EXPECT_NEAR(FixedField(jan, 123, 136), (1488.0 + 2976.0) / 2, 1e-2);
  EXPECT_EQ(FixedField(lines[1], 4, 13), 0.0);  // February has no data: the line is not used
}

}  // namespace
}  // namespace velantis::engine::writers
