/*
 * Shared Cairo helpers for graph pictures: a canvas that saves itself as a PNG file, text, the
 * title block, the legend, line styles and markers. Canvas owns its surface and context, while the
 * free functions draw on the context they are given. Colour and font are state on that context, so
 * SetColour, SetGrey and SelectFont must come before the drawing that relies on them.
 * MakeTextSizes derives one set of sizes from the picture, which the title and legend functions
 * take so that their measures agree. DrawTitleBlock and LegendHeight tell the caller how much room
 * those parts use.
 */
#include "graphs/plot/graph_render_support.h"

#include <fontconfig/fontconfig.h>

#include "graphs/plot/png_file.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace velantis::graph_render {

namespace {

// Cairo and fontconfig keep the fonts they matched until the process ends; their caches are
// handed back at exit so that a leak check of the program sees nothing left.
void ReleaseFontCachesAtExit() {
  // The initializer of a local static runs once per process, even when several threads make their
  // first canvas together, so the exit handler is registered a single time.
  static const bool registered = [] {
    std::atexit([] {
      // Cairo's font caches hold fontconfig objects, so they are released before fontconfig itself
      // is shut down.
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
  (void)registered;
}

}  // namespace

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  ReleaseFontCachesAtExit();
  if (width <= 0 || height <= 0) throw std::runtime_error("graph picture: size is not valid");
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    // The destructor does not run for a constructor that throws, so the surface is released here.
    // Cairo reports failure through an error surface, not null, and that may be destroyed too.
    cairo_surface_destroy(surface_);
    throw std::runtime_error("graph picture: cannot make a " + std::to_string(width) + " x " +
                             std::to_string(height) + " picture");
  }
  cr_ = cairo_create(surface_);
  // A new RGB24 surface is all black, so the background is painted white before anything else.
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_paint(cr_);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::SavePng(const std::filesystem::path& file) {
  // Drawing still pending must reach the pixel memory before it is read directly below.
  cairo_surface_flush(surface_);
  std::filesystem::path tmp = file;
  // The picture is written beside its target, "a.png" as "a.png.part", and renamed only when
  // complete, so a failed write leaves an older picture as it was.
  tmp += ".part";
  std::error_code ec;
  try {
    WriteRgb24Png(cairo_image_surface_get_data(surface_), width_, height_, cairo_image_surface_get_stride(surface_),
                  tmp);
  } catch (...) {
    // The overload with an error code does not throw, so the exception from the writer is the one
    // passed on.
    std::filesystem::remove(tmp, ec);
    throw;
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    throw std::runtime_error("graph picture " + file.string() + " could not replace the older file");
  }
}

TextSizes MakeTextSizes(const GraphModel& g, int width, int height) {
  // A fortieth of the shorter side, held between 7 and 22. An 800 x 600 picture gives 15, so with
  // both factors at 1 the title is 18.75 and the labels are 12.75.
  const double base = std::clamp(std::min(width, height) / 40.0, 7.0, 22.0);
  // A factor of zero or less counts as not set and gives 1; one above 3 is cut to 3.
  const double f = g.font_size_factor > 0 ? std::min(g.font_size_factor, 3.0) : 1.0;
  const double cls = g.font_size_class == 0 ? 0.9 : g.font_size_class == 2 ? 1.15 : 1.0;
  TextSizes t;
  t.title = base * 1.25 * f * cls;
  t.subtitle = base * 1.0 * f * cls;
  t.label = base * 0.85 * f * cls;
  t.legend = base * 0.85 * f * cls;
  return t;
}

void SetColour(cairo_t* cr, GraphColour c) {
  cairo_set_source_rgba(cr, ColourRed(c) / 255.0, ColourGreen(c) / 255.0, ColourBlue(c) / 255.0,
                        ColourAlpha(c) / 255.0);
}

void SetGrey(cairo_t* cr, double level, double alpha) { cairo_set_source_rgba(cr, level, level, level, alpha); }

void SelectFont(cairo_t* cr, const std::string& family, double size, bool bold) {
  // Fontconfig matches a family the system lacks (Verdana, Arial) to its default sans font,
  // DejaVu Sans here, which carries the Greek glyphs.
  cairo_select_font_face(cr, family.empty() ? "DejaVu Sans" : family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, std::max(size, 4.0));
}

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // The advance includes the space around the glyphs, not just their ink, so it suits placing text
  // in a row. It depends on the font selected on the context at the time of the call.
  return e.x_advance;
}

// (x, y) is the anchor, and ax and ay give the fractions of the text box that lie left of it and
// above it. With 0.5 and 0 the text is centred just below y; with 0 and 0.5 it starts at x,
// halfway up the line. The angle turns the text about the anchor.
void DrawText(cairo_t* cr, const std::string& text, double x, double y, double ax, double ay, double angle) {
  if (text.empty()) return;
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const double w = TextWidth(cr, text);
  const double h = fe.ascent + fe.descent;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  // Cairo places text by its baseline, so the ascent leads from the top of the box down to it.
  // Ascent 12, descent 4 and ay 0.5 put the baseline 4 below the anchor.
  cairo_move_to(cr, -ax * w, -ay * h + fe.ascent);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

// Returns the y below the block, where the rest of the picture can begin. With title size 20 and
// no subtitle, y starts at 10, is 37 after the title, and 43 is returned; with neither text the
// result is 16.
double DrawTitleBlock(cairo_t* cr, const GraphModel& g, const TextSizes& ts, int width) {
  double y = ts.title * 0.5;
  SetGrey(cr, 0);
  if (!g.title.empty()) {
    SelectFont(cr, g.title_font, ts.title, true);
    DrawText(cr, g.title, width / 2.0, y, 0.5, 0);
    y += ts.title * 1.35;
  }
  if (!g.subtitle.empty()) {
    SelectFont(cr, g.label_font, ts.subtitle, g.subtitle_bold);
    // A subtitle of several lines (CR LF, CR or LF between them) draws one line under another.
    std::size_t start = 0;
    while (start < g.subtitle.size()) {
      std::size_t end = g.subtitle.find_first_of("\r\n", start);
      if (end == std::string::npos) end = g.subtitle.size();
      DrawText(cr, g.subtitle.substr(start, end - start), width / 2.0, y, 0.5, 0);
      y += ts.subtitle * 1.35;
      // Steps over the LF of a CR LF pair so that it does not count as a second line. Two breaks
      // in a row give an empty line, which draws nothing but still moves y down.
      if (end < g.subtitle.size() && g.subtitle[end] == '\r' && end + 1 < g.subtitle.size() && g.subtitle[end + 1] == '\n') ++end;
      start = end + 1;
    }
  }
  return y + ts.title * 0.3;
}

namespace {

// One legend entry; the width covers the swatch, the text and the gap after it.
struct LegendItem {
  int subset;
  double width;
};

// Fills rows from left to right in subset order, leaving out subsets without legend text.
// LegendHeight and DrawLegend both use it, so they agree on the rows only when given the same
// width and text sizes. It leaves the legend font selected on the context.
std::vector<std::vector<LegendItem>> LegendRows(cairo_t* cr, const GraphModel& g, const TextSizes& ts,
                                                double width) {
  SelectFont(cr, g.label_font, ts.legend, false);
  const double swatch = ts.legend * 2.2;
  const double gap = ts.legend * 1.2;
  std::vector<std::vector<LegendItem>> rows;
  double used = 0;
  for (int s = 0; s < g.Subsets(); ++s) {
    const std::string& text = g.Legend(s);
    if (text.empty()) continue;
    const double w = swatch + TextWidth(cr, text) + gap;
    // At width 200 the limit is 190: of three entries of 80, two fit with 160 and the third starts
    // a new row. An entry wider than the limit gets a row of its own.
    if (rows.empty() || (used + w > width * 0.95 && !rows.back().empty())) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back({s, w});
    used += w;
  }
  return rows;
}

}  // namespace

double LegendHeight(cairo_t* cr, const GraphModel& g, const TextSizes& ts, double width) {
  const auto rows = LegendRows(cr, g, ts, width);
  // No entries take no room at all. Otherwise half a text size is added as margin: two rows at
  // size 10 need 35.
  return rows.empty() ? 0 : double(rows.size()) * ts.legend * 1.5 + ts.legend * 0.5;
}

void DrawLegend(cairo_t* cr, const GraphModel& g, const TextSizes& ts, const GraphRect& area) {
  const auto rows = LegendRows(cr, g, ts, area.w);
  const double row_h = ts.legend * 1.5;
  double y = area.y + ts.legend * 0.25;
  for (const auto& row : rows) {
    double total = 0;
    for (const LegendItem& it : row) total += it.width;
    double x = area.x + (area.w - total) / 2;
    for (const LegendItem& it : row) {
      const int style = EffectivePlottingStyle(g, it.subset);
      const double cy = y + row_h / 2;
      SetColour(cr, g.Colour(it.subset));
      // A style that draws neither lines nor points, such as bars, still gets a line as its
      // swatch, so its colour shows in the legend.
      if (DrawsLines(style) || !DrawsPoints(style)) {
        cairo_save(cr);
        ApplyLineStyle(cr, g.LineStyleOf(it.subset), std::max(1.0, ts.legend / 8));
        cairo_move_to(cr, x, cy);
        cairo_line_to(cr, x + ts.legend * 1.8, cy);
        cairo_stroke(cr);
        cairo_restore(cr);
      }
      if (DrawsPoints(style)) DrawMarker(cr, g.PointStyleOf(it.subset), x + ts.legend * 0.9, cy, ts.legend * 0.3);
      // The text is black, so the colour of the subset must be set anew for each entry.
      SetGrey(cr, 0);
      SelectFont(cr, g.label_font, ts.legend, false);
      DrawText(cr, g.Legend(it.subset), x + ts.legend * 2.2, cy, 0, 0.5);
      x += it.width;
    }
    y += row_h;
  }
}

void DrawMarker(cairo_t* cr, int style, double x, double y, double r) {
  // A marker wholly outside the clip changes no pixel: most points of a zoomed graph.
  double left = 0, top = 0, right = 0, bottom = 0;
  cairo_clip_extents(cr, &left, &top, &right, &bottom);
  const double reach = 2 * r + 2;  // the marker with its outline
  if (x + reach < left || x - reach > right || y + reach < top || y - reach > bottom) return;
  cairo_save(cr);
  // Drops a path left by the caller, whose last point an arc would otherwise be joined to. Cairo's
  // save and restore do not cover the path, so it is gone afterwards.
  cairo_new_path(cr);
  // A dash pattern set for the graph's lines would break up the marker's outline; the restore at
  // the end brings it back.
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_set_line_width(cr, std::max(1.0, r / 3));
  switch (style) {
    case kPointPlus:
      cairo_move_to(cr, x - r, y);
      cairo_line_to(cr, x + r, y);
      cairo_move_to(cr, x, y - r);
      cairo_line_to(cr, x, y + r);
      cairo_stroke(cr);
      break;
    case kPointCross:
      cairo_move_to(cr, x - r, y - r);
      cairo_line_to(cr, x + r, y + r);
      cairo_move_to(cr, x - r, y + r);
      cairo_line_to(cr, x + r, y - r);
      cairo_stroke(cr);
      break;
    case kPointDot:
      cairo_arc(cr, x, y, std::max(1.0, r * 0.6), 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    case kPointSquare:
    case kPointHollowSquare:
      cairo_rectangle(cr, x - r, y - r, 2 * r, 2 * r);
      style == kPointSquare ? cairo_fill(cr) : cairo_stroke(cr);
      break;
    case kPointTriangle:
    case kPointHollowTriangle:
      cairo_move_to(cr, x, y - r);
      cairo_line_to(cr, x + r, y + r * 0.8);
      cairo_line_to(cr, x - r, y + r * 0.8);
      cairo_close_path(cr);
      style == kPointTriangle ? cairo_fill(cr) : cairo_stroke(cr);
      break;
    case kPointDiamond:
      cairo_move_to(cr, x, y - r);
      cairo_line_to(cr, x + r, y);
      cairo_line_to(cr, x, y + r);
      cairo_line_to(cr, x - r, y);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case kPointHollowCircle:
      cairo_arc(cr, x, y, r, 0, 2 * M_PI);
      cairo_stroke(cr);
      break;
    case kPointPixel:
      // Starts on a whole coordinate and ignores r, so the mark looks alike wherever the point
      // falls between two of them.
      cairo_rectangle(cr, std::floor(x), std::floor(y), 1.5, 1.5);
      cairo_fill(cr);
      break;
    default:
      cairo_arc(cr, x, y, r, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
  }
  cairo_restore(cr);
}

void ApplyLineStyle(cairo_t* cr, int style, double w) {
  cairo_set_line_width(cr, style == kLineThick ? w * 2.5 : style == kLineMedium ? w * 1.7 : w);
  // Lengths alternate between on and off and scale with w: at w 2 a dash is 12 long with a gap of
  // 8.
  const double dash[] = {6 * w, 4 * w};
  const double dot[] = {1.5 * w, 3 * w};
  const double dashdot[] = {6 * w, 3 * w, 1.5 * w, 3 * w};
  switch (style) {
    case kLineDash:
      cairo_set_dash(cr, dash, 2, 0);
      break;
    case kLineDot:
      cairo_set_dash(cr, dot, 2, 0);
      break;
    case kLineDashDot:
      cairo_set_dash(cr, dashdot, 4, 0);
      break;
    default:
      // A dash pattern stays on the context until changed, so a solid line has to clear it.
      cairo_set_dash(cr, nullptr, 0, 0);
      break;
  }
}

int EffectivePlottingStyle(const GraphModel& g, int s) {
  const SubsetStyle& st = g.Style(s);
  return st.plotting_code ? *st.plotting_code : g.plotting_style;
}

// Both tests work by exclusion: a style code not named in them draws lines and points alike.
bool DrawsLines(int style) { return style != kPlotPoints && style != kPlotBars && style != kPlotPointsAndFit; }
bool DrawsPoints(int style) { return style != kPlotLine && style != kPlotArea && style != kPlotBars; }

GraphColour PointColour(const GraphModel& g, int s, int p) {
  const auto it = g.point_colours.find({s, p});
  return it != g.point_colours.end() ? it->second : g.Colour(s);
}

}  // namespace velantis::graph_render
