/*
 * Checks the statistics of vesk against values that can be worked out by hand or computed
 * independently from synthetic series. StatisticsSeries turns a function of the record index into
 * a data file, most tests describe its columns with SpeedAndDirection, and RunVesk returns the
 * arrays and settings slots to compare. The series are built so that the right answer is known
 * beforehand: straight ramps, a known Weibull distribution, a fixed shear exponent or a known
 * number of excluded records. With 10-minute steps, 6 records make an hour and 144 a day.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "vesk_harness.h"
#include "weibull.h"

namespace velantis::engine::testing {
namespace {

// Data file of count 10-minute records from 1 January 2021: date, time, then the values.
std::string StatisticsSeries(int count, const std::function<std::vector<double>(int)>& values) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += StepStamp(i);
    for (double v : values(i)) {
      char buf[32];
      // Values are rounded to four decimals, which limits how closely results can match the
      // formulas.
      std::snprintf(buf, sizeof buf, " %.4f", v);
      s += buf;
    }
    s += "\n";
  }
  return s;
}

// Columns 1 and 2 of the file hold date and time, so speed is read from column 3 and direction
// from column 4.
MastSpec SpeedAndDirection() {
  MastSpec spec;
  spec.columns[1] = {{3}};
  spec.columns[2] = {{4}};
  spec.start = "20210101000000";
  spec.end = "20211231235000";
  return spec;
}

TEST(VeskStatistics, LinearSeriesGivesExactHourlyAndDailyStatistics) {
  WorkFolder folder;
  // Speed rises 0.1 m/s per step within each day; the vane swings 350/10 across north.
  const auto file = folder.Write("mast.txt", StatisticsSeries(3 * 144, [](int i) {
    return std::vector<double>{2.0 + 0.1 * (i % 144), i % 2 ? 10.0 : 350.0};
  }));
  const VeskResult r = RunVesk(folder, SpeedAndDirection(), {file}, DefaultSettings());
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.settings[32], 3 * 144);
  // Hour 5 of 2 January: records 30..35 of the day: 2 + 0.1 * (30..35).
  EXPECT_NEAR(r.Hourly(1, 1, 1, 5, 2, 1, 2021), 2 + 0.1 * 32.5, 1e-4);
  // Statistics 3 and 4 are the smallest and largest value, records 30 and 35 of the day; statistic
  // 5 below is the sum, 12 + 19.5 = 31.5.
  EXPECT_NEAR(r.Hourly(1, 1, 3, 5, 2, 1, 2021), 5.0, 1e-4);
  EXPECT_NEAR(r.Hourly(1, 1, 4, 5, 2, 1, 2021), 5.5, 1e-4);
  EXPECT_NEAR(r.Hourly(1, 1, 5, 5, 2, 1, 2021), 6 * 2 + 0.1 * (30 + 31 + 32 + 33 + 34 + 35), 1e-3);
  // Six values 0.1 apart have variance 0.01 * (6 * 6 - 1) / 12 when divided by the number of
  // values, not by one less.
  EXPECT_NEAR(r.Hourly(1, 1, 2, 5, 2, 1, 2021), 0.1 * std::sqrt(35.0 / 12.0), 1e-4);
  EXPECT_EQ(r.HourlyN(1, 1, 5, 2, 1, 2021), 6);
  EXPECT_EQ(r.DailyN(1, 1, 2, 1, 2021), 144);
  // A day inside the period but without data must be counted as 0, not left at the -1 RunVesk
  // fills in.
  EXPECT_EQ(r.DailyN(1, 1, 4, 1, 2021), 0);
  EXPECT_NEAR(r.Daily(1, 1, 1, 3, 1, 2021), 2 + 0.1 * 71.5, 1e-4);
  // The three days are alike, so the overall mean equals the mean of any one day, 9.15.
  EXPECT_NEAR(r.settings[25], 2 + 0.1 * 71.5, 1e-4);
  // Vector mean across north is north, not south; the standard deviation is about 10 degrees.
  const float mean = r.Hourly(2, 1, 1, 5, 2, 1, 2021);
  EXPECT_LT(std::min(mean, 360 - mean), 1e-3);
  EXPECT_NEAR(r.Hourly(2, 1, 2, 5, 2, 1, 2021), 10.0, 0.2);
  // First and last record times.
  EXPECT_EQ(r.settings[187], 2021);
  EXPECT_EQ(r.settings[192], 0);
  EXPECT_EQ(r.settings[195], 3);  // day of the last record
  EXPECT_EQ(r.settings[196], 23);
  EXPECT_EQ(r.settings[197], 50);
  // Largest speed 16.3 m/s at 23:50 of the first day.
  EXPECT_NEAR(r.settings[155], 16.3, 1e-4);
  // The same maximum occurs on each of the three days; the first one must be reported.
  EXPECT_EQ(r.settings[158], 1);
  EXPECT_EQ(r.settings[159], 23);
  EXPECT_EQ(r.settings[34], 0);  // nothing missing
  // Engine's own files.
  const std::string wbl = folder.Read("vesk.wbl");
  EXPECT_EQ(std::count(wbl.begin(), wbl.end(), '\n'), 26);
  EXPECT_FALSE(folder.Read("Velantis.log").empty());
}

TEST(VeskStatistics, ConstantSpeedHasNoWeibullFit) {
  WorkFolder folder;
  // The direction varies between 100 and 106, so only the speed lacks the spread a fit needs.
  const auto file = folder.Write("mast.txt", StatisticsSeries(288, [](int i) { return std::vector<double>{8.0, 100.0 + i % 7}; }));
  const VeskResult r = RunVesk(folder, SpeedAndDirection(), {file}, DefaultSettings());
  EXPECT_EQ(r.code, 11);
}

TEST(VeskStatistics, WeibullSamplesAreFittedWithinTwoPercent) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  const double k = 2.2, c = 8.5;
  std::vector<double> speeds;
  // Inverts the Weibull distribution: a uniform u gives c * (-ln(1 - u))^(1/k), so u = 0.5 gives
  // about 7.2. As u stays below 1, the logarithm is finite. The fixed seed makes each run use the
  // same sample.
  for (int i = 0; i < 20000; ++i) speeds.push_back(c * std::pow(-std::log(1 - uni(rng)), 1 / k));
  for (int method : {1, 2}) {
    const WeibullFit f = FitWeibullSamples(speeds, method);
    EXPECT_NEAR(f.k, k, 0.02 * k) << method;
    EXPECT_NEAR(f.c, c, 0.02 * c) << method;
  }
  // Through the whole run, from a data file.
  WorkFolder folder;
  const auto file = folder.Write("mast.txt", StatisticsSeries(20000, [&](int i) {
    return std::vector<double>{speeds[static_cast<size_t>(i)], std::fmod(i * 7.3, 360.0)};
  }));
  auto settings = DefaultSettings();
  settings[185] = 0;  // no spike correction on independent samples
  const VeskResult r = RunVesk(folder, SpeedAndDirection(), {file}, settings);
  ASSERT_EQ(r.code, 0);
  EXPECT_NEAR(r.settings[30], k, 0.02 * k);
  EXPECT_NEAR(r.settings[31], c, 0.02 * c);
}

// The sector shares of slots 400+4n+k are of the records that fall in a sector: a quarter of
// the records without a direction leaves them adding up to 1.
TEST(VeskStatistics, SectorSharesAreOfTheRecordsWithADirection) {
  constexpr int kSectors = 12, kRecords = 9 * 144;
  // Each day keeps to one of three directions, near 0, 120 or 240 degrees, and every fourth record
  // carries -999 for no direction.
  auto direction = [](int i) { return i % 4 == 3 ? -999.0 : 120.0 * ((i / 144) % 3) + i % 7; };
  WorkFolder folder;
  const auto file = folder.Write("mast.txt", StatisticsSeries(kRecords, [&](int i) {
    return std::vector<double>{4 + (i * 37 % 100) / 10.0, direction(i)};
  }));
  std::vector<double> inSector(kSectors + 1, 0.0);
  double withDirection = 0;
  for (int i = 0; i < kRecords; ++i) {
    if (direction(i) < 0) continue;
    // Sectors are 30 degrees wide and centred on north, hence the shift by 15; the modulo brings
    // 345 degrees and above back to sector 1. Here 120 gives 135 / 30 = 4.5, so sector 5. Of 1296
    // records 972 have a direction, 324 in each of sectors 1, 5 and 9.
    inSector[static_cast<size_t>(int(std::floor((direction(i) + 15) / 30)) % kSectors + 1)] += 1;
    withDirection += 1;
  }
  auto settings = DefaultSettings(kSectors);
  settings[185] = 0;
  const VeskResult r = RunVesk(folder, SpeedAndDirection(), {file}, settings);
  ASSERT_EQ(r.code, 0);
  // Records without a direction still count in slot 32. Dividing by this number would make the
  // shares add up to 0.75 instead of 1.
  ASSERT_EQ(r.settings[32], kRecords);
  double sum = 0;
  for (int k = 1; k <= kSectors; ++k) {
    const float share = r.settings[static_cast<size_t>(400 + 4 * kSectors + k)];
    EXPECT_NEAR(share, inSector[static_cast<size_t>(k)] / withDirection, 1e-6) << "sector " << k;
    sum += share;
  }
  EXPECT_NEAR(sum, 1.0, 1e-5);
}

TEST(VeskStatistics, KnownShearGivesTheExponentAndTheHubSpeed) {
  WorkFolder folder;
  const double alpha = 0.2;
  const auto file = folder.Write("mast.txt", StatisticsSeries(1000, [&](int i) {
    const double u10 = 4 + 6 * (0.5 + 0.5 * std::sin(i * 0.05));
    // The speeds at 40 m and 10 m keep the ratio 4^0.2, so each record gives the exponent
    // ln(ratio) / ln(40 / 10) = 0.2.
    return std::vector<double>{u10, u10 * std::pow(4.0, alpha), 200 + 30 * std::sin(i * 0.01)};
  }));
  MastSpec spec;
  spec.columns[1] = {{3}, {4}};
  spec.columns[2] = {{5}};
  spec.heights = {10, 40};
  spec.reference[1] = 1;
  auto settings = DefaultSettings();
  settings[18] = 80;  // hub height
  const VeskResult r = RunVesk(folder, spec, {file}, settings);
  ASSERT_EQ(r.code, 0);
  EXPECT_NEAR(r.settings[219], 1.0, 1e-6);  // every record has an accepted exponent
  for (int b = 5; b <= 10; ++b) {
    // The 10 m speed stays between 4 and 10 m/s; a bin without records has no mean exponent to
    // compare.
    if (r.binCounts[static_cast<size_t>(b - 1)] == 0) continue;
    EXPECT_NEAR(r.binStats[static_cast<size_t>(b - 1)], alpha, 1e-3) << b;
  }
  // Slot 25 is the mean at the 10 m reference, and the hub at 80 m is 8 times as high, so the
  // factor is 8^0.2, about 1.52.
  const double expectedHub = r.settings[25] * std::pow(8.0, alpha);
  EXPECT_NEAR(r.settings[141], expectedHub, 1e-3 * expectedHub);
}

TEST(VeskStatistics, UnsortedInputGivesTheSameResultsAsSorted) {
  const int n = 2000;
  std::vector<std::string> lines;
  std::istringstream in(StatisticsSeries(n, [](int i) {
    return std::vector<double>{5 + 4 * std::sin(i * 0.03) + 0.01 * (i % 13), std::fmod(i * 3.7, 360.0)};
  }));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::string sorted, shuffled;
  // The sorted text must be joined before the shuffle, which reorders lines in place.
  for (const auto& l : lines) sorted += l + "\n";
  std::mt19937 rng(3);
  std::shuffle(lines.begin(), lines.end(), rng);
  for (const auto& l : lines) shuffled += l + "\n";
  WorkFolder a, b;
  const VeskResult ra = RunVesk(a, SpeedAndDirection(), {a.Write("m.txt", sorted)}, DefaultSettings());
  const VeskResult rb = RunVesk(b, SpeedAndDirection(), {b.Write("m.txt", shuffled)}, DefaultSettings());
  ASSERT_EQ(ra.code, 0);
  ASSERT_EQ(rb.code, 0);
  for (int slot : {25, 30, 31, 32, 155, 187, 193, 289, 290}) EXPECT_FLOAT_EQ(ra.settings[slot], rb.settings[slot]) << slot;
  // The vectors are compared exactly, without a tolerance, so even a rounding difference from
  // adding records in another order would fail here.
  EXPECT_EQ(ra.hourlyStats, rb.hourlyStats);
}

TEST(VeskStatistics, ExcludedPeriodsLeaveTheirRecordsOut) {
  WorkFolder folder;
  const auto file = folder.Write("mast.txt", StatisticsSeries(3 * 144, [](int i) {
    return std::vector<double>{6 + std::sin(i * 0.1), std::fmod(i * 11.0, 360.0)};
  }));
  const VeskResult r = RunVesk(folder, SpeedAndDirection(), {file}, DefaultSettings(),
                               "02/01/2021 00:00:00 - 02/01/2021 23:50:00\r\n"
                               "03/01/2021 10:00:00 - 03/01/2021 10:00:00\r\n");
  ASSERT_EQ(r.code, 0);
  // The first period takes out all 144 records of 2 January. The second begins and ends at the
  // same minute and takes out one, because both limits belong to the period: 145 records in 2
  // periods.
  EXPECT_EQ(r.settings[369], 145);
  EXPECT_EQ(r.settings[370], 2);
  EXPECT_EQ(r.settings[32], 3 * 144 - 145);
  EXPECT_EQ(r.DailyN(1, 1, 2, 1, 2021), 0);
  // Hour 10 of 3 January loses only its 10:00 record, so 5 of 6 remain.
  EXPECT_EQ(r.HourlyN(1, 1, 10, 3, 1, 2021), 5);
  EXPECT_GE(r.settings[4], 145);  // counted into the warnings
}

}  // namespace
}  // namespace velantis::engine::testing

namespace velantis::engine::testing {
namespace {

TEST(VeskStatistics, FormatCodesDecodeComponentsAndTurbulenceIntensity) {
  WorkFolder folder;
  // Wind from the west at 5 m/s: U = +5 (blowing east), V = 0; TI 10 % written in percent;
  // direction of a second vane written as the direction the wind blows towards (90 degrees).
  std::string s;
  for (int i = 0; i < 300; ++i) {
    const double speed = 2 + 0.2 * (i % 50);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s %.4f 0 10 90\n", StepStamp(i).c_str(), speed);
    s += buf;
  }
  MastSpec spec;
  // Column 3 serves twice, as the U component and as a plain speed; with V at 0 both give the same
  // speed.
  spec.columns[1] = {{3, 1, 0, 1}, {3, 1, 0, 0}};
  spec.columns[2] = {{4, 1, 0, 1}, {6, 1, 0, 2}};
  spec.columns[3] = {{5, 1, 0, 2}, {5, 1, 0, 2}};
  spec.heights = {10, 10};
  auto settings = DefaultSettings();
  settings[295] = 0;
  settings[287] = 0;  // the second vane is constant on purpose
  const VeskResult r = RunVesk(folder, spec, {folder.Write("uv.txt", s)}, settings);
  ASSERT_EQ(r.code, 0);
  const float mean = r.Overall(1, 1, 1);
  EXPECT_NEAR(r.Overall(2, 1, 1), 270.0, 1e-3);          // from the west
  EXPECT_NEAR(r.Overall(2, 2, 1), 270.0, 1e-3);          // 90 + 180
  EXPECT_NEAR(r.Overall(3, 1, 1), 0.1 * mean, 1e-4);     // SDV = TI / 100 x speed
  // The 300 records are six full cycles of 50 speeds from 2 to 11.8, so the mean is 6.9 and the
  // expected standard deviation above is 0.69.
  EXPECT_NEAR(mean, 2 + 0.2 * 24.5, 1e-3);
}

}  // namespace
}  // namespace velantis::engine::testing
