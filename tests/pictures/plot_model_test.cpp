// The graph model: what is put in reads back, a reset forgets the picture before, the automatic
// scales cover the data and leave fixed limits alone, and the x-y fit of subset 0.

#include <gtest/gtest.h>

#include <stdexcept>

#include "pictures/graph_model.h"

namespace velantis {
namespace {

TEST(PlotModel, ValuesReadBackAsPut) {
  XyGraph g;
  g.SetSubsets(3);
  g.SetPoints(4);
  // Coordinates are single precision, which is why the checks below compare them as floats; the
  // scale limits are doubles and must match exactly.
  g.SetPoint(2, 3, 12.5f, -999.0f);
  g.SetX(0, 0, 0.1f);
  g.SetLegend(1, "Αύγουστος");
  g.SetColour(1, GraphModel::ColourFrom(128, 1, 2, 3));
  g.SetPointStyle(1, kPointSquare);
  g.SetLineStyle(1, kLineDash);
  g.title = "Anemometer at 40m";
  g.y_scale = {kScaleFixedBoth, 0.4, 1.2, true, 0.2, 0.05};
  // With both limits fixed the automatic scale must not touch them, although the points include
  // 12.5 and -999.
  g.ComputeAutoScale();
  EXPECT_EQ(g.Subsets(), 3);
  EXPECT_EQ(g.Points(), 4);
  EXPECT_FLOAT_EQ(g.X(2, 3), 12.5f);
  EXPECT_FLOAT_EQ(g.Y(2, 3), -999.0f);
  EXPECT_FLOAT_EQ(g.X(0, 0), 0.1f);
  EXPECT_EQ(g.Legend(1), "Αύγουστος");
  EXPECT_EQ(g.Colour(1), ColourFromArgb(128, 1, 2, 3));
  EXPECT_EQ(ColourAlpha(g.Colour(1)), 128);
  EXPECT_EQ(ColourBlue(g.Colour(1)), 3);
  EXPECT_EQ(g.PointStyleOf(1), kPointSquare);
  EXPECT_EQ(g.LineStyleOf(1), kLineDash);
  EXPECT_EQ(g.y_scale.minimum, 0.4);
  EXPECT_EQ(g.y_scale.maximum, 1.2);
}

TEST(PlotModel, ResetForgetsThePictureBeforeButNotTheFolder) {
  PolarGraph g;
  g.picture_folder = "/somewhere";
  g.SetSubsets(5);
  g.SetPoints(9);
  g.title = "old";
  g.SetMissingMarks(kMissingPoint);
  // The mark and the annotation are set so that the reset has something to remove. Otherwise the
  // checks for no mark and an empty list would prove nothing.
  g.Annotation(3).type = kPolygonClose;
  g.Reset();
  EXPECT_EQ(g.Subsets(), 1);
  EXPECT_EQ(g.Points(), 0);
  EXPECT_EQ(g.title, "");
  EXPECT_FALSE(g.missing_x.has_value());
  EXPECT_TRUE(g.annotations.empty());
  EXPECT_EQ(g.picture_folder, "/somewhere");
}

// A new graph has one subset, so subset 1 is already outside, and with two points index 2 is the
// first one too far. Reading is checked as well as writing, with a negative index.
TEST(PlotModel, IndexOutsideTheCountsThrows) {
  XyGraph g;
  g.SetPoints(2);
  EXPECT_THROW(g.SetX(1, 0, 1), std::out_of_range);
  EXPECT_THROW(g.SetY(0, 2, 1), std::out_of_range);
  EXPECT_THROW((void)g.X(0, -1), std::out_of_range);
}

TEST(PlotModel, MissingOnlyWhereAMarkIsSet) {
  XyGraph g;
  g.SetPoints(2);
  g.SetPoint(0, 0, -999, -999);
  g.SetPoint(0, 1, 3, 4);
  // Without a mark, -999 is an ordinary number; setting the mark changes the answer for points
  // already stored.
  EXPECT_FALSE(g.IsMissing(0, 0));
  g.SetMissingMarks(kMissingPoint);
  EXPECT_TRUE(g.IsMissing(0, 0));
  EXPECT_FALSE(g.IsMissing(0, 1));
  g.SetX(0, 1, -999);  // one coordinate equal to its mark is enough
  EXPECT_TRUE(g.IsMissing(0, 1));
}

// A scale mode, the limits set beforehand, and which of them must survive the recompute. A limit
// that is not kept must cover the valid data, 3.2 to 17.9.
struct PlotScaleCase {
  int mode;
  double set_min, set_max;
  // expectations on the limits after the recompute
  bool min_kept, max_kept;
};

class PlotAutoScale : public ::testing::TestWithParam<PlotScaleCase> {};

TEST_P(PlotAutoScale, CoversTheValidDataAndKeepsFixedLimits) {
  const PlotScaleCase c = GetParam();
  for (int kind = 0; kind < 2; ++kind) {
    XyGraph xy;
    PolarGraph polar;
    // The cast gives both branches the common base type, so the same steps run on the x-y and the
    // polar graph.
    GraphModel& g = kind == 0 ? static_cast<GraphModel&>(xy) : polar;
    g.SetMissingMarks(kMissingPoint);
    g.SetPoints(4);
    g.SetPoint(0, 0, 10, 3.2f);
    g.SetPoint(0, 1, 20, 17.9f);
    g.SetPoint(0, 2, -999, -999);  // left out of the scale
    g.SetPoint(0, 3, 30, 8.0f);
    g.y_scale.mode = c.mode;
    g.y_scale.minimum = c.set_min;
    g.y_scale.maximum = c.set_max;
    g.Command(kCommandRecompute);
    if (c.min_kept) EXPECT_EQ(g.y_scale.minimum, c.set_min);
    else EXPECT_LE(g.y_scale.minimum, 3.2);
    if (c.max_kept) {
      EXPECT_EQ(g.y_scale.maximum, c.set_max);
    } else {
      EXPECT_GE(g.y_scale.maximum, 17.9);
      EXPECT_LT(g.y_scale.maximum, 40);  // a range near the data, not -999 .. something
    }
    EXPECT_GT(g.y_scale.minimum, -999);
  }
}

// The limits given need not suit the data. With a fixed minimum of 1, the maximum of 0 has to be
// replaced by at least 17.9, while the fixed pair 0.4 to 1.2 stays although it covers none of the
// points.
INSTANTIATE_TEST_SUITE_P(Modes, PlotAutoScale,
                         ::testing::Values(PlotScaleCase{kScaleAutomatic, 0, 0, false, false},
                                           PlotScaleCase{kScaleFixedMinimum, 1, 0, true, false},
                                           PlotScaleCase{kScaleFixedBoth, 0.4, 1.2, true, true}));

TEST(PlotModel, XyRecomputeFitsAStraightLineToSubsetZero) {
  // The three valid points lie exactly on y = 1 + 2x, so coefficient 0 is the intercept 1 and
  // coefficient 1 the slope 2. The missing point is off that line, where x = -999 would give
  // -1997, so including it would spoil the fit.
  XyGraph g;
  g.SetMissingMarks(kMissingPoint);
  g.SetPoints(4);
  g.SetPoint(0, 0, 1, 3);
  g.SetPoint(0, 1, 2, 5);
  g.SetPoint(0, 2, -999, -999);
  g.SetPoint(0, 3, 4, 9);
  g.plotting_style = kPlotPointsAndFit;
  g.Command(kCommandRecompute);
  EXPECT_NEAR(g.FittedCoefficient(0), 1.0, 1e-9);
  EXPECT_NEAR(g.FittedCoefficient(1), 2.0, 1e-9);
  EXPECT_GE(g.x_scale.maximum, 4);
}

TEST(PlotModel, LaterSubsetsScaleTheRightAxis) {
  XyGraph g;
  g.SetSubsets(2);
  g.SetPoints(2);
  g.SetPoint(0, 0, 0, 1);
  g.SetPoint(0, 1, 1, 9);
  g.SetPoint(1, 0, 0, 120);
  g.SetPoint(1, 1, 1, 480);
  // One subset belongs to the left axis, so subset 1 goes to the right one. The left maximum must
  // stay under 20, which shows that the 120 and 480 did not enter its scale.
  g.left_axis_subsets = 1;
  g.ComputeAutoScale();
  EXPECT_LE(g.y_scale.minimum, 1);
  EXPECT_GE(g.y_scale.maximum, 9);
  EXPECT_LT(g.y_scale.maximum, 20);
  EXPECT_LE(g.right_y_scale.minimum, 120);
  EXPECT_GE(g.right_y_scale.maximum, 480);
}

// The number follows the name directly, without leading zeros.
TEST(PlotModel, NumberedPictureNames) {
  EXPECT_EQ(NumberedPictureName("tube", 1), "tube1.png");
  EXPECT_EQ(NumberedPictureName("dirsdv_vs_dir", 12), "dirsdv_vs_dir12.png");
}

}  // namespace
}  // namespace velantis
