/*
 * Checks the arrays for 64-sector polar plots, which the filling function writes through raw
 * pointers into storage owned by the test. Block 0 holds all data and blocks 1 to 12 the months;
 * the time and energy shares have a further block 13 for the average over the months. Four records
 * in January and February make the shares easy to work out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "writers/polar_arrays.h"
#include "writers_sample_run.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::At;
using velantis::engine::testing::SampleRun;

// Every element starts at -1, a value no result can have, so one the filling function skips shows
// up in the checks. The block index runs fastest, with a stride of 14 for shares and 13 for
// speeds: Time(13, 33) reads element 13 + 14 * 32 = 461.
struct PolarStorage {
  std::vector<float> edges = std::vector<float>(65, -1.0f);
  std::vector<float> time = std::vector<float>(14 * 64, -1.0f);
  std::vector<float> energy = std::vector<float>(14 * 64, -1.0f);
  std::vector<float> mean = std::vector<float>(13 * 64, -1.0f);
  std::vector<float> max = std::vector<float>(13 * 64, -1.0f);
  std::vector<float> gust = std::vector<float>(13 * 64, -1.0f);
  // The pointers are valid only while this object lives and its vectors are not resized.
  PolarArrays View() { return {edges.data(), time.data(), energy.data(), mean.data(), max.data(), gust.data()}; }
  float Time(int block, int s) const { return time[static_cast<size_t>(block + 14 * (s - 1))]; }
  float Energy(int block, int s) const { return energy[static_cast<size_t>(block + 14 * (s - 1))]; }
  float Mean(int block, int s) const { return mean[static_cast<size_t>(block + 13 * (s - 1))]; }
  float Max(int block, int s) const { return max[static_cast<size_t>(block + 13 * (s - 1))]; }
  float Gust(int block, int s) const { return gust[static_cast<size_t>(block + 13 * (s - 1))]; }
};

TEST(WritersPolarArrays, SixtyFourSectorSharesInPercentPerBlock) {
  SampleRun run(8);
  run.declareGust = true;
  // With a limit of 0 even these nearly empty months enter the average in block 13.
  run.settings[249] = 0;
  run.Add({At(2013, 1, 1, 0), 4.0f, 0.0f, kMissing, 6.0f});    // polar sector 1
  run.Add({At(2013, 1, 1, 1), 8.0f, 2.0f, kMissing, 11.0f});   // polar sector 1
  run.Add({At(2013, 1, 1, 2), 2.0f, 90.0f, kMissing, 3.0f});   // polar sector 17
  run.Add({At(2013, 2, 1, 0), 6.0f, 180.0f, kMissing, 9.0f});  // polar sector 33
  PolarStorage polar;
  FillPolarArrays(run.Build(), polar.View());

  // Sectors are 360 / 64 = 5.625 degrees wide and the first is centred on north, so it starts at
  // 360 - 2.8125 and the last edge closes the circle.
  EXPECT_FLOAT_EQ(polar.edges[0], 357.1875f);
  EXPECT_FLOAT_EQ(polar.edges[1], 2.8125f);
  EXPECT_FLOAT_EQ(polar.edges[64], polar.edges[0]);
  for (int block = 0; block <= 13; ++block) {
    double time = 0, energy = 0;
    for (int s = 1; s <= 64; ++s) {
      time += polar.Time(block, s);
      energy += polar.Energy(block, s);
    }
    const bool hasData = block == 0 || block == 1 || block == 2 || block == 13;
    EXPECT_NEAR(time, hasData ? 100.0 : 0.0, 1e-3) << block;
    EXPECT_NEAR(energy, hasData ? 100.0 : 0.0, 1e-3) << block;
  }
  EXPECT_NEAR(polar.Time(0, 1), 50.0, 1e-4);
  EXPECT_NEAR(polar.Time(1, 1), 200.0 / 3, 1e-4);
  // Energy shares weigh each record by the cube of its speed: 4, 8 and 2 m/s give 64, 512 and 8.
  EXPECT_NEAR(polar.Energy(1, 1), 100.0 * (64 + 512) / (64 + 512 + 8), 1e-3);
  EXPECT_NEAR(polar.Time(13, 1), (200.0 / 3 + 0) / 2, 1e-4);  // mean of January and February
  // Sector 33 has 0 % of January and 100 % of February.
  EXPECT_NEAR(polar.Time(13, 33), 50.0, 1e-4);
  EXPECT_FLOAT_EQ(polar.Mean(0, 1), 6.0f);
  EXPECT_FLOAT_EQ(polar.Max(0, 1), 8.0f);
  EXPECT_FLOAT_EQ(polar.Gust(0, 1), 11.0f);
  EXPECT_FLOAT_EQ(polar.Gust(2, 33), 9.0f);
  EXPECT_FLOAT_EQ(polar.Mean(5, 1), 0.0f);  // every element is set, empty blocks to 0
  EXPECT_FLOAT_EQ(polar.Time(5, 64), 0.0f);
}

}  // namespace
}  // namespace velantis::engine::writers
