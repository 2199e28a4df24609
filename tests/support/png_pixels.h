#pragma once

// A PNG picture read back with cairo, for tests of the graph pictures: its size, its pixels, and
// where two pictures of the same size differ.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velantis::testing {

// A blank PNG of the given size as cairo writes it (no pHYs chunk), as bytes.
std::string BlankPng(int width, int height);

class PngPixels {
 public:
  // Reads the file; nothing when it is missing or no PNG.
  static std::optional<PngPixels> Read(const std::filesystem::path& file);

  int width() const { return width_; }
  int height() const { return height_; }
  // The pixel as 0xRRGGBB (alpha dropped).
  std::uint32_t At(int x, int y) const { return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
  bool IsWhite(int x, int y) const { return At(x, y) == 0xFFFFFF; }
  // Pixels that are not white within the box [x0, x1) x [y0, y1) (clipped to the picture).
  int CountNonWhite(int x0, int y0, int x1, int y1) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Where two pictures of the same size differ: the count of differing pixels and their centre.
struct PixelDifference {
  int count = 0;
  double centre_x = 0;
  double centre_y = 0;
};
PixelDifference Difference(const PngPixels& a, const PngPixels& b);

// The bytes of a small valid PNG picture (4 x 3 pixels), for pictures the tests place.
std::string SmallPngBytes();

}  // namespace velantis::testing
