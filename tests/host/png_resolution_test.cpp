// The resolution a picture is meant to be shown at, and the size a sheet gives it from that.

#include <cairo.h>
#include <gtest/gtest.h>

#include "support/png_pixels.h"

#include <string>

#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/files/png_resolution.h"

namespace velantis {
namespace {

// A PNG of the given size as cairo writes it (no pHYs chunk).
std::string MakePng(int width, int height) {
  return testing::BlankPng(width, height);
}

// True when cairo (through libpng, which checks every chunk's CRC) reads the bytes back.
bool CairoReads(const std::string& png, int& width, int& height) {
  struct Reader {
    const std::string* bytes;
    std::size_t at = 0;
  } reader{&png};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
        r->bytes->copy(reinterpret_cast<char*>(data), length, r->at);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  width = ok ? cairo_image_surface_get_width(s) : 0;
  height = ok ? cairo_image_surface_get_height(s) : 0;
  cairo_surface_destroy(s);
  return ok;
}

int CountOf(const std::string& bytes, const std::string& what) {
  int n = 0;
  for (auto at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
  return n;
}

TEST(PngResolution, WrittenChunkReadsBackAndKeepsThePictureValid) {
  const std::string plain = MakePng(80, 40);
  EXPECT_DOUBLE_EQ(PngDpi(plain), kDefaultPictureDpi);
  const std::string at200 = WithPngDpi(plain, 200);
  EXPECT_NEAR(PngDpi(at200), 200.0, 0.01);  // 7874 pixels per metre
  int w = 0, h = 0;
  ASSERT_TRUE(CairoReads(at200, w, h));
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 40);
  // A second resolution replaces the first: one chunk only.
  const std::string at72 = WithPngDpi(at200, 72);
  EXPECT_NEAR(PngDpi(at72), 72.0, 0.01);
  EXPECT_EQ(CountOf(at72, "pHYs"), 1);
  EXPECT_EQ(at72.size(), at200.size());
  EXPECT_TRUE(CairoReads(at72, w, h));
}

TEST(PngResolution, RefusesWhatIsNoPngAndReadsNoUnitAsScreenResolution) {
  EXPECT_THROW(WithPngDpi("not a picture", 200), std::invalid_argument);
  EXPECT_THROW(WithPngDpi(MakePng(4, 4), 0), std::invalid_argument);
  EXPECT_DOUBLE_EQ(PngDpi("not a picture"), kDefaultPictureDpi);
  // A pHYs chunk without a unit gives only the aspect ratio.
  std::string aspect_only = WithPngDpi(MakePng(4, 4), 300);
  aspect_only[aspect_only.find("pHYs") + 12] = 0;
  EXPECT_DOUBLE_EQ(PngDpi(aspect_only), kDefaultPictureDpi);
}

TEST(PngResolution, ASheetPlacesAPictureAtTheSizeItsResolutionGives) {
  const struct {
    double dpi;  // 0: no chunk
    double width_points, height_points;
  } cases[] = {{0, 600, 300}, {96, 600, 300}, {200, 288, 144}, {144, 400, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Graphs");
    std::string png = MakePng(800, 400);
    if (c.dpi > 0) png = WithPngDpi(png, c.dpi);
    const Shape& s = ws.AddPictureData("graph.png", png, 10, 20);
    EXPECT_EQ(s.pixel_width, 800);
    EXPECT_EQ(s.pixel_height, 400);
    EXPECT_NEAR(s.width, c.width_points, 0.01);
    EXPECT_NEAR(s.height, c.height_points, 0.01);
    EXPECT_DOUBLE_EQ(s.left, 10);
    EXPECT_DOUBLE_EQ(s.top, 20);
  }
}

}  // namespace
}  // namespace velantis
