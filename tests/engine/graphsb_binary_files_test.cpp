/*
 * Builds small runs in memory, turns each into the bytes of one binary graph file and reads those
 * bytes back field by field. The reader moves forward with every call, so the sequence of reads in
 * a test is itself the expected layout, and a field may not be skipped without being read. Counts
 * and bin numbers read from a header decide how many array values follow. Each test ends by
 * checking that nothing remains, which catches a block or series too many as well as a wrong
 * length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphsb_run_fixture.h"
#include "support/binary_fields.h"
#include "writers/dirsdv_vs_dir_writer.h"
#include "writers/incl_ang_polar_writer.h"
#include "writers/uave_vs_dir_ave_writer.h"
#include "writers/usdv_vs_u_writer.h"
#include "writers/windspeeds_writer.h"
#include "writers/ws_polar_writer.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::GraphsbRun;
using velantis::testing::BinaryFieldReader;

BinaryFieldReader Reader(const BinaryFile& file) {
  const auto& b = file.bytes();
  return BinaryFieldReader(std::string(b.begin(), b.end()));
}

// Takes the next n values and leaves the reader just behind them. In a test, each call therefore
// stands for one array of the file, and swapping two calls would compare the wrong arrays.
std::vector<float> Singles(BinaryFieldReader& in, size_t n) {
  std::vector<float> v;
  for (size_t i = 0; i < n; ++i) v.push_back(in.Single());
  return v;
}

std::vector<int32_t> Ints(BinaryFieldReader& in, size_t n) {
  std::vector<int32_t> v;
  for (size_t i = 0; i < n; ++i) v.push_back(in.Int32());
  return v;
}

// One struct serves both polar files, whose headers differ but whose arrays have the same order.
// Here m is the number of direction bins and must be filled from the header before ReadArrays
// runs.
struct GraphsbPolarBlock {
  int32_t h = 0;
  int32_t m = 0;
  float low = 0, high = 0;
  std::vector<float> direction;
  std::vector<int32_t> count;
  std::vector<float> mean, sd;
};

// Arrays of a polar block after its header: direction, count, mean, SD and two more.
void ReadArrays(BinaryFieldReader& in, GraphsbPolarBlock& b) {
  const auto m = static_cast<size_t>(b.m);
  b.direction = Singles(in, m);
  b.count = Ints(in, m);
  b.mean = Singles(in, m);
  b.sd = Singles(in, m);
  // The last two arrays are not checked, but they have to be consumed so that the reader stands at
  // the next block, or at the end of the file.
  Singles(in, 2 * m);
}

// The header has seven fields. Three of them are read and dropped, because leaving one out would
// shift every later field by four bytes.
GraphsbPolarBlock ReadInclinationBlock(BinaryFieldReader& in) {
  GraphsbPolarBlock b;
  b.h = in.Int32();
  in.Int32();
  in.Int32();
  b.m = in.Int32();
  b.low = in.Single();
  b.high = in.Single();
  in.Int32();
  ReadArrays(in, b);
  return b;
}

// Three records between 6 and 16 m/s: from 355 and 3 degrees (bin 0 of 36, centred on north)
// and from 90 (bin 9); one at 20 m/s outside the range.
GraphsbRun InclinationPolarRun(int sensors) {
  GraphsbRun run(8, 4);
  run.Declare(kSpeed, 1);
  run.Declare(kDirection, 1);
  // The last sensor is the reference, so with two sensors the reference block can be told from
  // that of sensor 1.
  run.Declare(kInclination, sensors, sensors);
  // Setting 330 is the number of direction bins, here 36 of 10 degrees each; 397 and 398 are the
  // lower and upper speed of the range.
  run.settings[330] = 36;
  run.settings[397] = 6;
  run.settings[398] = 16;
  const float u[] = {8, 9, 10, 20};
  const float d[] = {355, 3, 90, 90};
  for (size_t r = 0; r < 4; ++r) {
    run.Set(kSpeed, 1, r, u[r]);
    run.Set(kDirection, 1, r, d[r]);
    // Sensor 1 gets 1, 2, 3, 4 and sensor 2 gets 2, 4, 6, 8, so a mean shows which sensor and
    // which records it came from.
    for (int k = 1; k <= sensors; ++k) run.Set(kInclination, k, r, static_cast<float>(k) * (r + 1.0f));
  }
  return run;
}

TEST(GraphsbBinaryFiles, InclinationPolarHasTheReferenceBlockThenOnePerSensor) {
  GraphsbRun run = InclinationPolarRun(2);
  BinaryFieldReader in = Reader(InclAngPolarFile(run.Build()));
  const GraphsbPolarBlock ref = ReadInclinationBlock(in);
  EXPECT_EQ(ref.h, 2);  // the reference sensor
  EXPECT_EQ(ref.m, 36);
  EXPECT_EQ(ref.low, 6.0f);
  EXPECT_EQ(ref.high, 16.0f);
  EXPECT_EQ(ref.direction[0], 0.0f);
  EXPECT_EQ(ref.direction[9], 90.0f);
  // Bin 0 reaches from 355 to 5 degrees, so it takes the records at 355 and 3. Bins that started
  // at 0 would put the first of them in bin 35.
  EXPECT_EQ(ref.count[0], 2);
  EXPECT_NEAR(ref.mean[0], 3.0f, 1e-6);  // sensor 2: 2 and 4
  EXPECT_EQ(ref.count[9], 1);            // 20 m/s lies outside the range
  EXPECT_NEAR(ref.mean[9], 6.0f, 1e-6);
  for (int k = 1; k <= 2; ++k) {
    const GraphsbPolarBlock b = ReadInclinationBlock(in);
    EXPECT_EQ(b.h, k);
    EXPECT_EQ(b.m, 36);
    // Records 0 and 1 of sensor k hold k and 2k, which gives 1.5 for sensor 1 and 3 for sensor 2.
    EXPECT_NEAR(b.mean[0], 1.5f * static_cast<float>(k), 1e-6);
  }
  EXPECT_EQ(in.Remaining(), 0u);
}

// With a single sensor the file ends after the first block; the sensor does not get a second block
// of its own.
TEST(GraphsbBinaryFiles, InclinationPolarWithOneSensorHasOneBlock) {
  GraphsbRun run = InclinationPolarRun(1);
  BinaryFieldReader in = Reader(InclAngPolarFile(run.Build()));
  EXPECT_EQ(ReadInclinationBlock(in).h, 1);
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(GraphsbBinaryFiles, ShearPolarTakesTheExponentOfTheLowestAndHighestAnemometer) {
  GraphsbRun run(8, 3);
  run.config.heights = {10, 25, 40};
  run.Declare(kSpeed, 3);
  run.Declare(kDirection, 1);
  run.settings[328] = 8;
  run.settings[395] = 4;
  run.settings[396] = 12;
  // 5 -> 10 m/s over 10 -> 40 m: alpha = ln 2 / ln 4 = 0.5; 5 -> 5: alpha 0; a 0.3 m/s speed: none.
  const float u1[] = {5, 5, 5}, u3[] = {10, 5, 0.3f}, d[] = {180, 180, 180};
  for (size_t r = 0; r < 3; ++r) {
    run.Set(kSpeed, 1, r, u1[r]);
    // The middle anemometer gets an absurd speed that would spoil the mean if it entered the
    // exponent, which is to come from 10 and 40 m alone.
    run.Set(kSpeed, 2, r, 99);
    run.Set(kSpeed, 3, r, u3[r]);
    run.Set(kDirection, 1, r, d[r]);
  }
  BinaryFieldReader in = Reader(WsPolarFile(run.Build()));
  // This header has six fields, one fewer than that of the inclination file, so
  // ReadInclinationBlock cannot read it.
  in.Int32();
  in.Int32();
  GraphsbPolarBlock b;
  b.m = in.Int32();
  b.low = in.Single();
  b.high = in.Single();
  in.Int32();
  ReadArrays(in, b);
  EXPECT_EQ(b.m, 8);
  EXPECT_EQ(b.low, 4.0f);
  EXPECT_EQ(b.high, 12.0f);
  EXPECT_EQ(b.direction[4], 180.0f);
  EXPECT_EQ(b.count[4], 2);
  EXPECT_NEAR(b.mean[4], 0.25f, 1e-6);
  // The two exponents 0.5 and 0 both lie 0.25 from their mean, so this is the population SD;
  // dividing by n - 1 would give about 0.354.
  EXPECT_NEAR(b.sd[4], 0.25f, 1e-6);
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(GraphsbBinaryFiles, SpeedSdvSeriesKeepTheRecordsEveryAnemometerHas) {
  GraphsbRun run(8, 3);
  run.config.heights = {10, 40};
  run.Declare(kSpeed, 2);
  run.Declare(kSpeedSdv, 2);
  for (size_t r = 0; r < 3; ++r) {
    run.Set(kSpeed, 1, r, 5.0f + r);
    run.Set(kSpeed, 2, r, 6.0f + r);
    run.Set(kSpeedSdv, 1, r, 0.5f + r);
    // Only the SDV of anemometer 2 is missing at record 1, yet the record is dropped from all four
    // series. This keeps the same index on the same record in each of them: 5 and 7 stand beside 6
    // and 8.
    run.Set(kSpeedSdv, 2, r, r == 1 ? kMissing : 0.7f + r);
  }
  BinaryFieldReader in = Reader(UsdvVsUFile(run.Build()));
  EXPECT_EQ(in.Int32(), 2);
  EXPECT_EQ(in.Int32(), 2);
  EXPECT_EQ(Singles(in, 2), (std::vector<float>{5, 7}));
  EXPECT_EQ(Singles(in, 2), (std::vector<float>{0.5f, 2.5f}));
  EXPECT_EQ(Singles(in, 2), (std::vector<float>{6, 8}));
  EXPECT_EQ(Singles(in, 2), (std::vector<float>{0.7f, 2.7f}));
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(GraphsbBinaryFiles, SpeedDirectionPairsFollowTheVaneCount) {
  for (int vanes : {1, 2}) {
    SCOPED_TRACE(vanes);
    GraphsbRun run(8, 2);
    run.config.heights = {10, 40};
    // Anemometer 2 is the reference, so the single block of the one-vane case differs from what
    // anemometer 1 would give.
    run.Declare(kSpeed, 2, 2);
    run.Declare(kDirection, vanes);
    for (size_t r = 0; r < 2; ++r) {
      run.Set(kSpeed, 1, r, 4.0f + r);
      run.Set(kSpeed, 2, r, 6.0f + r);
      for (int k = 1; k <= vanes; ++k) run.Set(kDirection, k, r, 100.0f * k + r);
    }
    BinaryFieldReader in = Reader(UaveVsDirAveFile(run.Build()));
    EXPECT_EQ(in.Int32(), 2);
    EXPECT_EQ(in.Int32(), vanes);
    EXPECT_EQ(in.Int32(), 2);
    if (vanes == 2) {
      for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(in.Single(), k == 1 ? 10.0f : 40.0f);
        // Vane k is paired with anemometer k: speeds 4 and 5 with directions 100 and 101, then 6
        // and 7 with 200 and 201.
        EXPECT_EQ(Singles(in, 2), (std::vector<float>{2.0f + 2 * k, 3.0f + 2 * k}));
        EXPECT_EQ(Singles(in, 2), (std::vector<float>{100.0f * k, 100.0f * k + 1}));
      }
    } else {
      // One block: the reference anemometer (2, at 40 m) with the reference vane.
      EXPECT_EQ(in.Single(), 40.0f);
      EXPECT_EQ(Singles(in, 2), (std::vector<float>{6, 7}));
      EXPECT_EQ(Singles(in, 2), (std::vector<float>{100, 101}));
    }
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

TEST(GraphsbBinaryFiles, DirectionSdvFileHasSharedSeriesThenOneBlockPerVane) {
  GraphsbRun run(8, 3);
  run.Declare(kSpeed, 1);
  // The reference vane is the second one, so its SDV appears twice in the file: once among the
  // shared series and again in its own block.
  run.Declare(kDirection, 2, 2);
  run.Declare(kControlA, 2, 2);
  for (size_t r = 0; r < 3; ++r) {
    run.Set(kSpeed, 1, r, r == 2 ? kMissing : 7.0f + r);
    run.Set(kDirection, 1, r, 10.0f + r);
    run.Set(kDirection, 2, r, 20.0f + r);
    run.Set(kControlA, 1, r, 5.0f + r);
    run.Set(kControlA, 2, r, 8.0f + r);
  }
  BinaryFieldReader in = Reader(DirSdvVsDirFile(run.Build()));
  EXPECT_EQ(in.Int32(), 2);
  EXPECT_EQ(in.Int32(), 2);
  EXPECT_EQ(in.Int32(), 2);  // the record without a reference speed is left out
  EXPECT_EQ(Singles(in, 2), (std::vector<float>{7, 8}));
  EXPECT_EQ(Singles(in, 2), (std::vector<float>{8, 9}));  // the reference vane's SDV
  EXPECT_EQ(Singles(in, 2), (std::vector<float>{10, 11}));
  EXPECT_EQ(Singles(in, 2), (std::vector<float>{5, 6}));
  EXPECT_EQ(Singles(in, 2), (std::vector<float>{20, 21}));
  EXPECT_EQ(Singles(in, 2), (std::vector<float>{8, 9}));
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(GraphsbBinaryFiles, WindSpeedsHoldEveryRecordWithF1AndMissingMarks) {
  GraphsbRun run(8, 3);
  run.Declare(kSpeed, 1);
  run.Declare(kDirection, 1);
  run.Declare(kSpeedSdv, 1);
  run.Declare(kGust, 1);
  run.Declare(kControlB, 1);
  // Record 0 is complete, record 1 lacks the minimum and record 2 has an SDV of 0, so the last two
  // reach the two cases in which f1 cannot be formed.
  const float u[] = {8, 6, 5}, sdv[] = {1, 0.5f, 0}, lo[] = {6, kMissing, 4}, hi[] = {11, 8, 6};
  for (size_t r = 0; r < 3; ++r) {
    run.Set(kSpeed, 1, r, u[r]);
    run.Set(kDirection, 1, r, r == 1 ? kMissing : 45.0f);
    run.Set(kSpeedSdv, 1, r, sdv[r]);
    run.Set(kControlB, 1, r, lo[r]);
    run.Set(kGust, 1, r, hi[r]);
  }
  BinaryFieldReader in = Reader(WindSpeedsFile(run.Build()));
  EXPECT_EQ(in.Int32(), 1);
  EXPECT_EQ(in.Int32(), 3);  // every record of the run
  // Gaps are written as -999 instead of dropping the record, so position r in all six series is
  // record r of the run.
  EXPECT_EQ(Singles(in, 3), (std::vector<float>{45, -999, 45}));
  EXPECT_EQ(Singles(in, 3), (std::vector<float>{8, 6, 5}));
  EXPECT_EQ(Singles(in, 3), (std::vector<float>{1, 0.5f, 0}));
  EXPECT_EQ(Singles(in, 3), (std::vector<float>{6, -999, 4}));
  EXPECT_EQ(Singles(in, 3), (std::vector<float>{11, 8, 6}));
  // f1 = (11 - 6) / 1; no minimum; an SDV of 0 gives no ratio.
  EXPECT_EQ(Singles(in, 3), (std::vector<float>{5, -999, -999}));
  EXPECT_EQ(in.Remaining(), 0u);
}

}  // namespace
}  // namespace velantis::engine::writers
