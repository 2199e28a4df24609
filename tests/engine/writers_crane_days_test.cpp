#include <gtest/gtest.h>

#include "support/fixed_columns.h"
#include "writers/crane_days_writer.h"
#include "writers_sample_run.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::At;
using velantis::engine::testing::SampleRun;

// The working window of one day, 07:00 to 16:50 every 10 minutes (60 records), at `speed`;
// `count` limits the records written.
void AddWindow(SampleRun& run, int year, int month, int day, float speed, int count = 60, float gustySpeed = -1) {
  for (int i = 0; i < count; ++i) {
    const float u = (i == 30 && gustySpeed > 0) ? gustySpeed : speed;
    run.Add({At(year, month, day, 7 + i / 6, (i % 6) * 10), u, 90.0f});
  }
}

TEST(WritersCraneDays, CountsDaysBelowForceFourAndScalesThemToTheMonth) {
  SampleRun run(8);
  run.Add({At(2013, 1, 1, 6, 50), 12.0f, 90.0f});  // outside the window: does not spoil the day
  AddWindow(run, 2013, 1, 1, 3.0f);                // suitable
  AddWindow(run, 2013, 1, 2, 3.0f, 60, 5.5f);      // one step at 5.5 m/s: not suitable
  AddWindow(run, 2013, 1, 3, 3.0f, 30);            // half covered: no data for the day
  AddWindow(run, 2013, 3, 5, 4.0f);                // suitable
  AddWindow(run, 2014, 3, 5, 5.0f);                // suitable, a second year of March
  const auto lines = CraneDaysLines(run.Build());
  ASSERT_EQ(lines.size(), 12u);
  struct Expected { int month; double days; double suitable; double observed; double years; };
  const Expected table[] = {
      {1, 15.5, 1, 2, 1},  // 1 of 2 days, times the 31 days of January
      {2, 0, 0, 0, 0},
      {3, 31, 2, 2, 2},
      {12, 0, 0, 0, 0},
  };
  for (const Expected& e : table) {
    const auto items = velantis::testing::FreeFormatNumbers(lines[e.month - 1]);
    ASSERT_EQ(items.size(), 5u) << lines[e.month - 1];
    EXPECT_EQ(items[0], e.month);
    EXPECT_DOUBLE_EQ(items[1], e.days) << lines[e.month - 1];
    EXPECT_EQ(items[2], e.suitable);
    EXPECT_EQ(items[3], e.observed);
    EXPECT_EQ(items[4], e.years);  // item 5 > 0 exactly for months with days of data
  }
}

TEST(WritersCraneDays, UsesTheHubHeightSpeedWhenTheRunHasOne) {
  SampleRun run(8);
  run.summary.hubHeight = 90;
  for (int i = 0; i < 60; ++i) run.Add({At(2013, 6, 1, 7 + i / 6, (i % 6) * 10), 4.0f, 90.0f, kMissing, kMissing, 6.0f});
  const auto items = velantis::testing::FreeFormatNumbers(CraneDaysLines(run.Build())[5]);
  EXPECT_EQ(items[2], 0);  // 4 m/s measured, but 6 m/s at hub height
  EXPECT_EQ(items[3], 1);
}

}  // namespace
}  // namespace velantis::engine::writers
