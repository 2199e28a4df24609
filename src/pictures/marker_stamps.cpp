#include "pictures/marker_stamps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pictures/graph_model.h"
#include "pictures/graph_render_support.h"

namespace velantis::graph_render {

namespace {

// Pixels from a marker's centre to the edge of its stamp: the marker with its outline, and one
// pixel for the quarter-pixel shift.
int PadOf(double r) { return int(std::ceil(2 * r + 2)) + 1; }

// a x b / 255, rounded as the pixel compositor rounds it.
inline unsigned MulUn8(unsigned a, unsigned b) {
  const unsigned t = a * b + 0x80;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

MarkerStamps::MarkerStamps(cairo_t* cr, std::optional<GraphRect> clip) : cr_(cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  usable_ = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == 0 && m.y0 == 0;
  cairo_surface_t* target = cairo_get_target(cr);
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(target, &dx, &dy);
  if (!usable_ || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || dx != 0 || dy != 0) return;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return;
  // The clip as whole pixels (its partly covered edge pixels are left to cairo).
  double left = 0, top = 0, right = cairo_image_surface_get_width(target), bottom = cairo_image_surface_get_height(target);
  if (clip) {
    left = std::max(left, clip->x);
    top = std::max(top, clip->y);
    right = std::min(right, clip->Right());
    bottom = std::min(bottom, clip->Bottom());
  }
  clip_left_ = int(std::ceil(left));
  clip_top_ = int(std::ceil(top));
  clip_right_ = int(std::floor(right));
  clip_bottom_ = int(std::floor(bottom));
  cairo_surface_flush(target);
  pixels_ = cairo_image_surface_get_data(target);
  stride_ = cairo_image_surface_get_stride(target);
}

MarkerStamps::~MarkerStamps() {
  Flush();
  for (auto& [key, surface] : stamps_) cairo_surface_destroy(surface);
}

void MarkerStamps::Flush() {
  if (!written_) return;
  cairo_surface_mark_dirty(cairo_get_target(cr_));
  written_ = false;
}

cairo_surface_t* MarkerStamps::Stamp(int style, double r, int step_x, int step_y, int pad) {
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

bool MarkerStamps::Blend(cairo_surface_t* stamp, int left, int top) {
  const int size = cairo_image_surface_get_width(stamp);
  if (!pixels_ || left < clip_left_ || top < clip_top_ || left + size > clip_right_ || top + size > clip_bottom_)
    return false;
  double red = 0, green = 0, blue = 0, alpha = 0;
  if (cairo_pattern_get_rgba(cairo_get_source(cr_), &red, &green, &blue, &alpha) != CAIRO_STATUS_SUCCESS) return false;
  // The colour premultiplied by its alpha, in the picture's pixel layout (alpha in the top byte).
  auto channel = [](double v) { return unsigned(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  const unsigned a = channel(alpha);
  const unsigned src[4] = {MulUn8(channel(blue), a), MulUn8(channel(green), a), MulUn8(channel(red), a), a};
  // A fully covered pixel of an opaque colour is the colour itself (the common case inside a marker).
  const std::uint32_t solid = src[0] | (src[1] << 8) | (src[2] << 16) | (std::uint32_t(a) << 24);
  const unsigned char* mask = cairo_image_surface_get_data(stamp);
  const int mask_stride = cairo_image_surface_get_stride(stamp);
  for (int row = 0; row < size; ++row) {
    const unsigned char* m = mask + std::size_t(row) * std::size_t(mask_stride);
    auto* dst = reinterpret_cast<std::uint32_t*>(pixels_ + std::size_t(top + row) * std::size_t(stride_)) + left;
    for (int col = 0; col < size; ++col) {
      const unsigned coverage = m[col];
      if (coverage == 0) continue;
      if (coverage == 255 && a == 255) {
        dst[col] = solid;
        continue;
      }
      const unsigned keep = 255 - MulUn8(a, coverage);
      const std::uint32_t d = dst[col];
      std::uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        const unsigned value = MulUn8(src[c], coverage) + MulUn8((d >> (8 * c)) & 0xff, keep);
        out |= std::uint32_t(std::min(value, 255u)) << (8 * c);
      }
      dst[col] = out;
    }
  }
  written_ = true;
  return true;
}

MarkerStamps::Placement MarkerStamps::Place(int style, double x, double y) {
  Placement at{int(std::floor(x)), int(std::floor(y)), 0, 0};
  if (style == kPointPixel) return at;  // its square starts at the whole pixel under the point
  at.step_x = int(std::lround((x - at.x) * kSteps));
  at.step_y = int(std::lround((y - at.y) * kSteps));
  if (at.step_x == kSteps) at.step_x = 0, ++at.x;
  if (at.step_y == kSteps) at.step_y = 0, ++at.y;
  return at;
}

bool MarkerStamps::Stampable(double x, double y) const {
  return usable_ && std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e6 && std::fabs(y) < 1e6;
}

void MarkerStamps::DrawThroughCairo(int style, double x, double y, double r) {
  Flush();
  if (Stampable(x, y)) {
    const Placement at = Place(style, x, y);
    const int pad = PadOf(r);
    cairo_mask_surface(cr_, Stamp(style, r, at.step_x, at.step_y, pad), at.x - pad, at.y - pad);
  } else {
    DrawMarker(cr_, style, x, y, r);
  }
  if (pixels_) cairo_surface_flush(cairo_get_target(cr_));
}

void MarkerStamps::Draw(int style, double x, double y, double r) {
  if (!Stampable(x, y)) {
    DrawThroughCairo(style, x, y, r);
    return;
  }
  double left = 0, top = 0, right = 0, bottom = 0;
  cairo_clip_extents(cr_, &left, &top, &right, &bottom);
  const double reach = 2 * r + 2;
  if (x + reach < left || x - reach > right || y + reach < top || y - reach > bottom) return;
  const Placement at = Place(style, x, y);
  const int pad = PadOf(r);
  cairo_surface_t* stamp = Stamp(style, r, at.step_x, at.step_y, pad);
  if (!Blend(stamp, at.x - pad, at.y - pad)) DrawThroughCairo(style, x, y, r);
}

}  // namespace velantis::graph_render
