/*
 * Paints markers through cached coverage masks. Draw splits a position into a whole pixel and a
 * quarter-pixel step, Stamp finds or renders the mask for that step, style and radius, and the
 * mask is then painted in the context's current colour. The masks live as long as the object,
 * which borrows the context and does not destroy it.
 */
#include "graphs/plot/marker_stamps.h"

#include <cmath>

#include "graphs/plot/graph_render_support.h"

namespace velantis::graph_render {

namespace {

// Pixels from a marker's centre to the edge of its stamp: the marker with its outline, and one
// pixel for the quarter-pixel shift.
int PadOf(double r) { return int(std::ceil(2 * r + 2)) + 1; }

}  // namespace

MarkerStamps::MarkerStamps(cairo_t* cr) : cr_(cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Read once, so the transform must not become scaled, turned or shifted by part of a pixel while
  // the object is in use.
  usable_ = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == std::floor(m.x0) && m.y0 == std::floor(m.y0);
}

MarkerStamps::~MarkerStamps() {
  for (auto& [key, surface] : stamps_) cairo_surface_destroy(surface);
}

cairo_surface_t* MarkerStamps::Stamp(int style, double r, int step_x, int step_y, int pad) {
  // The pad follows from r and needs no place in the key. Antialiasing and line settings are not
  // in it either, so a stamp keeps those of its first use.
  const auto key = std::make_tuple(style, r, step_x, step_y);
  const auto found = stamps_.find(key);
  if (found != stamps_.end()) return found->second;
  const int size = 2 * pad + 1;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, size, size);
  cairo_t* cr = cairo_create(surface);
  // The marker drawn as DrawMarker draws it on the picture, with the picture's line ends.
  cairo_set_antialias(cr, cairo_get_antialias(cr_));
  cairo_set_line_cap(cr, cairo_get_line_cap(cr_));
  cairo_set_line_join(cr, cairo_get_line_join(cr_));
  cairo_set_miter_limit(cr, cairo_get_miter_limit(cr_));
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  DrawMarker(cr, style, pad + double(step_x) / kSteps, pad + double(step_y) / kSteps, r);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  stamps_.emplace(key, surface);
  return surface;
}

void MarkerStamps::Draw(int style, double x, double y, double r) {
  if (!usable_ || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) {
    DrawMarker(cr_, style, x, y, r);
    return;
  }
  double left = 0, top = 0, right = 0, bottom = 0;
  cairo_clip_extents(cr_, &left, &top, &right, &bottom);
  const double reach = 2 * r + 2;
  if (x + reach < left || x - reach > right || y + reach < top || y - reach > bottom) return;
  double ix = std::floor(x), iy = std::floor(y);
  int step_x = int(std::lround((x - ix) * kSteps)), step_y = int(std::lround((y - iy) * kSteps));
  // At x 7.9 the rest 0.9 rounds to step 4, which is step 0 of pixel 8.
  if (step_x == kSteps) {
    step_x = 0;
    ix += 1;
  }
  if (step_y == kSteps) {
    step_y = 0;
    iy += 1;
  }
  const int pad = PadOf(r);
  cairo_mask_surface(cr_, Stamp(style, r, step_x, step_y, pad), ix - pad, iy - pad);
}

}  // namespace velantis::graph_render
