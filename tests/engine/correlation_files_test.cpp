/*
 * Runs belvanne on small synthetic site series in a temporary working folder and checks the files
 * it leaves there against the series that went in. FilesRun prepares the input and makes the call
 * in its constructor, so a test starts with finished output; the last test sets up a bench of its
 * own. The binary files are read strictly in sequence, each read moving the position on, so the
 * calls must follow the file layout even for values that are not checked. AtEnd then proves that
 * no field was missed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "correlation/corr_series_file.h"
#include "correlation_harness.h"
#include "support/fixed_columns.h"

namespace velantis::engine::correlation::testing {
namespace {

using velantis::testing::TempFolder;

// Two days of 10-minute records of both sites: speed, direction, SDV and gust. The target is
// 0.8 * reference + 1 and its clock runs one step late; the third record of the reference has no
// speed. Directions: the first day from the east (sector 3 of 8), the second from the north
// (sector 1).
struct FilesRun {
  // Holds the temporary folder, so the output can be opened only while the FilesRun is alive.
  CorrelationBench bench;
  CorrSeries ref, target;
  CorrCall call;
  static constexpr size_t kN = 288;

  FilesRun() {
    const int32_t start = Packed(2021, 2, 1);
    // Speeds stay between about 3 and 11.8 m/s, inside the 15 bins of 1 m/s set below, so the
    // binned counts can add up to the full number of pairs.
    const auto speed = [](size_t i) { return i == 2 ? NAN : static_cast<float>(7 + 4 * std::sin(i / 13.0) + (i % 5) * 0.2); };
    const auto direction = [](size_t i) { return i < 144 ? 90.0f : 10.0f; };
    // SDV and gust are multiples of the speed, so the NaN at index 2 spreads to them and, through
    // the same function, to the target.
    ref = MakeSeries({start, 600, kN, speed, direction, [&](size_t i) { return 0.1f * speed(i); },
                      [&](size_t i) { return 1.5f * speed(i); }});
    // Target record i carries the wind of reference record i with a time stamp 600 s later. With
    // 287 records both series end at the same stamp, and reference record 287 has no partner once
    // the lag is taken out.
    target = MakeSeries({start + 600, 600, kN - 1, [&](size_t i) { return 0.8f * speed(i) + 1; },
                         [&](size_t i) { return direction(i) + 5; }, [&](size_t i) { return 0.12f * speed(i); },
                         [&](size_t i) { return 1.6f * speed(i); }});
    bench.WriteBinary("ref.bin", ref, 600);
    bench.WriteBinary("target.bin", target, 600);
    bench.iniValue = 1;  // search +-1 hour
    bench.bins = 15;
    bench.output1 = "concurrent.txt";
    bench.output2 = "predicted.txt";
    // Run comes last because it uses the settings above and needs both series files in the folder.
    call = bench.Run();
  }
  BinaryReader Open(const std::string& name) { return BinaryReader(TempFolder::ReadFile(bench / name), name); }
};

// Reads one block in file order (speeds, directions, optional SDV and gust, times) and compares
// entry k with record index[k] of the series. The flags must match what the file holds, or the
// later columns are read from the wrong place.
void ExpectBlock(BinaryReader& r, const CorrSeries& s, const std::vector<size_t>& index, bool sdv, bool gust) {
  const auto speeds = r.Singles(index.size());
  const auto dirs = r.Singles(index.size());
  const auto sdvs = sdv ? r.Singles(index.size()) : std::vector<float>{};
  const auto gusts = gust ? r.Singles(index.size()) : std::vector<float>{};
  const auto times = r.Int32s(index.size());
  for (size_t k = 0; k < index.size(); ++k) {
    const size_t i = index[k];
    // A missing value is a NaN in the series but -999 in the file, so it is translated before the
    // comparison.
    EXPECT_EQ(speeds[k], Valid(s.speed[i]) ? s.speed[i] : -999.0f) << k;
    EXPECT_EQ(dirs[k], s.direction[i]) << k;
    if (sdv) {
      EXPECT_EQ(sdvs[k], Valid(s.sdv[i]) ? s.sdv[i] : -999.0f) << k;
    }
    if (gust) {
      EXPECT_EQ(gusts[k], Valid(s.gust[i]) ? s.gust[i] : -999.0f) << k;
    }
    EXPECT_EQ(times[k], s.time[i]) << k;
  }
}

std::vector<size_t> Range(size_t from, size_t count) {
  std::vector<size_t> v(count);
  for (size_t k = 0; k < count; ++k) v[k] = from + k;
  return v;
}

TEST(CorrelationFiles, SeriesFilesReadBack) {
  FilesRun run;
  ASSERT_EQ(run.call.code, 0);
  // The lag of one 600 s step comes back as 10 minutes. Slots 139 and 140 are 0 because both sites
  // have SDV and gust; without them they read 1.
  EXPECT_EQ(run.call.S(126), 10.0f);
  EXPECT_EQ(run.call.S(139), 0.0f);
  EXPECT_EQ(run.call.S(140), 0.0f);
  {
    BinaryReader r = run.Open("ref0-inc0.bin");
    r.Int32();
    ASSERT_EQ(r.Int32(), static_cast<int32_t>(FilesRun::kN));
    const auto header = r.Int32s(4);
    EXPECT_EQ(header[2], 1);
    EXPECT_EQ(header[3], 1);
    ExpectBlock(r, run.ref, Range(0, FilesRun::kN), true, true);
    ASSERT_EQ(r.Int32(), static_cast<int32_t>(FilesRun::kN - 1));
    r.Int32s(4);
    ExpectBlock(r, run.target, Range(0, FilesRun::kN - 1), true, true);
    EXPECT_TRUE(r.AtEnd());
  }
  {
    BinaryReader r = run.Open("ref-inc.bin");
    r.Int32();
    // Both headers stand together here, ahead of the two counts and blocks, whereas ref0-inc0.bin
    // gives each site its count, header and block in turn.
    const auto refHeader = r.Int32s(4), targetHeader = r.Int32s(4);
    EXPECT_EQ(refHeader[2], 1);
    EXPECT_EQ(targetHeader[3], 1);
    ASSERT_EQ(r.Int32(), static_cast<int32_t>(FilesRun::kN));
    ExpectBlock(r, run.ref, Range(0, FilesRun::kN), true, true);
    ASSERT_EQ(r.Int32(), static_cast<int32_t>(FilesRun::kN - 1));
    ExpectBlock(r, run.target, Range(0, FilesRun::kN - 1), true, true);
    EXPECT_TRUE(r.AtEnd());
  }
  {
    // Every target record has its reference record one step earlier: reference 0..286.
    BinaryReader r = run.Open("sync.bin");
    r.Int32();
    // One count serves both blocks. The target block keeps its own time stamps, one step later
    // than those of the reference, and the pair without a speed stays in as -999.
    ASSERT_EQ(r.Int32(), static_cast<int32_t>(FilesRun::kN - 1));
    ExpectBlock(r, run.ref, Range(0, FilesRun::kN - 1), true, true);
    ExpectBlock(r, run.target, Range(0, FilesRun::kN - 1), true, true);
    EXPECT_TRUE(r.AtEnd());
  }
  {
    BinaryReader r = run.Open("pred.bin");
    r.Int32();
    // The prediction covers all 288 reference records, including the last one, which has no
    // concurrent target.
    ASSERT_EQ(r.Int32(), static_cast<int32_t>(FilesRun::kN));
    const auto speed = r.Singles(FilesRun::kN);
    const auto direction = r.Singles(FilesRun::kN);
    r.Singles(FilesRun::kN);  // SDV
    const auto gust = r.Singles(FilesRun::kN);
    const auto times = r.Int32s(FilesRun::kN);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(speed[2], -999.0f);
    // Samples both days: records 0 and 100 turn from 90 to 95 degrees, record 200 from 10 to 15.
    for (size_t i : {0u, 100u, 200u}) {
      EXPECT_NEAR(speed[i], 0.8 * run.ref.speed[i] + 1, 1e-3) << i;
      EXPECT_NEAR(direction[i], run.ref.direction[i] + 5, 1e-3) << i;
      EXPECT_GT(gust[i], speed[i]);
      EXPECT_EQ(times[i], run.ref.time[i]);
    }
  }
  // The named output files are series texts that belvanne reads back.
  CorrSeries predicted, concurrent;
  ASSERT_EQ(ReadSeriesFile(run.bench / "predicted.txt", predicted).status, SeriesReadStatus::kOk);
  EXPECT_EQ(predicted.size(), FilesRun::kN);
  EXPECT_NEAR(predicted.speed[10], 0.8 * run.ref.speed[10] + 1, 0.01);
  ASSERT_EQ(ReadSeriesFile(run.bench / "concurrent.txt", concurrent).status, SeriesReadStatus::kOk);
  // The concurrent file holds the 287 pairs, stamped with the reference times rather than the
  // later target times.
  EXPECT_EQ(concurrent.size(), FilesRun::kN - 1);
  EXPECT_EQ(concurrent.time[0], run.ref.time[0]);
}

TEST(CorrelationFiles, SyncUdirHoldsAllPairsThenEachSector) {
  FilesRun run;
  ASSERT_EQ(run.call.code, 0);
  BinaryReader r = run.Open("sync-udir.bin");
  r.Int32();
  const int32_t n = r.Int32();
  EXPECT_EQ(n, static_cast<int32_t>(FilesRun::kN - 2));  // the pair without a reference speed left out
  const auto refSpeed = r.Singles(static_cast<size_t>(n));
  const auto targetSpeed = r.Singles(static_cast<size_t>(n));
  for (size_t k = 0; k < refSpeed.size(); ++k) EXPECT_NEAR(targetSpeed[k], 0.8 * refSpeed[k] + 1, 1e-4);
  const int32_t m = r.Int32();
  EXPECT_EQ(m, n);
  // The second group has its own count and two columns of that length; they are read past to reach
  // the sectors, which repeat the same two groups.
  r.Singles(2 * static_cast<size_t>(m));
  int32_t speedPairs = 0;
  std::vector<int32_t> perSector;
  for (int s = 1; s <= 8; ++s) {
    const int32_t ns = r.Int32();
    if (ns > 0) r.Singles(2 * static_cast<size_t>(ns));
    const int32_t ms = r.Int32();
    if (ms > 0) r.Singles(2 * static_cast<size_t>(ms));
    perSector.push_back(ns);
    speedPairs += ns;
  }
  EXPECT_TRUE(r.AtEnd());
  // The two sectors checked below hold 143 pairs each, which makes 286 and leaves none for the
  // other six.
  EXPECT_EQ(speedPairs, n);
  EXPECT_EQ(perSector[0], 143);  // north: the second day's pairs (the last has no target)
  EXPECT_EQ(perSector[2], 143);  // east: the first day's less the one without a speed
}

TEST(CorrelationFiles, DistributionsSumToOne) {
  FilesRun run;
  ASSERT_EQ(run.call.code, 0);
  {
    BinaryReader r = run.Open("pdir.bin");
    EXPECT_EQ(r.Int32(), 8);
    r.Int32();
    const auto angles = r.Singles(8);
    EXPECT_FLOAT_EQ(angles[0], 0.0f);
    EXPECT_FLOAT_EQ(angles[2], 90.0f);
    for (int c = 0; c < 6; ++c) {
      const auto column = r.Singles(8);
      double sum = 0;
      for (float v : column) sum += v;
      // The fifth of the six columns is expected to be empty in this run; the others are shares
      // that add up to 1.
      EXPECT_NEAR(sum, c == 4 ? 0.0 : 1.0, 1e-5) << c;
      if (c == 0) {
        // Column 0 counts the reference records that have a speed, paired or not: 288 less one
        // gives 287, of which 144 are from the north and 143 from the east.
        EXPECT_NEAR(column[0], 144.0 / 287.0, 1e-5);
        EXPECT_NEAR(column[2], 143.0 / 287.0, 1e-5);
      }
    }
    EXPECT_TRUE(r.AtEnd());
  }
  {
    BinaryReader r = run.Open("pu.bin");
    EXPECT_EQ(r.Int32(), 15);
    r.Int32();
    EXPECT_FLOAT_EQ(r.Single(), 1.0f);
    // 15 bins need 16 limits; with a width of 1, limit k is k m/s.
    const auto limits = r.Singles(16);
    EXPECT_FLOAT_EQ(limits[3], 3.0f);
    for (int c = 0; c < 6; ++c) {
      const auto column = r.Singles(15);
      double sum = 0;
      for (float v : column) sum += v;
      EXPECT_NEAR(sum, c == 4 ? 0.0 : 1.0, 1e-5) << c;
    }
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(CorrelationFiles, SpeedUpAndDailyCorrelationTexts) {
  FilesRun run;
  ASSERT_EQ(run.call.code, 0);
  const std::string speedup = TempFolder::ReadFile(run.bench / "speedup.txt");
  std::vector<std::string> lines;
  std::istringstream in(speedup);
  for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.find('\r')));
  // A header, then 15 bin lines for each of the 8 sectors and for all sectors together. Bin j of
  // sector s is at index (s - 1) * 15 + j, so the overall block starts at index 121.
  ASSERT_EQ(lines.size(), 1u + 9u * 15u);
  long long total = 0;
  for (int j = 1; j <= 15; ++j) {
    const std::string& l = lines[static_cast<size_t>(8 * 15 + j)];
    const double count = velantis::testing::FixedField(l, 4, 13);
    total += static_cast<long long>(count);
    if (count > 0) {
      // Ratio of the means of 0.8 U + 1 over U in the bin: between 0.8 and 0.8 + 1 / (bin's lower limit).
      const double ratio = velantis::testing::FixedField(l, 14, 27);
      EXPECT_GT(ratio, 0.8);
      // The ratio equals 0.8 + 1 / mean(U), and the mean is at least the lower limit j - 1. Bin 8
      // (7 to 8 m/s) must therefore stay below 0.8 + 1/7 = 0.943. The max avoids a division by
      // zero for bin 1, which is empty here.
      EXPECT_LT(ratio, 0.8 + 1.0 / std::max(1, j - 1) + 1e-6);
    }
  }
  EXPECT_EQ(total, static_cast<long long>(FilesRun::kN - 2));
  // Sector 3 (east), bin 8: its line in the sector-major block.
  const std::string& east = lines[static_cast<size_t>(2 * 15 + 8)];
  // The count sits three columns further right than in the overall block.
  EXPECT_GT(velantis::testing::FixedField(east, 7, 16), 0);

  const std::string daily = TempFolder::ReadFile(run.bench / "belvanne.txt");
  std::vector<std::string> periods;
  std::istringstream din(daily);
  for (std::string l; std::getline(din, l);) periods.push_back(l.substr(0, l.find('\r')));
  ASSERT_EQ(periods.size(), 3u);  // header and two days
  const std::string& first = periods[1];
  EXPECT_NEAR(velantis::testing::FixedField(first, 9, 19), 90.0, 0.05);
  EXPECT_NEAR(velantis::testing::FixedField(first, 28, 38), 95.0, 0.05);
  // The lag in minutes again, found for this day alone, followed by a correlation of 1 because the
  // target is an exact line of the reference.
  EXPECT_NEAR(velantis::testing::FixedField(first, 39, 46), 10.0, 1e-6);
  EXPECT_NEAR(velantis::testing::FixedField(first, 47, 55), 1.0, 1e-4);
  EXPECT_EQ(first.substr(103, 16), "01/02/2021 00:00");
  EXPECT_EQ(periods[2].substr(103, 16), "02/02/2021 00:00");
}

}  // namespace
}  // namespace velantis::engine::correlation::testing

namespace velantis::engine::correlation::testing {
namespace {

TEST(CorrelationFiles, WaspTabAdjustmentScalesTheSpeedFactorByTheLongTermRatio) {
  CorrelationBench bench;
  const int32_t start = Packed(2021, 2, 1);
  // Reference: 6 m/s on the first day, 9 m/s on the second; the target only on the first day.
  bench.WriteBinary("ref.bin", MakeSeries({start, 600, 288, [](size_t i) { return i < 144 ? 6.0f + (i % 3) * 0.1f : 9.0f; }, {}, {}, {}}));
  // The target covers the first day with no lag, so the concurrent reference data are the first
  // 144 records.
  bench.WriteBinary("target.bin", MakeSeries({start, 600, 144, [](size_t i) { return 5.0f + (i % 3) * 0.1f; }, {}, {}, {}}));
  bench.WriteText("site.tab", "Site\r\n  55.0  12.0  50.0\r\n  12  1.00  0.0\r\n  8.3 8.3 8.3\r\n");
  // The number before the quoted name is its length: "site.tab" has 8 characters.
  bench.WriteText("WaspTabAdj.txt", "8,\"site.tab\"\r\n");
  bench.waspTab = true;
  CorrCall call = bench.Run();
  ASSERT_EQ(call.code, 0);
  const auto lines = velantis::testing::ReadTextLines(bench / "site_adjusted.tab");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Site");
  const auto third = velantis::testing::FreeFormatNumbers(lines[2]);
  ASSERT_EQ(third.size(), 3u);
  EXPECT_EQ(third[0], 12);
  // The first day averages 6.1 and both days (6.1 + 9) / 2 = 7.55, so the factor 1.00 of the input
  // becomes about 1.2377. The lines around it must come through unchanged.
  EXPECT_NEAR(third[1], 7.55 / 6.1, 1e-4);  // all reference data over the concurrent ones
  EXPECT_EQ(lines[3], "  8.3 8.3 8.3");
}

}  // namespace
}  // namespace velantis::engine::correlation::testing
