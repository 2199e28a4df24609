/*
 * Checks the mean day by hour, once for all data and once per calendar month, on three records
 * that share hour 3. Speeds are averaged over the records of an hour, while energy is the mean per
 * step scaled to the six 10-minute steps of an hour. Hours without records must still get a line,
 * filled with zeros, because the position of a line gives its month and hour.
 */
#include <gtest/gtest.h>

#include "support/fixed_columns.h"
#include "writers/diurnal_writer.h"
#include "writers_sample_run.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::At;
using velantis::engine::testing::SampleRun;
using velantis::testing::FixedColumns;
using velantis::testing::FixedCount;
using velantis::testing::FixedField;
using velantis::testing::IsRightAlignedNumber;

// 10-minute steps: at 03:00 and 03:10 in January (4 and 6 m/s, 50 and 70 kWh per step) and at
// 03:20 in March (8 m/s, 100 kWh).
SampleRun DiurnalRun() {
  SampleRun run(8);
  run.Add({At(2013, 1, 1, 3, 0), 4.0f, 90.0f, kMissing, kMissing, kMissing, 50.0f});
  run.Add({At(2013, 1, 2, 3, 10), 6.0f, 90.0f, kMissing, kMissing, kMissing, 70.0f});
  run.Add({At(2013, 3, 1, 3, 20), 8.0f, 90.0f, kMissing, kMissing, kMissing, 100.0f});
  return run;
}

TEST(WritersDiurnal, AllDataDayHasTwentyFourHoursNumberedFromZero) {
  SampleRun run = DiurnalRun();
  const auto lines = DiurnalLines(run.Build());
  ASSERT_EQ(lines.size(), 24u);
  for (int h = 0; h < 24; ++h) {
    const std::string& line = lines[static_cast<size_t>(h)];
    EXPECT_EQ(FixedCount(line, 1, 3), h);
    EXPECT_TRUE(IsRightAlignedNumber(FixedColumns(line, 4, 11)));
    // Column 12 is a blank separator; the string index counts from 0, the column helpers from 1.
    EXPECT_EQ(line[11], ' ');
    EXPECT_TRUE(IsRightAlignedNumber(FixedColumns(line, 13, 26)));
  }
  // (4 + 6 + 8) / 3, with January and March pooled.
  EXPECT_NEAR(FixedField(lines[3], 4, 11), 6.0, 1e-3);
  // Mean energy per step (73.33 kWh) over the six steps of an hour.
  EXPECT_NEAR(FixedField(lines[3], 13, 26), 220.0 / 3 * 6, 1e-3);
  EXPECT_EQ(FixedField(lines[4], 4, 11), 0.0);
}

TEST(WritersDiurnal, MonthlyDaysFollowTheCalendarMonths) {
  SampleRun run = DiurnalRun();
  const auto lines = MonthlyDiurnalLines(run.Build());
  ASSERT_EQ(lines.size(), 288u);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Hours run fastest: line index 51 is month 51 / 24 + 1 = 3, hour 51 % 24 = 3.
    EXPECT_EQ(FixedCount(lines[i], 1, 3), static_cast<int>(i / 24) + 1);
    EXPECT_EQ(FixedCount(lines[i], 4, 6), static_cast<int>(i % 24));
    EXPECT_TRUE(IsRightAlignedNumber(FixedColumns(lines[i], 7, 14)));
    EXPECT_TRUE(IsRightAlignedNumber(FixedColumns(lines[i], 15, 28)));
  }
  EXPECT_NEAR(FixedField(lines[3], 7, 14), 5.0, 1e-3);
  // January has 50 and 70 kWh, a mean of 60 per step, times six steps.
  EXPECT_NEAR(FixedField(lines[3], 15, 28), 360.0, 1e-3);
  EXPECT_NEAR(FixedField(lines[2 * 24 + 3], 7, 14), 8.0, 1e-3);
  EXPECT_NEAR(FixedField(lines[2 * 24 + 3], 15, 28), 600.0, 1e-3);
  // February has no records, so its hour 3 stays at zero.
  EXPECT_EQ(FixedField(lines[24 + 3], 7, 14), 0.0);
}

}  // namespace
}  // namespace velantis::engine::writers
