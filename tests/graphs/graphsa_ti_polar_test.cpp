// The turbulence polar pictures from a small TI_polar.bin: which pictures exist, the points
// and the minimum-data rule, the closed shape, the scales, the texts and the ratio check.

#include <gtest/gtest.h>

#include <vector>

#include "graphs/graphsa_graphs.h"
#include "support/binary_fields.h"
#include "support/graphsa_run_fixture.h"
#include "support/png_pixels.h"

namespace velantis {
namespace {

using testing::BinaryFieldWriter;
using testing::GraphsaRun;
using testing::PngPixels;

// One block of four 90-degree bins (starting at 0, 90, 180, 270).
void Block(BinaryFieldWriter& w, int instrument, int anemometer, float low, float high, int records,
           const std::vector<int>& counts, const std::vector<float>& values) {
  w.Int32(instrument).Int32(anemometer).Int32(4).Single(low).Single(high).Int32(records);
  for (int i = 0; i < 4; ++i) w.Single(90.0f * float(i));
  for (int c : counts) w.Int32(c);
  for (float v : values) w.Single(v);
  for (int i = 0; i < 12; ++i) w.Single(0);
}

// The five reference blocks; range 2 (8-12 m/s) with the given counts. 3 records make a bin
// valid at 10-minute data and 1 hour (half of 6).
std::string ReferenceBlocks(const std::vector<int>& range2_counts, int ratio_instrument = 2,
                            const std::vector<float>& ratios = {1.2f, 9.0f, 1.5f, 1.1f}) {
  BinaryFieldWriter w;
  const float ranges[5][2] = {{4, 8}, {8, 12}, {12, 16}, {16, 20}, {20, 25}};
  for (int b = 0; b < 5; ++b) {
    Block(w, 1, 1, ranges[b][0], ranges[b][1], 40, b == 1 ? range2_counts : std::vector<int>{10, 10, 10, 10},
          {0.10f + 0.01f * b, 0.12f, 0.30f, 0.155f});
  }
  // Two heights and the ratio of height 2 to the reference height 1.
  Block(w, 1, 1, 9, 11, 20, {5, 5, 5, 5}, {0.1f, 0.1f, 0.1f, 0.1f});
  Block(w, 2, 2, 9, 11, 20, {5, 5, 5, 5}, {0.2f, 0.2f, 0.2f, 0.2f});
  Block(w, ratio_instrument, 2, 9, 11, 321, {5, 2, 5, 5}, ratios);
  return w.bytes();
}

void TwoHeights(GraphsaRun& t) {
  t.run.SdvPosition = 3;
  t.run.InstrumentCount[kWindSpeed] = 2;
  t.run.InstrumentCount[kWindSpeedSdv] = 2;
  t.run.ReferenceInstrument[kWindSpeed] = 1;
  t.run.ReferenceInstrument[kWindSpeedSdv] = 1;
}

TEST(GraphsaTiPolar, EveryPictureOfTwoHeightsWithTheRatioPoints) {
  GraphsaRun t;
  TwoHeights(t);
  t.dir.WriteFile("TI_polar.bin", ReferenceBlocks({10, 10, 10, 10}));
  PE_TI_Polar_Graphs(t.form());
  for (const char* name : {"ref_4ti_in_bins.png", "ref_ti_in_bins.png", "ti_binvalues.png"}) {
    const auto png = PngPixels::Read(t.dir / name);
    ASSERT_TRUE(png) << name;
    EXPECT_EQ(png->width(), 800);
    EXPECT_EQ(png->height(), 800);
  }
  const auto ratio = PngPixels::Read(t.dir / "ti_ratio1.png");
  ASSERT_TRUE(ratio);
  EXPECT_EQ(ratio->width(), 600);
  EXPECT_FALSE(t.Exists("ti_ratio2.png"));

  // The last picture drawn is the ratio: angles shifted by half a bin, bin 2 below the count.
  const PolarGraph& g = t.form().Pepso1;
  ASSERT_EQ(g.Points(), 5);
  EXPECT_FLOAT_EQ(g.X(0, 0), 45);
  EXPECT_FLOAT_EQ(g.Y(0, 0), 1.2f);
  EXPECT_FLOAT_EQ(g.X(0, 1), -999);
  EXPECT_FLOAT_EQ(g.Y(0, 1), -999);
  EXPECT_FLOAT_EQ(g.X(0, 2), 225);
  EXPECT_FLOAT_EQ(g.X(0, 4), 45);  // closing point
  // Ratios 1.1 to 1.5: minimum Round(1.1, 1) - 0.3 = 0.8, maximum 1.5, span 0.7.
  EXPECT_NEAR(g.y_scale.minimum, 0.8, 1e-9);
  EXPECT_NEAR(g.y_scale.maximum, 1.5, 1e-9);
  EXPECT_DOUBLE_EQ(g.y_scale.grid_step, 0.2);
  EXPECT_EQ(g.title, "T.I. ratio: 40m vs 20m");
  EXPECT_EQ(g.subtitle, " 321  10min-data, with 9m/s < U < 11m/s, in 90°wide bins");
  EXPECT_EQ(g.angle_labels, t.form().CompassLabels);
  EXPECT_TRUE(t.Exists("TI_polar.bin"));  // the erase option is off
}

// The ratio scale holds every shown ratio: the largest, 1.54, lies under a maximum rounded up to
// 1.6 (rounded to 1.5 it would fall off the picture).
TEST(GraphsaTiPolar, RatioScaleHoldsEveryShownRatio) {
  GraphsaRun t;
  TwoHeights(t);
  t.dir.WriteFile("TI_polar.bin", ReferenceBlocks({10, 10, 10, 10}, 2, {1.2f, 9.0f, 1.54f, 1.1f}));
  PE_TI_Polar_Graphs(t.form());
  const PolarGraph& g = t.form().Pepso1;
  ASSERT_EQ(g.Points(), 5);
  for (int p = 0; p < 4; ++p) {
    if (g.IsMissing(0, p)) continue;
    EXPECT_LE(g.Y(0, p), g.y_scale.maximum + 1e-9) << p;
    EXPECT_GE(g.Y(0, p), g.y_scale.minimum - 1e-9) << p;
  }
  EXPECT_NEAR(g.y_scale.maximum, 1.6, 1e-9);
}

TEST(GraphsaTiPolar, OneAnemometerDrawsTheReferencePicturesWithTheClosedShape) {
  GraphsaRun t;
  t.run.SdvPosition = 3;
  t.run.InstrumentCount[kWindSpeed] = 1;
  t.run.EraseIntermediateFlag = true;
  t.form().CompassLabels = {" N ", " NW", " W ", " SW", " S ", " SE", " E ", " NE"};
  t.dir.WriteFile("TI_polar.bin", ReferenceBlocks({10, 10, 10, 10}));
  PE_TI_Polar_Graphs(t.form());
  EXPECT_TRUE(t.Exists("ref_4ti_in_bins.png"));
  EXPECT_TRUE(t.Exists("ref_ti_in_bins.png"));
  EXPECT_FALSE(t.Exists("ti_binvalues.png"));
  EXPECT_FALSE(t.Exists("TI_polar.bin"));

  const PolarGraph& g = t.form().Pepso1;  // "ref_ti_in_bins.png": range 2
  ASSERT_EQ(g.Points(), 5);
  EXPECT_FLOAT_EQ(g.Y(0, 0), 11.0f);  // 100 x 0.11
  EXPECT_FLOAT_EQ(g.Y(0, 3), 15.5f);
  ASSERT_EQ(g.annotations.size(), 5u);
  EXPECT_EQ(g.annotations[0].type, kPolygonFirst);
  EXPECT_EQ(g.annotations[2].type, kPolygonNext);
  EXPECT_EQ(g.annotations[4].type, kPolygonClose);
  EXPECT_TRUE(g.annotations_shown);
  EXPECT_EQ(g.plotting_style, kPlotLine);
  // Smallest TI 11 %: minimum 0; largest 30 %: maximum 31.
  EXPECT_DOUBLE_EQ(g.y_scale.minimum, 0);
  EXPECT_DOUBLE_EQ(g.y_scale.maximum, 31);
  EXPECT_EQ(g.subtitle, "20m agl, only for 8m/s < U < 12m/s, in 90°wide bins");
  EXPECT_EQ(g.angle_labels[6], " E ");
}

TEST(GraphsaTiPolar, ABinBelowHalfTheMinimumDataBreaksTheShape) {
  GraphsaRun t;
  t.run.SdvPosition = 3;
  t.run.InstrumentCount[kWindSpeed] = 1;
  // Half of one hour of 10-minute data is 3 records: 3 is drawn, 2 is not.
  t.dir.WriteFile("TI_polar.bin", ReferenceBlocks({2, 3, 3, 3}));
  PE_TI_Polar_Graphs(t.form());
  const PolarGraph& g = t.form().Pepso1;
  EXPECT_FLOAT_EQ(g.X(0, 0), -999);
  EXPECT_FLOAT_EQ(g.Y(0, 4), -999);  // the closing point repeats the missing first one
  EXPECT_FLOAT_EQ(g.Y(0, 1), 12.0f);
  EXPECT_FALSE(g.annotations_shown);
  EXPECT_EQ(g.plotting_style, kPlotPointsAndLine);
}

TEST(GraphsaTiPolar, ARatioBlockOfAnotherInstrumentIsReportedAndStillDrawn) {
  GraphsaRun t;
  TwoHeights(t);
  t.ui.ExpectMessage("Velantis", "l<>j !!!");
  t.dir.WriteFile("TI_polar.bin", ReferenceBlocks({10, 10, 10, 10}, 5));
  PE_TI_Polar_Graphs(t.form());
  EXPECT_TRUE(t.Exists("ti_ratio1.png"));
}

TEST(GraphsaTiPolar, NothingWithoutASpeedSdv) {
  GraphsaRun t;
  t.run.SdvPosition = 0;
  PE_TI_Polar_Graphs(t.form());  // no file is opened
  EXPECT_FALSE(t.Exists("ref_4ti_in_bins.png"));
}

}  // namespace
}  // namespace velantis
