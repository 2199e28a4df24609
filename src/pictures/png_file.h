#pragma once

// Writes a cairo RGB24 picture as an 8-bit RGB PNG file, through libpng at a fast compression
// level (graph pictures are mostly flat colour, which the fast level packs nearly as well).

#include <cstdint>
#include <filesystem>

namespace velantis::graph_render {

// `data` holds `height` rows of `stride` bytes, each pixel a native-endian 32-bit 0x00RRGGBB
// (cairo's RGB24). With `dpi` above 0 the file carries that resolution (its pHYs chunk). The file
// must not exist yet (a link in its place is refused). Throws std::runtime_error naming the file
// when it cannot be written, and the cause of a write the file refused.
void WriteRgb24Png(const std::uint8_t* data, int width, int height, int stride, const std::filesystem::path& file,
                   double dpi = 0);

}  // namespace velantis::graph_render
