#pragma once

// Markers of scatters with many points, drawn as stamps: each marker shape is drawn once per
// quarter-pixel position into a small coverage mask, and every point paints the mask of its
// position in the current colour. Filling a path per point costs cairo far more than the
// point's few pixels; a stamp lands within an eighth of a pixel of where the path would.

#include <cairo.h>

#include <map>
#include <tuple>

namespace velantis::graph_render {

class MarkerStamps {
 public:
  explicit MarkerStamps(cairo_t* cr);
  ~MarkerStamps();
  MarkerStamps(const MarkerStamps&) = delete;
  MarkerStamps& operator=(const MarkerStamps&) = delete;

  // Like DrawMarker, in the current source colour.
  void Draw(int point_style, double x, double y, double r);

 private:
  static constexpr int kSteps = 4;  // positions per pixel, in x and in y
  cairo_surface_t* Stamp(int point_style, double r, int step_x, int step_y, int pad);

  cairo_t* cr_;
  bool usable_;  // false when the drawing is scaled or turned: every marker is then a path
  std::map<std::tuple<int, double, int, int>, cairo_surface_t*> stamps_;
};

}  // namespace velantis::graph_render
