// "ws4.png": the mean shear exponent per sector over the bins wholly inside the speed range.

#include <gtest/gtest.h>

#include <cmath>

#include "graphs/graphsa_graphs.h"
#include "support/graphsa_run_fixture.h"
#include "support/png_pixels.h"

namespace velantis {
namespace {

using testing::GraphsaRun;
using testing::PngPixels;

void ShearVsDirCell(RunState& s, int sector, int bin, float alpha, int count) {
  s.SectorBinStats(sector, bin, 1) = alpha;
  s.SectorBinCounts(sector, bin) = count;
}

struct ShearRun : GraphsaRun {
  ShearRun() {
    AllocateShearArrays(4);
    run.Settings[377] = 6;
    run.Settings[378] = 16;
  }
};

TEST(GraphsaShearVsDir, CountWeightedMeanOfTheBinsInsideTheRange) {
  ShearRun t;
  // Sector 1: bins 6-7 (lower edge on the limit) and 15-16 (upper edge on the limit) count; 5-6
  // and 16-17 lie partly outside.
  ShearVsDirCell(t.run, 1, 7, 0.10f, 4);
  ShearVsDirCell(t.run, 1, 16, 0.40f, 2);
  ShearVsDirCell(t.run, 1, 6, 5.0f, 100);
  ShearVsDirCell(t.run, 1, 17, 5.0f, 100);
  for (int s = 2; s <= 4; ++s) ShearVsDirCell(t.run, s, 10, 0.1f * s, 6);
  PE_ShearVsDir(t.form());

  const PolarGraph& g = t.form().Pepso1;
  ASSERT_EQ(g.Points(), 5);
  EXPECT_NEAR(g.Y(0, 0), 0.2, 1e-6);  // (0.1 x 4 + 0.4 x 2) / 6
  EXPECT_FLOAT_EQ(g.X(0, 0), 0);
  EXPECT_FLOAT_EQ(g.X(0, 1), 90);
  EXPECT_FLOAT_EQ(g.X(0, 3), 270);
  EXPECT_FLOAT_EQ(g.Y(0, 4), g.Y(0, 0));
  EXPECT_TRUE(g.annotations_shown);
  EXPECT_EQ(g.plotting_style, kPlotLine);
  EXPECT_EQ(g.Colour(0), ColourFromArgb(255, 0, 128, 128));
  EXPECT_EQ(g.y_scale.mode, kScaleFixedBoth);
  EXPECT_LT(g.y_scale.minimum, 0.2);
  EXPECT_GE(g.y_scale.maximum - g.y_scale.minimum, 0.3 - 1e-9);
  EXPECT_EQ(g.subtitle, " 6m/s < U < 16m/s");
  EXPECT_EQ(g.title, "Wind shear vs Direction");
  const auto png = PngPixels::Read(t.dir / "ws4.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), 760);
  EXPECT_EQ(png->height(), 500);
}

TEST(GraphsaShearVsDir, ASectorBelowTheMinimumDataTurnsTheCurveIntoRedPoints) {
  ShearRun t;
  for (int s = 1; s <= 4; ++s) ShearVsDirCell(t.run, s, 10, 0.2f, 6);
  ShearVsDirCell(t.run, 3, 10, 0.2f, 5);  // one record short of one hour of 10-minute data
  PE_ShearVsDir(t.form());
  const PolarGraph& g = t.form().Pepso1;
  EXPECT_FLOAT_EQ(g.X(0, 2), -999);
  EXPECT_FLOAT_EQ(g.Y(0, 2), -999);
  EXPECT_FALSE(g.annotations_shown);
  EXPECT_EQ(g.plotting_style, kPlotPoints);
  EXPECT_EQ(g.Colour(0), ColourFromArgb(255, 255, 0, 0));
}

TEST(GraphsaShearVsDir, NoSectorWithDataGivesTheFixedScale) {
  ShearRun t;
  t.run.GreekResults = true;
  PE_ShearVsDir(t.form());
  const PolarGraph& g = t.form().Pepso1;
  EXPECT_DOUBLE_EQ(g.y_scale.minimum, -1);
  EXPECT_DOUBLE_EQ(g.y_scale.maximum, 1);
  EXPECT_DOUBLE_EQ(g.y_scale.grid_step, 0.5);
  EXPECT_EQ(g.title, "Μεταβολή του εκθέτη α με την διεύθυνση");
  EXPECT_TRUE(t.Exists("ws4.png"));
}

// Every sector's exponent lies inside the rings: the maximum is the largest exponent rounded up
// to a tenth (0.24 rounded to the nearest tenth would leave it off the picture).
TEST(GraphsaShearVsDir, TheScaleHoldsEverySectorsExponent) {
  struct Case {
    float largest;
    double maximum;
  };
  for (const Case c : {Case{0.24f, 0.3}, Case{0.21f, 0.3}, Case{0.36f, 0.4}, Case{0.5f, 0.5}}) {
    ShearRun t;
    for (int s = 1; s <= 4; ++s) ShearVsDirCell(t.run, s, 10, 0.12f, 6);
    ShearVsDirCell(t.run, 2, 10, c.largest, 6);
    PE_ShearVsDir(t.form());
    const PolarGraph& g = t.form().Pepso1;
    for (int p = 0; p < 4; ++p) {
      EXPECT_LE(g.Y(0, p), g.y_scale.maximum + 1e-6) << c.largest << " sector " << p + 1;
      EXPECT_GE(g.Y(0, p), g.y_scale.minimum - 1e-6) << c.largest << " sector " << p + 1;
    }
    EXPECT_NEAR(g.y_scale.maximum, c.maximum, 1e-6) << c.largest;
  }
}

TEST(GraphsaShearVsDir, ANegativeLargestExponentRaisesTheMaximum) {
  ShearRun t;
  for (int s = 1; s <= 4; ++s) ShearVsDirCell(t.run, s, 10, -0.3f - 0.1f * s, 6);
  PE_ShearVsDir(t.form());
  const PolarGraph& g = t.form().Pepso1;
  // The automatic maximum lies below 0: its rounded tenth plus 0.05.
  const double tenths = (g.y_scale.maximum - 0.05) * 10;
  EXPECT_NEAR(tenths, std::round(tenths), 1e-6);
  EXPECT_LT(g.y_scale.maximum, 0);
}

}  // namespace
}  // namespace velantis
