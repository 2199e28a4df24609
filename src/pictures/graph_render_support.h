#pragma once

// Drawing pieces shared by the x-y and the polar renderer: the canvas, texts, markers, line
// dashes, the title block and the legend.

#include <cairo.h>

#include <cstdint>
#include <vector>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pictures/graph_model.h"

namespace velantis::graph_render {

struct GraphRect {
  double x = 0, y = 0, w = 0, h = 0;
  double Right() const { return x + w; }
  double Bottom() const { return y + h; }
};

// An image surface of the exact size with a white background, and its drawing context.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Writes the PNG beside `file` and renames it over `file`. Throws std::runtime_error.
  void SavePng(const std::filesystem::path& file);
  // The pixels row by row, each 0xffRRGGBB.
  std::vector<std::uint32_t> Pixels();

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// Text sizes in pixels, from the picture size and the font size factor.
struct TextSizes {
  double title = 16;
  double subtitle = 12;
  double label = 11;
  double legend = 11;
};
TextSizes MakeTextSizes(const GraphModel& g, int width, int height);

void SetColour(cairo_t* cr, GraphColour c);
// Sets the colour of markers drawn one after the other, only when it changes: a new source per
// point costs more than the point.
class MarkerColour {
 public:
  explicit MarkerColour(cairo_t* cr) : cr_(cr) {}
  void Set(GraphColour c) {
    if (set_ && c == last_) return;
    SetColour(cr_, c);
    last_ = c;
    set_ = true;
  }

 private:
  cairo_t* cr_;
  GraphColour last_ = 0;
  bool set_ = false;
};
void SetGrey(cairo_t* cr, double level, double alpha = 1.0);

// Selects a font: the family, with DejaVu Sans standing in for families the system lacks.
void SelectFont(cairo_t* cr, const std::string& family, double size, bool bold);

// Width and height of a text in the current font.
double TextWidth(cairo_t* cr, const std::string& text);

// Draws text with its anchor at (x, y): ax, ay in 0..1 (0 left/top, 0.5 centre, 1 right/bottom).
void DrawText(cairo_t* cr, const std::string& text, double x, double y, double ax, double ay,
              double angle_radians = 0);

// One line of text fitted to a width, and the font size it is drawn at.
struct FittedLine {
  std::string text;
  double size = 0;
};
// The smallest share of its size a text line is shrunk to before it is wrapped.
inline constexpr double kLeastTitleScale = 0.8;
// A text fitted to max_width: as it is when it fits; a little smaller (down to kLeastTitleScale
// of the size) when that is enough; otherwise wrapped at its blanks at that smaller size, a piece
// without a blank that is still too wide shrunk to the width. The pieces keep every character
// but the blanks at the breaks.
std::vector<FittedLine> FitTextLines(cairo_t* cr, const std::string& text, const std::string& family, double size,
                                     bool bold, double max_width);

// The font size, at most `size`, at which the text is no wider than max_width.
double ShrunkToFit(cairo_t* cr, const std::string& text, const std::string& family, double size, bool bold,
                   double max_width);

// The lines of the title block: the title, then each line of the subtitle, fitted to the width.
struct TitleLine {
  std::string text;
  double size = 0;
  std::string font;
  bool bold = false;
  double advance = 0;  // distance to the next line
};
std::vector<TitleLine> LayoutTitleBlock(cairo_t* cr, const GraphModel& g, const TextSizes& ts, double max_width);

// The blank kept at the left and right of the title block.
double TitleMargin(int width);

// The title and, when not empty, the subtitle, centred at the top and fitted inside the width
// less TitleMargin on each side; returns the height used.
double DrawTitleBlock(cairo_t* cr, const GraphModel& g, const TextSizes& ts, int width);

// The legend of the subsets that have a legend text, in rows centred at the bottom of `area`;
// returns the height it took (0 when no subset has a legend text).
double LegendHeight(cairo_t* cr, const GraphModel& g, const TextSizes& ts, double width);
void DrawLegend(cairo_t* cr, const GraphModel& g, const TextSizes& ts, const GraphRect& area);

// A point marker of the style code centred at (x, y) with half size r.
void DrawMarker(cairo_t* cr, int point_style, double x, double y, double r);

// Dash pattern and width of a line style code.
void ApplyLineStyle(cairo_t* cr, int line_style, double base_width);

// The plotting style that applies to subset s (its own code when set).
int EffectivePlottingStyle(const GraphModel& g, int s);
bool DrawsLines(int plotting_style);
bool DrawsPoints(int plotting_style);

// The colour of point (s, p): its own when set, else the subset's.
GraphColour PointColour(const GraphModel& g, int s, int p);

}  // namespace velantis::graph_render
