#pragma once

// Draws a graph description with cairo into a PNG picture of exactly the export size: title and
// subtitle, axes (x-y) or rings and spokes (polar) with grid, ticks and labels, the subsets as
// lines and markers by their style codes, polygons and annotations, and a legend when any
// subset has a legend text. Missing points are left out. Texts use the DejaVu fonts for glyphs
// the named fonts lack (Greek).

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velantis {

class XyGraph;
class PolarGraph;

// Writes the PNG to a temporary file beside `file` and renames it over `file`, so an older
// picture is replaced whole. Throws std::runtime_error on a size that is not positive or a file
// that cannot be written.
void RenderGraphPng(const XyGraph& graph, const std::filesystem::path& file);
void RenderGraphPng(const PolarGraph& graph, const std::filesystem::path& file);

// An x-y graph drawn in memory, as RenderGraphPng would write it: the pixels row by row, each
// 0xffRRGGBB, and where the plot frame lies in them (for a window that maps the mouse onto it).
struct GraphImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  double plot_x = 0, plot_y = 0, plot_width = 0, plot_height = 0;
};
GraphImage RenderGraphImage(const XyGraph& graph);

}  // namespace velantis
