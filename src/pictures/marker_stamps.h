#pragma once

// Markers of scatters with many points, drawn as stamps: each marker shape is drawn once per
// quarter-pixel position into a small coverage mask, and every point blends the mask of its
// position in the current colour straight into the picture's pixels (as cairo would blend it).
// Filling a path per point, or even one cairo call per point, costs far more than the point's
// few pixels; a stamp lands within an eighth of a pixel of where the path would. Markers that
// touch the edge of the clip, and pictures that are not plain pixel images, go through cairo.

#include <cairo.h>

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "pictures/graph_render_support.h"

namespace velantis::graph_render {

class MarkerStamps {
 public:
  // `clip` is the rectangle the caller clipped the drawing to, if it did (cairo cannot tell a
  // rectangle that does not fall on whole pixels from any other shape).
  MarkerStamps(cairo_t* cr, std::optional<GraphRect> clip);
  ~MarkerStamps();
  MarkerStamps(const MarkerStamps&) = delete;
  MarkerStamps& operator=(const MarkerStamps&) = delete;

  // Like DrawMarker, in the current source colour, within the clip given when this object was
  // made.
  void Draw(int point_style, double x, double y, double r);
  // The same through cairo, within the drawing's clip of the moment, whatever its shape.
  void DrawThroughCairo(int point_style, double x, double y, double r);

 private:
  static constexpr int kSteps = 4;  // positions per pixel, in x and in y
  // Where a point's stamp goes: the whole pixel and the quarter-pixel step within it.
  struct Placement {
    int x, y, step_x, step_y;
  };
  static Placement Place(int point_style, double x, double y);
  // False for points a stamp cannot be placed at (not finite, far off, a scaled drawing).
  bool Stampable(double x, double y) const;
  // A stamp's coverage mask, and in each of its rows the columns from the first to the last
  // one it covers at all (first == last: none), so that a blend visits no empty pixel.
  struct StampMask {
    cairo_surface_t* surface = nullptr;
    std::vector<std::pair<int, int>> row_spans;
  };
  const StampMask& Stamp(int point_style, double r, int step_x, int step_y, int pad);
  bool Blend(const StampMask& stamp, int left, int top);
  void Flush();

  cairo_t* cr_;
  bool usable_;  // false when the drawing is scaled or turned: every marker is then a path
  // The picture's pixels, when they can be written directly, and the whole pixels of the clip.
  unsigned char* pixels_ = nullptr;
  int stride_ = 0;
  int clip_left_ = 0, clip_top_ = 0, clip_right_ = 0, clip_bottom_ = 0;  // right/bottom excluded
  bool written_ = false;  // pixels changed behind cairo's back since the last hand-over
  std::map<std::tuple<int, double, int, int>, StampMask> stamps_;
  // The stamps of the last marker shape and size asked for, by quarter-pixel step.
  int last_style_ = -1;
  double last_r_ = -1;
  std::array<const StampMask*, kSteps * kSteps> last_stamps_{};
  // The source colour of the last blend and its premultiplied pixel channels.
  double last_rgba_[4] = {-1, -1, -1, -1};
  unsigned src_[4] = {0, 0, 0, 0};
  unsigned alpha_ = 0;
};

}  // namespace velantis::graph_render
