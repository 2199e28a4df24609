// The fast PNG writer of graph pictures: the file read back holds exactly the pixels drawn.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

#include "pictures/png_file.h"
#include "support/temp_folder.h"

namespace velantis::graph_render {
namespace {

// The RGB of every pixel (cairo leaves the fourth byte of RGB24 undefined).
std::vector<std::uint32_t> Pixels(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // Rows are stepped by the stride cairo reports, which need not equal w * 4.
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<std::uint32_t> out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p;
      std::memcpy(&p, data + y * stride + x * 4, 4);
      out.push_back(p & 0xFFFFFFu);
    }
  }
  return out;
}

TEST(PngFile, ThePixelsReadBackAreThePixelsDrawn) {
  const testing::TempFolder dir;
  // The file name below is built from the width alone, so the widths must differ. 1 x 1 is the
  // smallest picture possible.
  for (const auto& [w, h] : {std::pair{800, 500}, std::pair{1, 1}, std::pair{333, 77}}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(grad, 0, 0.9, 0.1, 0.3);
    cairo_pattern_add_color_stop_rgb(grad, 1, 0.1, 0.7, 0.95);
    cairo_set_source(cr, grad);
    cairo_rectangle(cr, w * 0.1, h * 0.1, w * 0.5, h * 0.6);
    cairo_fill(cr);
    cairo_pattern_destroy(grad);
    // Anti-aliased edges (a circle and a thin slanted line), as the graphs' markers and curves have.
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The radius is 150 for 500 rows and 23.1 for 77; the floor of 0.4 keeps a visible dot in the
    // 1 x 1 picture, where h * 0.3 is only 0.3.
    cairo_arc(cr, w * 0.5, h * 0.5, std::max(0.4, h * 0.3), 0, 6.283185307179586);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.7);
    cairo_move_to(cr, 0.3, h * 0.9);
    cairo_line_to(cr, w - 0.3, h * 0.2);
    cairo_stroke(cr);
    cairo_destroy(cr);
    // Noise in one corner: every byte value in every channel.
    cairo_surface_flush(s);
    // The fixed seed repeats the same noise on every run, so a failure can be reproduced.
    std::mt19937 random(42);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Clipped to the surface: 40 x 20 pixels in the larger pictures, the sole pixel in the 1 x 1
    // one.
    for (int y = 0; y < std::min(h, 20); ++y) {
      for (int x = 0; x < std::min(w, 40); ++x) {
        const std::uint32_t p = random() | 0xFF000000u;
        std::memcpy(data + y * cairo_image_surface_get_stride(s) + x * 4, &p, 4);
      }
    }
    // Cairo must be told of pixels changed behind its back, just as it had to be flushed before
    // they were touched.
    cairo_surface_mark_dirty(s);

    const auto file = dir / ("p" + std::to_string(w) + ".png");
    WriteRgb24Png(data, w, h, cairo_image_surface_get_stride(s), file);
    // Cairo's own reader decodes the file, so the writer is not checked against itself.
    cairo_surface_t* back = cairo_image_surface_create_from_png(file.c_str());
    // Cairo reports a failed read through the surface's status, not a null pointer, so this comes
    // before any use of the pixels.
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS) << file;
    // Pixels returns one flat list, in which 2 x 3 and 3 x 2 could look alike; the dimensions are
    // therefore compared separately.
    EXPECT_EQ(cairo_image_surface_get_width(back), w);
    EXPECT_EQ(cairo_image_surface_get_height(back), h);
    EXPECT_EQ(Pixels(back), Pixels(s)) << w << " x " << h;
    cairo_surface_destroy(back);
    cairo_surface_destroy(s);
  }
}

TEST(PngFile, AFileThatCannotBeCreatedIsNamedInTheError) {
  const testing::TempFolder dir;
  const std::uint32_t pixel = 0xFF0000;
  // The parent folder does not exist, so opening the file must fail.
  const auto file = dir / "no-such-folder" / "x.png";
  try {
    WriteRgb24Png(reinterpret_cast<const std::uint8_t*>(&pixel), 1, 1, 4, file);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The whole path must appear in the message, not just x.png. An exception of another type
    // would pass this handler by and fail the test.
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace velantis::graph_render
