#include <gtest/gtest.h>

#include <cmath>

#include "support/fixed_columns.h"
#include "writers/monthly_distribution_writer.h"
#include "writers/sheet_data.h"
#include "writers/speed_distributions.h"
#include "writers_sample_run.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::At;
using velantis::engine::testing::SampleRun;
using velantis::testing::FixedColumns;
using velantis::testing::FixedCount;
using velantis::testing::FixedField;
using velantis::testing::IsRightAlignedNumber;

constexpr int kMonthlySectors = 8;

double Field(const std::string& line, int v) { return FixedField(line, 9 * v - 4, 9 * v + 4); }

// January: 6 records at 3.5 m/s from sector 2 and 4 at 7.5 m/s from sector 5;
// February: 5 records at 10.5 m/s from sector 1.
SampleRun TwoMonthRun() {
  SampleRun run(kMonthlySectors);
  run.settings[249] = 0;  // every month with data enters the 12-month average
  for (int i = 0; i < 6; ++i) run.Add({At(2013, 1, 1, i), 3.5f, run.SectorCentre(2)});
  for (int i = 0; i < 4; ++i) run.Add({At(2013, 1, 2, i), 7.5f, run.SectorCentre(5)});
  for (int i = 0; i < 5; ++i) run.Add({At(2013, 2, 1, i), 10.5f, run.SectorCentre(1)});
  return run;
}

TEST(WritersMonthlyDistribution, DistributionFieldsAreFractionsPerColumn) {
  SampleRun run = TwoMonthRun();
  const RunData& data = run.Build();
  const auto lines = MonthlyDistributionLines(data, ComputeSpeedDistributions(data, false));
  ASSERT_EQ(lines.size(), 33u + 12u * 30u);
  for (int b = 1; b <= kSpeedBins; ++b) {
    for (int v = 1; v <= 14; ++v) EXPECT_TRUE(IsRightAlignedNumber(FixedColumns(lines[b], 9 * v - 4, 9 * v + 4)));
  }
  struct Cell { int bin; int field; double share; };
  const Cell cells[] = {
      {4, 1, 6.0 / 15}, {8, 1, 4.0 / 15}, {11, 1, 5.0 / 15},  // all data
      {4, 2, 0.3},      {8, 2, 0.2},      {11, 2, 0.5},       // mean of January and February
      {4, 3, 0.6},      {8, 3, 0.4},      {11, 4, 1.0},       // January, February
      {4, 5, 0.0},
  };
  for (const Cell& c : cells) EXPECT_NEAR(Field(lines[c.bin], c.field), c.share, 1e-5) << c.bin << "/" << c.field;
  for (int v = 1; v <= 14; ++v) {
    double sum = 0;
    for (int b = 1; b <= kSpeedBins; ++b) sum += Field(lines[b], v);
    EXPECT_NEAR(sum, v <= 4 ? 1.0 : 0.0, 1e-4) << "field " << v;
  }
}

TEST(WritersMonthlyDistribution, SummaryRowsHoldMeanSpeedWeibullAndAvailability) {
  SampleRun run = TwoMonthRun();
  const RunData& data = run.Build();
  const auto lines = MonthlyDistributionLines(data, ComputeSpeedDistributions(data, false));
  const std::string& mean = lines[29];
  EXPECT_NEAR(Field(mean, 1), 6.9, 1e-3);
  EXPECT_NEAR(Field(mean, 2), 7.8, 1e-3);
  EXPECT_NEAR(Field(mean, 3), 5.1, 1e-3);
  EXPECT_NEAR(Field(mean, 4), 10.5, 1e-3);
  EXPECT_GT(Field(lines[30], 3), 0.0);      // January has two occupied bins: a Weibull k
  EXPECT_EQ(Field(lines[30], 4), 0.0);      // February has one: no fit
  EXPECT_NEAR(Field(lines[32], 3), 10.0 / (31 * 144) * 100, 0.006);  // availability, percent
  EXPECT_NEAR(Field(lines[32], 4), 5.0 / (28 * 144) * 100, 0.006);
}

TEST(WritersMonthlyDistribution, MonthSectionsCountRecordsPerSectorAndBin) {
  SampleRun run = TwoMonthRun();
  const RunData& data = run.Build();
  const auto lines = MonthlyDistributionLines(data, ComputeSpeedDistributions(data, false));
  auto count = [&](int month, int line, int field) {
    return FixedCount(lines[static_cast<size_t>(33 + (month - 1) * 30 + 3 + line - 1)], 6 * field - 1, 6 * field + 4);
  };
  EXPECT_EQ(FixedColumns(lines[33 + 1], 7, 9), "Jan");
  EXPECT_EQ(FixedColumns(lines[33 + 30 + 1], 7, 9), "Feb");
  EXPECT_EQ(count(1, 4, 2), 6);
  EXPECT_EQ(count(1, 8, 5), 4);
  EXPECT_EQ(count(1, 4, kMonthlySectors + 1), 6);   // all directions of bin 4
  EXPECT_EQ(count(1, 27, 2), 6);             // sector total
  EXPECT_EQ(count(1, 27, kMonthlySectors + 1), 10);  // the month's grand total
  EXPECT_EQ(count(2, 11, 1), 5);
  EXPECT_EQ(count(2, 27, kMonthlySectors + 1), 5);
  EXPECT_EQ(count(3, 27, kMonthlySectors + 1), 0);
}

// Records whose direction is missing have no sector but still belong to their month and speed
// bin: the all-direction field counts them, so the months add up to the year's bin totals.
TEST(WritersMonthlyDistribution, AllDirectionFieldsOfAMonthCountRecordsWithoutDirection) {
  SampleRun run(kMonthlySectors);
  for (int i = 0; i < 6; ++i) run.Add({At(2013, 1, 1, i), 3.5f, run.SectorCentre(2)});
  for (int i = 0; i < 3; ++i) run.Add({At(2013, 1, 1, 10 + i), 3.5f});
  for (int i = 0; i < 2; ++i) run.Add({At(2013, 1, 2, i), 7.5f});
  for (int i = 0; i < 5; ++i) run.Add({At(2013, 2, 1, i), 10.5f, run.SectorCentre(1)});
  run.Add({At(2013, 2, 1, 12), 10.5f});
  const RunData& data = run.Build();
  const auto lines = MonthlyDistributionLines(data, ComputeSpeedDistributions(data, false));
  auto count = [&](int month, int line, int field) {
    return FixedCount(lines[static_cast<size_t>(33 + (month - 1) * 30 + 3 + line - 1)], 6 * field - 1, 6 * field + 4);
  };
  constexpr int kAll = kMonthlySectors + 1;
  struct Expected { int month, line, field, count; };
  const Expected cases[] = {
      {1, 4, 2, 6},     // sector 2 of bin 4: the records with a direction only
      {1, 4, kAll, 9},  // bin 4 over all directions: with the 3 without a direction
      {1, 8, kAll, 2},  // a bin of records without a direction alone
      {1, 27, 2, 6},    // sector total
      {1, 27, kAll, 11},
      {2, 11, 1, 5},
      {2, 11, kAll, 6},
      {2, 27, 1, 5},
      {2, 27, kAll, 6},
  };
  for (const Expected& c : cases)
    EXPECT_EQ(count(c.month, c.line, c.field), c.count) << "month " << c.month << " line " << c.line << " field " << c.field;
  for (int s = 1; s <= kMonthlySectors; ++s) EXPECT_EQ(count(1, 8, s), 0) << "sector " << s;
}

TEST(WritersMonthlyDistribution, MonthsBelowTheCompletenessLimitStayOutOfTheAverage) {
  SampleRun run = TwoMonthRun();
  run.settings[249] = 30;
  const SpeedDistributions d = ComputeSpeedDistributions(run.Build(), false);
  EXPECT_EQ(d.monthsInAverage, 0);
  EXPECT_EQ(d.share[kTwelveMonthBlock][4], 0.0);
}

TEST(WritersWeibullFit, RecoversTheParametersOfABinnedWeibullDistribution) {
  for (const auto& [k, c] : {std::pair{2.0, 8.0}, std::pair{1.6, 6.0}, std::pair{2.8, 10.0}}) {
    std::vector<double> centres, weights;
    for (int b = 0; b < 40; ++b) {
      centres.push_back(b + 0.5);
      weights.push_back(std::exp(-std::pow(b / c, k)) - std::exp(-std::pow((b + 1) / c, k)));
    }
    const WeibullFit fit = FitBinnedWeibull(centres, weights);
    EXPECT_NEAR(fit.k, k, 0.05 * k);
    EXPECT_NEAR(fit.c, c, 0.03 * c);
  }
  EXPECT_FALSE(FitBinnedWeibull({3.5}, {1.0}).valid());
}

}  // namespace
}  // namespace velantis::engine::writers
