/*
 * Reads PNG files into plain pixel arrays through cairo and compares them, and also supplies PNG
 * bytes for tests. Read copies the colours out of the cairo surface, so a PngPixels does not
 * depend on it afterwards; CountNonWhite and Difference work on those copies.
 */
#include "support/png_pixels.h"

#include <cairo.h>

#include <algorithm>
#include <stdexcept>

namespace velantis::testing {

std::string BlankPng(int width, int height) {
  // Nothing is painted on the surface, so its pixels keep cairo's initial zeros: the picture is
  // black, not white.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  std::string bytes;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int length) {
        // Cairo delivers the file in several pieces, so each one is appended.
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(s);
  return bytes;
}

std::optional<PngPixels> PngPixels::Read(const std::filesystem::path& file) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.string().c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    // On failure cairo returns an error surface and not null, and it is released like any other.
    cairo_surface_destroy(s);
    return std::nullopt;
  }
  // Cairo asks for a flush before the pixel memory is read directly.
  cairo_surface_flush(s);
  PngPixels p;
  p.width_ = cairo_image_surface_get_width(s);
  p.height_ = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  p.pixels_.resize(std::size_t(p.width_) * std::size_t(p.height_));
  for (int y = 0; y < p.height_; ++y) {
    // Rows are stepped by the stride in bytes, which may exceed width times 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    for (int x = 0; x < p.width_; ++x) p.pixels_[std::size_t(y) * std::size_t(p.width_) + std::size_t(x)] = row[x] & 0xFFFFFF;
  }
  cairo_surface_destroy(s);
  return p;
}

int PngPixels::CountNonWhite(int x0, int y0, int x1, int y1) const {
  int n = 0;
  // The limits are clipped first, so a box partly or wholly outside the picture is allowed.
  for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) n += IsWhite(x, y) ? 0 : 1;
  }
  return n;
}

PixelDifference Difference(const PngPixels& a, const PngPixels& b) {
  if (a.width() != b.width() || a.height() != b.height()) throw std::invalid_argument("pictures of different sizes");
  PixelDifference d;
  double sx = 0, sy = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.At(x, y) != b.At(x, y)) {
        ++d.count;
        sx += x;
        sy += y;
      }
    }
  }
  // The centre is the mean position: differences at (2, 1) and (4, 3) give (3, 2). Without
  // differences it stays 0, 0, avoiding a division by zero.
  if (d.count > 0) {
    d.centre_x = sx / d.count;
    d.centre_y = sy / d.count;
  }
  return d;
}

namespace {

const unsigned char kSmallPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x08, 0x02, 0x00, 0x00, 0x00, 0x3b, 0x96, 0x39, 0x91, 0x00,
    0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x47, 0x0c, 0x38,
    0x39, 0x00, 0xf5, 0x31, 0x0b, 0xf5, 0x35, 0x7b, 0xfb, 0x82, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
    0x44, 0xae, 0x42, 0x60, 0x82};

}  // namespace

// The length is passed because the bytes contain zeros, at which a plain C string would end.
std::string SmallPngBytes() { return std::string(reinterpret_cast<const char*>(kSmallPng), sizeof kSmallPng); }

}  // namespace velantis::testing
