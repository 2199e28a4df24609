// Scatter markers painted from stamps land where the path-drawn markers land, in their colour,
// and never outside the rectangle the markers are clipped to.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "pictures/graph_model.h"
#include "pictures/graph_render_support.h"
#include "pictures/marker_stamps.h"

namespace velantis::graph_render {
namespace {

int Channel(std::uint32_t p, int c) { return int((p >> (8 * c)) & 0xff); }

struct Drawn {
  std::vector<std::uint32_t> paths, stamps;
};

// The same points drawn once as paths and once from stamps, in two half-transparent colours.
Drawn DrawBoth(int style, double r, const GraphRect& clip, int points) {
  Canvas by_path(200, 150), by_stamp(200, 150);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(-10, 210), y(-10, 160);
  for (Canvas* canvas : {&by_path, &by_stamp}) {
    random.seed(7);
    cairo_t* cr = canvas->cr();
    cairo_save(cr);
    cairo_rectangle(cr, clip.x, clip.y, clip.w, clip.h);
    cairo_clip(cr);
    MarkerStamps stamps(cr, clip);
    for (int i = 0; i < points; ++i) {
      const double px = x(random), py = y(random);
      SetColour(cr, i % 2 ? ColourFromArgb(200, 0, 0, 190) : ColourFromArgb(255, 220, 30, 0));
      if (canvas == &by_path) DrawMarker(cr, style, px, py, r);
      else stamps.Draw(style, px, py, r);
    }
    cairo_restore(cr);
  }
  return {by_path.Pixels(), by_stamp.Pixels()};
}

TEST(MarkerStamps, StampedMarkersMatchPathMarkersWithinAnEighthOfAPixel) {
  const GraphRect clip{20.5, 10.25, 150.5, 120.3};
  for (int style : {kPointCircle, kPointDot, kPointPlus, kPointCross, kPointSquare, kPointHollowTriangle,
                    kPointDiamond, kPointHollowCircle, kPointPixel}) {
    SCOPED_TRACE(style);
    const Drawn d = DrawBoth(style, 2.6, clip, 300);
    long total = 0;
    int worst = 0, painted = 0;
    for (std::size_t i = 0; i < d.paths.size(); ++i) {
      const int px = int(i % 200), py = int(i / 200);
      const bool outside = px < 20 || py < 10 || px > 171 || py > 131;  // the clip and its edge pixels
      if (outside) {
        EXPECT_EQ(d.stamps[i] & 0xffffff, 0xffffffu) << "painted outside the clip at " << px << "," << py;
      }
      if ((d.stamps[i] & 0xffffff) != 0xffffff) ++painted;
      for (int c = 0; c < 3; ++c) {
        const int diff = std::abs(Channel(d.paths[i], c) - Channel(d.stamps[i], c));
        total += diff;
        worst = std::max(worst, diff);
      }
    }
    EXPECT_GT(painted, 300);
    // A shift of at most an eighth of a pixel changes the coverage of edge pixels only.
    EXPECT_LT(double(total) / double(d.paths.size() * 3), 2.0);
    EXPECT_LT(worst, 200);
  }
}

TEST(MarkerStamps, PointsOnTheQuarterPixelGridPaintThePathsPixels) {
  // At whole and quarter pixels a stamp is the path drawn at the same place: the same pixels are
  // painted, and only the shading of the edge pixels may differ slightly (the mask of a stamp is
  // rasterised apart from the picture).
  Canvas by_path(60, 40), by_stamp(60, 40);
  for (Canvas* canvas : {&by_path, &by_stamp}) {
    cairo_t* cr = canvas->cr();
    MarkerStamps stamps(cr, std::nullopt);
    SetColour(cr, ColourFromArgb(255, 0, 120, 40));
    for (double at : {10.0, 20.25, 30.5, 40.75}) {
      if (canvas == &by_path) DrawMarker(cr, kPointCircle, at, 40 - at, 3.0);
      else stamps.Draw(kPointCircle, at, 40 - at, 3.0);
    }
  }
  const auto a = by_path.Pixels(), b = by_stamp.Pixels();
  int worst = 0, painted = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(Channel(a[i], c) - Channel(b[i], c)));
    EXPECT_EQ(a[i] == 0xffffffffu, b[i] == 0xffffffffu) << "pixel " << i % 60 << "," << i / 60;
    painted += a[i] != 0xffffffffu;
  }
  EXPECT_GT(painted, 4 * 20);
  EXPECT_LE(worst, 48);
}

}  // namespace
}  // namespace velantis::graph_render
