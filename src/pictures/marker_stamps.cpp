/*
 * Draws markers by blending cached coverage masks into the pixels of a cairo image. Draw drops
 * points outside the clip, Place splits a position into pixel and quarter step, Stamp finds or
 * makes the mask, and Blend writes it; when Blend declines, DrawThroughCairo takes over. Both
 * routes change the same pixels, so Flush must report direct writes before cairo draws again, and
 * cairo's own drawing must be flushed before the next direct write. The last report comes from the
 * destructor, so the cairo context has to outlive the object.
 */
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
  // Divides by 255 with shifts alone: 255 x 128 gives t = 32768, and (32768 + 128) >> 8 is 128.
  const unsigned t = a * b + 0x80;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

MarkerStamps::MarkerStamps(cairo_t* cr, std::optional<GraphRect> clip) : cr_(cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Only with the identity matrix are the caller's coordinates also pixel positions.
  usable_ = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 == 0 && m.y0 == 0;
  cairo_surface_t* target = cairo_get_target(cr);
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(target, &dx, &dy);
  // Each early return leaves pixels_ null, which makes Blend decline and sends the markers through
  // cairo.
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
  // Rounded inward: a clip from 10.4 to 50.7 leaves columns 11 to 49, with 50 as the excluded
  // right end.
  clip_left_ = int(std::ceil(left));
  clip_top_ = int(std::ceil(top));
  clip_right_ = int(std::floor(right));
  clip_bottom_ = int(std::floor(bottom));
  // Cairo must finish its pending drawing before the pixels are touched directly.
  cairo_surface_flush(target);
  pixels_ = cairo_image_surface_get_data(target);
  stride_ = cairo_image_surface_get_stride(target);
}

MarkerStamps::~MarkerStamps() {
  // Reports the last direct writes while the context is still there; the masks belong to the map
  // and are freed after it.
  Flush();
  for (auto& [key, stamp] : stamps_) cairo_surface_destroy(stamp.surface);
}

void MarkerStamps::Flush() {
  if (!written_) return;
  cairo_surface_mark_dirty(cairo_get_target(cr_));
  written_ = false;
}

// Looks first in the 16 slots of the latest style and radius, then in the map, and draws the mask
// only when both lack it. The slots may point into the map because std::map does not move its
// entries on insertion.
const MarkerStamps::StampMask& MarkerStamps::Stamp(int style, double r, int step_x, int step_y, int pad) {
  if (style != last_style_ || r != last_r_) {
    last_style_ = style;
    last_r_ = r;
    last_stamps_.fill(nullptr);
  }
  // A reference to the slot, so the assignments to it below also fill the cache.
  const StampMask*& last = last_stamps_[std::size_t(step_y * kSteps + step_x)];
  if (last) return *last;
  const auto key = std::make_tuple(style, r, step_x, step_y);
  const auto found = stamps_.find(key);
  if (found != stamps_.end()) {
    last = &found->second;
    return *last;
  }
  // A radius of 2 gives a pad of 7 and a mask of 15 by 15 pixels, with the marker's whole pixel in
  // the middle.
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
  StampMask stamp;
  stamp.surface = surface;
  const unsigned char* mask = cairo_image_surface_get_data(surface);
  const int mask_stride = cairo_image_surface_get_stride(surface);
  for (int row = 0; row < size; ++row) {
    const unsigned char* m = mask + std::size_t(row) * std::size_t(mask_stride);
    int first = 0, last = size;
    while (first < size && m[first] == 0) ++first;
    while (last > first && m[last - 1] == 0) --last;
    stamp.row_spans.emplace_back(first, last);
  }
  last = &stamps_.emplace(key, std::move(stamp)).first->second;
  return *last;
}

// Returns false with the pixels untouched when the stamp does not lie wholly inside the clip or
// the current source is not a plain colour.
bool MarkerStamps::Blend(const StampMask& stamp, int left, int top) {
  const int size = cairo_image_surface_get_width(stamp.surface);
  if (!pixels_ || left < clip_left_ || top < clip_top_ || left + size > clip_right_ || top + size > clip_bottom_)
    return false;
  double rgba[4] = {0, 0, 0, 0};
  if (cairo_pattern_get_rgba(cairo_get_source(cr_), &rgba[0], &rgba[1], &rgba[2], &rgba[3]) != CAIRO_STATUS_SUCCESS)
    return false;
  // The caller may change the colour between points, so it is read each time but converted only
  // when it differs. The initial -1 matches no real colour, so the first blend converts.
  if (!std::equal(rgba, rgba + 4, last_rgba_)) {
    // The colour premultiplied by its alpha, in the picture's pixel layout (alpha in the top byte).
    auto channel = [](double v) { return unsigned(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    alpha_ = channel(rgba[3]);
    // Stored as blue, green, red, alpha, so that entry c belongs at bit 8 * c of a pixel.
    src_[0] = MulUn8(channel(rgba[2]), alpha_);
    src_[1] = MulUn8(channel(rgba[1]), alpha_);
    src_[2] = MulUn8(channel(rgba[0]), alpha_);
    src_[3] = alpha_;
    std::copy(rgba, rgba + 4, last_rgba_);
  }
  const unsigned a = alpha_;
  const unsigned* src = src_;
  // A fully covered pixel of an opaque colour is the colour itself (the common case inside a marker).
  const std::uint32_t solid = src[0] | (src[1] << 8) | (src[2] << 16) | (std::uint32_t(a) << 24);
  const unsigned char* mask = cairo_image_surface_get_data(stamp.surface);
  const int mask_stride = cairo_image_surface_get_stride(stamp.surface);
  for (int row = 0; row < size; ++row) {
    const unsigned char* m = mask + std::size_t(row) * std::size_t(mask_stride);
    auto* dst = reinterpret_cast<std::uint32_t*>(pixels_ + std::size_t(top + row) * std::size_t(stride_)) + left;
    const auto [first, last] = stamp.row_spans[std::size_t(row)];
    for (int col = first; col < last; ++col) {
      const unsigned coverage = m[col];
      if (coverage == 0) continue;
      if (coverage == 255 && a == 255) {
        dst[col] = solid;
        continue;
      }
      // The share of the old pixel that stays. Opaque black at coverage 128 keeps 127, so a white
      // channel goes from 255 to 127.
      const unsigned keep = 255 - MulUn8(a, coverage);
      const std::uint32_t d = dst[col];
      std::uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        const unsigned value = MulUn8(src[c], coverage) + MulUn8((d >> (8 * c)) & 0xff, keep);
        // Two rounded products can add up to more than 255, which would carry into the next
        // channel.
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
  // Rounds to the nearest quarter. For x = 10.9 the step comes out as 4, which the lines below
  // turn into pixel 11, step 0.
  at.step_x = int(std::lround((x - at.x) * kSteps));
  at.step_y = int(std::lround((y - at.y) * kSteps));
  if (at.step_x == kSteps) at.step_x = 0, ++at.x;
  if (at.step_y == kSteps) at.step_y = 0, ++at.y;
  return at;
}

bool MarkerStamps::Stampable(double x, double y) const {
  // The bound of a million also keeps the conversion to int in Place within range.
  return usable_ && std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e6 && std::fabs(y) < 1e6;
}

void MarkerStamps::DrawThroughCairo(int style, double x, double y, double r) {
  // Cairo has to know of the direct writes before it draws over them.
  Flush();
  if (Stampable(x, y)) {
    const Placement at = Place(style, x, y);
    const int pad = PadOf(r);
    // Uses the same mask as Blend, so markers at the clip's edge look like those inside it.
    cairo_mask_surface(cr_, Stamp(style, r, at.step_x, at.step_y, pad).surface, at.x - pad, at.y - pad);
  } else {
    DrawMarker(cr_, style, x, y, r);
  }
  // Brings cairo's result into the pixels that the next Blend reads.
  if (pixels_) cairo_surface_flush(cairo_get_target(cr_));
}

void MarkerStamps::Draw(int style, double x, double y, double r) {
  if (!Stampable(x, y)) {
    DrawThroughCairo(style, x, y, r);
    return;
  }
  double left = 0, top = 0, right = 0, bottom = 0;
  cairo_clip_extents(cr_, &left, &top, &right, &bottom);
  // The same extent that PadOf allows around the centre, so a marker that reaches into the clip is
  // not dropped.
  const double reach = 2 * r + 2;
  if (x + reach < left || x - reach > right || y + reach < top || y - reach > bottom) return;
  const Placement at = Place(style, x, y);
  const int pad = PadOf(r);
  const StampMask& stamp = Stamp(style, r, at.step_x, at.step_y, pad);
  if (!Blend(stamp, at.x - pad, at.y - pad)) DrawThroughCairo(style, x, y, r);
}

}  // namespace velantis::graph_render
