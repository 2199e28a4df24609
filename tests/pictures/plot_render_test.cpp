// The renderer: a picture of the exact size replacing an older file, points drawn where their
// coordinates say on both kinds of graph, and missing points left out.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "pictures/graph_model.h"
#include "support/png_pixels.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

using testing::Difference;
using testing::PixelDifference;
using testing::PngPixels;
using testing::TempFolder;

// Writes graph pictures into a temporary folder and reads the PNG back, so the tests judge what
// lands on disk. The placement and fill tests render one model twice, changed in a single respect,
// and take the Difference: axes and frame cancel out and only the ink under test remains. That
// holds only while both renders share one size and the same fixed scales. Since this helper
// returns a value, it reports an unreadable file by throwing; gtest's ASSERT macros need a void
// function.
PngPixels RenderWritten(const GraphModel& g) {
  g.WritePicture();
  auto png = PngPixels::Read(g.picture_folder / g.export_file);
  if (!png) throw std::runtime_error("no picture " + g.export_file);
  return *png;
}

struct SizeCase {
  bool polar;
  int width, height;
};

class PlotPictureSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PlotPictureSize, ExactSizeReplacingAnOlderFile) {
  const SizeCase c = GetParam();
  TempFolder dir;
  // Text under the target name: unless the writer replaces it completely, the read below cannot
  // decode a picture.
  dir.WriteFile("pic.png", "an older file that is no picture");
  XyGraph xy;
  PolarGraph polar;
  // Casting one branch gives the conditional a common base type, so g refers to the chosen graph
  // itself and not to a sliced copy.
  GraphModel& g = c.polar ? static_cast<GraphModel&>(polar) : xy;
  g.picture_folder = dir.path();
  g.SetSubsets(2);
  g.SetPoints(3);
  // Gives the points (0, 1), (120, 2) and (240, 3), which are valid as x-y values and as angles
  // with radii. Only subset 1 is filled.
  for (int p = 0; p < 3; ++p) g.SetPoint(1, p, 120.0f * p, 1.0f + p);
  g.SetLegend(0, "Ανεμόμετρο 40μ");
  g.title = "Anemometer at 40m vs Anemometer at 60m";
  g.subtitle = " U > 4m/s ";
  g.export_width = c.width;
  g.export_height = c.height;
  g.export_file = "pic.png";
  g.Command(kCommandWritePicture);
  const auto png = PngPixels::Read(dir / "pic.png");
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width(), c.width);
  EXPECT_EQ(png->height(), c.height);
  EXPECT_GT(png->CountNonWhite(0, 0, c.width, c.height), 0);
  // A finished write must leave no partial file beside the picture.
  EXPECT_FALSE(std::filesystem::exists(dir / "pic.png.part"));
}

// Besides ordinary sizes, 37 x 21 and 50 x 90 leave hardly any room for titles and axes, yet must
// still give the exact size and some ink.
INSTANTIATE_TEST_SUITE_P(Sizes, PlotPictureSize,
                         ::testing::Values(SizeCase{false, 600, 600}, SizeCase{false, 1300, 600},
                                           SizeCase{false, 37, 21}, SizeCase{true, 800, 800},
                                           SizeCase{true, 600, 600}, SizeCase{true, 50, 90}));

TEST(PlotPicture, RefusesAPathOrABadSize) {
  TempFolder dir;
  XyGraph g;
  g.picture_folder = dir.path();
  g.export_file = "../escape.png";
  EXPECT_THROW(g.WritePicture(), std::runtime_error);
  // The name is made valid first, so that the zero width alone can cause the second exception.
  g.export_file = "ok.png";
  g.export_width = 0;
  EXPECT_THROW(g.WritePicture(), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir / "ok.png"));
}

// A fixed-scale graph with nothing but one point; the picture differs from the empty one
// where the point is.
PixelDifference XyPointAt(const TempFolder& dir, float x, float y) {
  XyGraph g;
  g.picture_folder = dir.path();
  // Automatic limits could move with the point and change the labels too; fixed ones keep the
  // difference down to the marker.
  g.x_scale = {kScaleFixedBoth, 0, 10};
  g.y_scale = {kScaleFixedBoth, 0, 10};
  g.plotting_style = kPlotPoints;
  g.export_width = 400;
  g.export_height = 400;
  g.export_file = "empty.png";
  g.SetPoints(0);
  const PngPixels empty = RenderWritten(g);
  g.SetPoints(1);
  g.SetPoint(0, 0, x, y);
  g.export_file = "point.png";
  return Difference(empty, RenderWritten(g));
}

TEST(PlotPicture, XyPointsAreDrawnWhereTheirValuesSay) {
  TempFolder dir;
  const PixelDifference low = XyPointAt(dir, 1, 1);
  const PixelDifference high = XyPointAt(dir, 9, 9);
  const PixelDifference right_low = XyPointAt(dir, 9, 1);
  ASSERT_GT(low.count, 0);
  ASSERT_GT(high.count, 0);
  // 200 is the middle of the 400-pixel picture. Pixel rows count downwards, so the small y value 1
  // must give a large centre_y.
  EXPECT_LT(low.centre_x, 200);  // left
  EXPECT_GT(low.centre_y, 200);  // bottom
  EXPECT_GT(high.centre_x, 200);
  EXPECT_LT(high.centre_y, 200);
  // This point shares x = 9 with high and y = 1 with low, so its column and row must match theirs
  // within 2 pixels; an x that shifted with y would show here.
  EXPECT_NEAR(right_low.centre_x, high.centre_x, 2);
  EXPECT_NEAR(right_low.centre_y, low.centre_y, 2);
}

PixelDifference PolarPointAt(const TempFolder& dir, float angle, bool compass) {
  PolarGraph g;
  g.picture_folder = dir.path();
  g.compass_orientation = compass;
  g.y_scale = {kScaleFixedBoth, 0, 1};
  g.plotting_style = kPlotPoints;
  g.export_width = 500;
  g.export_height = 500;
  g.export_file = "empty.png";
  const PngPixels empty = RenderWritten(g);
  g.SetPoints(1);
  // 0.8 on the 0 to 1 scale puts the marker at four fifths of the radius, well away from the
  // centre, so its direction is plain.
  g.SetPoint(0, 0, angle, 0.8f);
  g.export_file = "point.png";
  return Difference(empty, RenderWritten(g));
}

TEST(PlotPicture, PolarCompassPutsNorthAtTheTopAndEastAtTheRight) {
  TempFolder dir;
  const PixelDifference north = PolarPointAt(dir, 0, true);
  const PixelDifference east = PolarPointAt(dir, 90, true);
  const PixelDifference south = PolarPointAt(dir, 180, true);
  const PixelDifference west = PolarPointAt(dir, 270, true);
  ASSERT_GT(north.count, 0);
  // North and south lie 1.6 radii apart, so the 100-pixel margin is met once the radius exceeds
  // 62.5 pixels.
  EXPECT_LT(north.centre_y, south.centre_y - 100);
  EXPECT_NEAR(north.centre_x, south.centre_x, 2);
  EXPECT_GT(east.centre_x, west.centre_x + 100);
  EXPECT_NEAR(east.centre_y, west.centre_y, 2);
  // Without the compass orientation 0 degrees lies at the right.
  const PixelDifference zero_plain = PolarPointAt(dir, 0, false);
  EXPECT_NEAR(zero_plain.centre_x, east.centre_x, 2);
}

// A missing point is left out: the picture equals the one without that point.
TEST(PlotPicture, MissingPointsAreNotDrawn) {
  TempFolder dir;
  for (int kind = 0; kind < 2; ++kind) {
    XyGraph xy;
    PolarGraph polar;
    GraphModel& g = kind == 0 ? static_cast<GraphModel&>(xy) : polar;
    // Set through xy rather than g, and without effect on the polar pass. The angles 30 to 250
    // serve as x values inside 0 to 360.
    xy.x_scale = {kScaleFixedBoth, 0, 360};
    g.picture_folder = dir.path();
    g.y_scale = {kScaleFixedBoth, 0, 10};
    g.plotting_style = kPlotPointsAndLine;
    polar.gap_at_missing = true;
    g.SetMissingMarks(kMissingPoint);
    g.export_width = 300;
    g.export_height = 300;
    // Two pieces in one subset with a missing point between them ...
    g.SetPoints(5);
    g.SetPoint(0, 0, 30, 5);
    g.SetPoint(0, 1, 60, 6);
    // Lies between (60, 6) and (200, 7): a line drawn across the gap, or to this point, would
    // differ from the separate pieces.
    g.SetPoint(0, 2, -999, -999);
    g.SetPoint(0, 3, 200, 7);
    g.SetPoint(0, 4, 250, 8);
    g.export_file = "gap.png";
    const PngPixels gap = RenderWritten(g);
    // ... draw as the same two pieces as separate subsets of one colour.
    g.SetSubsets(2);
    g.SetPoints(2);
    g.SetPoint(0, 0, 30, 5);
    g.SetPoint(0, 1, 60, 6);
    g.SetPoint(1, 0, 200, 7);
    g.SetPoint(1, 1, 250, 8);
    // Subsets have colours of their own by default; without this the second piece would differ in
    // every pixel of its line.
    g.SetColour(1, g.Colour(0));
    g.export_file = "pieces.png";
    const PngPixels pieces = RenderWritten(g);
    EXPECT_EQ(Difference(gap, pieces).count, 0) << (kind == 0 ? "x-y" : "polar");
  }
}

TEST(PlotPicture, PolarPolygonIsFilled) {
  TempFolder dir;
  PolarGraph g;
  g.picture_folder = dir.path();
  g.compass_orientation = true;
  g.y_scale = {kScaleFixedBoth, 0, 10};
  g.export_width = 400;
  g.export_height = 400;
  g.export_file = "plain.png";
  g.SetPoints(5);
  for (int p = 0; p <= 4; ++p) {
    // p % 4 brings the fifth point back to 0 degrees: 0, 90, 180, 270, 0. The polygon corners use
    // the same positions. These points are in both pictures and so drop out of the difference.
    g.SetPoint(0, p, 90.0f * (p % 4), 9);
    // One polygon spans five annotations: first, three next, close. Only the closing one carries
    // the colour, opaque blue.
    g.Annotation(p) = {90.0 * (p % 4), 9, p == 0 ? kPolygonFirst : p < 4 ? kPolygonNext : kPolygonClose,
                       p == 4 ? std::optional<GraphColour>(ColourFromArgb(255, 0, 0, 255)) : std::nullopt, ""};
  }
  const PngPixels hidden = RenderWritten(g);
  g.annotations_shown = true;
  g.export_file = "shown.png";
  const PngPixels shown = RenderWritten(g);
  const PixelDifference d = Difference(hidden, shown);
  // The square's fill lies round the centre of the rings.
  EXPECT_GT(d.count, 1000);
  // Sampled 20 pixels right and down, off the horizontal and vertical through the centre. With
  // corners at 0.9 of the radius R, the spot is inside the square if 20 + 20 < 0.9 R, so R above
  // about 45 pixels.
  EXPECT_EQ(shown.At(int(std::lround(d.centre_x)) + 20, int(std::lround(d.centre_y)) + 20), 0x0000FFu);
}

}  // namespace
}  // namespace velantis
