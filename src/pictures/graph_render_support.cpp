/*
 * Gives the graph pictures their common drawing tools: a white in-memory cairo canvas that is
 * saved as a PNG, and helpers for text, title block, legend, markers and line styles. A picture
 * sizes its texts first, then draws the title block, whose returned y is where the plot may begin,
 * and reserves the legend's height before it draws the legend. The helpers pass state on through
 * the cairo context: font, colour, line width and dashes stay as the last call left them unless a
 * helper puts them back. Text must therefore be measured with the font it will be drawn in.
 */
#include "pictures/graph_render_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include "pictures/png_file.h"
#include "pictures/program_fonts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "host/files/output_file.h"
#include "host/files/png_resolution.h"
#include "host/process/stop_signals.h"
#include "velantis2_files.h"

namespace velantis::graph_render {

namespace {

// Cairo and fontconfig keep the fonts they matched until the process ends; their caches are
// handed back at exit so that a leak check of the program sees nothing left.
void ReleaseFontCachesAtExit() {
  // A local static is initialised once even when several threads arrive together, so the exit
  // handler is registered a single time however many canvases are made.
  static const bool registered = [] {
    std::atexit([] {
      // Fontconfig is closed last, because the fonts cairo has cached still hold fontconfig
      // objects.
      ReleaseProgramFonts();
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
  (void)registered;
}

}  // namespace

// Throws when no canvas can be made. The destructor does not run for an object whose constructor
// threw, and cairo reports failure through an error surface instead of null, so that surface is
// destroyed here by hand.
Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  ReleaseFontCachesAtExit();
  if (width <= 0 || height <= 0) throw std::runtime_error("graph picture: size is not valid");
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    throw std::runtime_error("graph picture: cannot make a " + std::to_string(width) + " x " +
                             std::to_string(height) + " picture");
  }
  cr_ = cairo_create(surface_);
  // A new RGB24 surface is all zero, which is black; the paint makes the background white.
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_paint(cr_);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

// Returns the picture as tightly packed rows from the top, copied row by row because cairo's
// stride may be wider than the row. The top byte of an RGB24 pixel is undefined, so it is set to
// 0xff to give equal colours equal values.
std::vector<std::uint32_t> Canvas::Pixels() {
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  std::vector<std::uint32_t> pixels(std::size_t(width_) * std::size_t(height_));
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < width_; ++x) pixels[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = row[x] | 0xff000000u;
  }
  return pixels;
}

// The older picture stays untouched until the final rename, so a failure on the way leaves it as
// it was and removes the temporary.
void Canvas::SavePng(const std::filesystem::path& file) {
  cairo_surface_flush(surface_);
  // The picture goes to a temporary of a name no other file has (a file beside the picture, such
  // as the user's "NAME.part", is never touched), renamed over the picture's name at the end.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  // The temporary lies in the picture's own folder because rename cannot cross file systems. For
  // "tube2.png" the name is ".tube2.png.velantis-" and six characters that mkostemp writes over
  // the X's, which is why it needs a writable, zero-terminated buffer.
  std::string pattern = (folder / ("." + file.filename().string() + ".velantis-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // The hold lasts from creating the temporary until it is registered; a stop between the two
  // would leave a file that no clean-up knows of.
  StopSignalHold registering;
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("graph picture " + file.string() + " could not be created: " + std::strerror(errno));
  ::close(fd);
  const std::filesystem::path tmp(name.data());
  RemoveOnStopSignal(tmp, /*folder=*/false);
  registering.Release();
  const auto remove_temporary = [&] {
    StopSignalHold hold;
    ForgetOnStopSignal(tmp);
    ::unlink(tmp.c_str());
  };
  // The temporary is made new (its reserved name given up just before); the picture carries its
  // export resolution, so that a workbook shows it at its intended size.
  ::unlink(tmp.c_str());
  try {
    WriteRgb24Png(cairo_image_surface_get_data(surface_), width_, height_, cairo_image_surface_get_stride(surface_),
                  tmp, kExportPictureDpi);
  } catch (...) {
    remove_temporary();
    throw;
  }
  // Held over the check, the rename and the forgetting, so that the registered name and the file
  // on disk change together.
  StopSignalHold replacing;
  // A device, pipe or socket that took the picture's name meanwhile is never replaced.
  if (const std::string kind = OutputNameIsNoFile(file, {}); !kind.empty() && kind != "a folder") {
    remove_temporary();
    throw std::runtime_error("graph picture " + file.string() + " was not written: that name is " + kind +
                             " now, not an ordinary file");
  }
  // A folder under the picture's name passes the check above; rename refuses to put a file over
  // it, and the error is reported here.
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    // Kept before the clean-up, whose own system calls may change errno.
    const int error = errno;
    remove_temporary();
    throw std::runtime_error("graph picture " + file.string() + " could not replace the older file: " +
                             std::strerror(error));
  }
  ForgetOnStopSignal(tmp);
}

// All sizes follow from the shorter side divided by 40, kept within 7 to 22. A 640 x 480 picture
// with factor 1 and size class 1 has base 12: title 15, subtitle 12, label and legend 10.2. A
// factor of zero or less counts as 1, and one above 3 as 3.
TextSizes MakeTextSizes(const GraphModel& g, int width, int height) {
  const double base = std::clamp(std::min(width, height) / 40.0, 7.0, 22.0);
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
  // The program's own fonts (with the Greek glyphs); the machine's only when those are missing.
  if (cairo_font_face_t* face = ProgramFontFaceFor(family, bold)) {
    cairo_set_font_face(cr, face);
  } else {
    cairo_select_font_face(cr, family.empty() ? "DejaVu Sans" : family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  }
  // Sizes below 4 are raised to 4, the same floor at which ShrunkToFit stops.
  cairo_set_font_size(cr, std::max(size, 4.0));
}

// Measures the advance in the font now selected, not the inked width, so blanks at the end count
// too.
double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

// The anchor (x, y) lies at the fraction ax of the text's width and ay of its height: 0 is left or
// top, 1 right or bottom. Rotation turns the text about that anchor.
void DrawText(cairo_t* cr, const std::string& text, double x, double y, double ax, double ay, double angle) {
  if (text.empty()) return;
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const double w = TextWidth(cr, text);
  const double h = fe.ascent + fe.descent;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  // Cairo places text by its baseline, hence the added ascent. With ascent 9, descent 3 and ay 0.5
  // the baseline lies 3 below the anchor.
  cairo_move_to(cr, -ax * w, -ay * h + fe.ascent);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

// Tries three ways in turn: the whole line at full size, the whole line shrunk, then wrapped
// lines. The font left selected depends on the way taken, so callers select each line's font again
// before drawing. Empty text gives no lines, and a width that is not positive means no limit.
std::vector<FittedLine> FitTextLines(cairo_t* cr, const std::string& text, const std::string& family, double size,
                                     bool bold, double max_width) {
  std::vector<FittedLine> out;
  if (text.empty()) return out;
  SelectFont(cr, family, size, bold);
  const double full = TextWidth(cr, text);
  if (!(max_width > 0) || full <= max_width) {
    out.push_back({text, size});
    return out;
  }
  // A little too wide: the whole line a little smaller.
  const double least = size * kLeastTitleScale;
  // Estimates the width at the smallest allowed size by proportion; ShrunkToFit then measures the
  // real one.
  if (full * least / size <= max_width) {
    out.push_back({text, ShrunkToFit(cr, text, family, size, bold, max_width)});
    return out;
  }
  // Wrapped at blanks at the smaller size; a piece that still does not fit (one long word)
  // is shrunk to the width.
  SelectFont(cr, family, least, bold);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.size();
    if (TextWidth(cr, text.substr(start)) > max_width) {
      // The farthest blank before which the piece fits; else the first blank.
      std::size_t best = std::string::npos;
      // The search begins one past the start, so that a piece is never empty and the loop moves
      // on. If "aaa bbb" fits but "aaa bbb ccc" does not, the break falls at the blank before
      // "ccc".
      for (std::size_t b = text.find(' ', start + 1); b != std::string::npos; b = text.find(' ', b + 1)) {
        if (TextWidth(cr, text.substr(start, b - start)) <= max_width) {
          best = b;
        } else {
          if (best == std::string::npos) best = b;
          break;
        }
      }
      if (best != std::string::npos) end = best;
    }
    std::string piece = text.substr(start, end - start);
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    if (!piece.empty()) {
      out.push_back({piece, ShrunkToFit(cr, piece, family, least, bold, max_width)});
      // ShrunkToFit leaves its last trial size selected; the next piece must be measured at the
      // wrapping size again.
      SelectFont(cr, family, least, bold);
    }
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  return out;
}

double ShrunkToFit(cairo_t* cr, const std::string& text, const std::string& family, double size, bool bold,
                   double max_width) {
  // Glyph advances are rounded at each size, so the width is not quite proportional to the size:
  // the size is lowered until the text fits.
  for (int i = 0; i < 20 && max_width > 0 && size > 4; ++i) {
    SelectFont(cr, family, size, bold);
    const double w = TextWidth(cr, text);
    if (w <= max_width) break;
    // A text 300 wide at size 20 goes to size 16 for a limit of 240. The cap of 0.99 makes each
    // round shrink by at least 1 %, even when the ratio is almost 1. At the floor of 4 the text
    // may still be wider than the limit.
    size = std::max(4.0, size * std::min(0.99, max_width / w));
  }
  return size;
}

std::vector<TitleLine> LayoutTitleBlock(cairo_t* cr, const GraphModel& g, const TextSizes& ts, double max_width) {
  std::vector<TitleLine> lines;
  for (const FittedLine& f : FitTextLines(cr, g.title, g.title_font, ts.title, true, max_width)) {
    // The line advance comes from the nominal size, so shrunk and wrapped lines keep the same
    // spacing.
    lines.push_back({f.text, f.size, g.title_font, true, ts.title * 1.35});
  }
  // A subtitle of several lines (CR LF, CR or LF between them) draws one line under another.
  std::size_t start = 0;
  while (start < g.subtitle.size()) {
    std::size_t end = g.subtitle.find_first_of("\r\n", start);
    if (end == std::string::npos) end = g.subtitle.size();
    for (const FittedLine& f :
         FitTextLines(cr, g.subtitle.substr(start, end - start), g.label_font, ts.subtitle, g.subtitle_bold, max_width)) {
      lines.push_back({f.text, f.size, g.label_font, g.subtitle_bold, ts.subtitle * 1.35});
    }
    // Steps over the LF of a CR LF pair, so that the two count as one break: in "A\r\nB" the next
    // line starts at index 3. An empty line between breaks yields no entry and takes no height.
    if (end < g.subtitle.size() && g.subtitle[end] == '\r' && end + 1 < g.subtitle.size() && g.subtitle[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return lines;
}

double TitleMargin(int width) { return std::max(4.0, width * 0.02); }

// Returns the y below the block. A title of size 15 on one line, without a subtitle, gives 7.5 +
// 20.25 + 4.5 = 32.25; with no text at all the two paddings remain.
double DrawTitleBlock(cairo_t* cr, const GraphModel& g, const TextSizes& ts, int width) {
  double y = ts.title * 0.5;
  SetGrey(cr, 0);
  for (const TitleLine& line : LayoutTitleBlock(cr, g, ts, width - 2 * TitleMargin(width))) {
    SelectFont(cr, line.font, line.size, line.bold);
    DrawText(cr, line.text, width / 2.0, y, 0.5, 0);
    y += line.advance;
  }
  return y + ts.title * 0.3;
}

namespace {

struct LegendItem {
  int subset;
  double width;
};

// Splits the subsets that have a legend text into rows. Each item keeps its subset number, since
// skipped subsets make its position differ from it.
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
    // A row is filled to 95 % of the width: at 600 the limit is 570, so items of 250, 250 and 150
    // make two rows. An item wider than the limit still gets a row to itself.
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

// Gives 0 when no subset has a legend text, which callers can take as "no legend". Two rows at
// text size 10 need 35.
double LegendHeight(cairo_t* cr, const GraphModel& g, const TextSizes& ts, double width) {
  const auto rows = LegendRows(cr, g, ts, width);
  return rows.empty() ? 0 : double(rows.size()) * ts.legend * 1.5 + ts.legend * 0.5;
}

// Lays the rows out anew from area.w, so the area must be as wide as the width given to
// LegendHeight, or the rows may not match the reserved height.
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
      // Bars draw neither lines nor points, and get the line sample so that their colour still
      // shows.
      if (DrawsLines(style) || !DrawsPoints(style)) {
        // The restore takes back the sample's width and dashes, which would otherwise carry over
        // into later drawing.
        cairo_save(cr);
        ApplyLineStyle(cr, g.LineStyleOf(it.subset), std::max(1.0, ts.legend / 8));
        cairo_move_to(cr, x, cy);
        cairo_line_to(cr, x + ts.legend * 1.8, cy);
        cairo_stroke(cr);
        cairo_restore(cr);
      }
      if (DrawsPoints(style)) DrawMarker(cr, g.PointStyleOf(it.subset), x + ts.legend * 0.9, cy, ts.legend * 0.3);
      SetGrey(cr, 0);
      SelectFont(cr, g.label_font, ts.legend, false);
      // The offset of 2.2 text sizes is the swatch width counted in LegendRows; the two must
      // change together.
      DrawText(cr, g.Legend(it.subset), x + ts.legend * 2.2, cy, 0, 0.5);
      x += it.width;
    }
    y += row_h;
  }
}

// Draws in the current source colour, with r as half the marker's size. The current path is lost,
// but line width and dashes are as before on return.
void DrawMarker(cairo_t* cr, int style, double x, double y, double r) {
  // A marker wholly outside the clip changes no pixel: most points of a zoomed graph.
  double left = 0, top = 0, right = 0, bottom = 0;
  cairo_clip_extents(cr, &left, &top, &right, &bottom);
  const double reach = 2 * r + 2;  // the marker with its outline
  if (x + reach < left || x - reach > right || y + reach < top || y - reach > bottom) return;
  // The line width and dashes are put back by hand: a cairo_save per marker (it copies the whole
  // drawing state) was most of the time of a scatter of a year's records.
  const double line_width = cairo_get_line_width(cr);
  const int dash_count = cairo_get_dash_count(cr);
  std::vector<double> dashes(std::size_t(std::max(dash_count, 0)));
  double dash_offset = 0;
  if (dash_count > 0) {
    cairo_get_dash(cr, dashes.data(), &dash_offset);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  // Drops any path left over; cairo_arc would otherwise join its circle to the old current point
  // by a line.
  cairo_new_path(cr);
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
      // Snapped to whole pixels so that one pixel is fully covered; r plays no part.
      cairo_rectangle(cr, std::floor(x), std::floor(y), 1.5, 1.5);
      cairo_fill(cr);
      break;
    default:
      cairo_arc(cr, x, y, r, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
  }
  cairo_set_line_width(cr, line_width);
  if (dash_count > 0) cairo_set_dash(cr, dashes.data(), dash_count, dash_offset);
}

// The dash setting stays in the context, so solid styles clear it explicitly. Patterns scale with
// w: at w = 2 a dash is 12 on and 8 off.
void ApplyLineStyle(cairo_t* cr, int style, double w) {
  cairo_set_line_width(cr, style == kLineThick ? w * 2.5 : style == kLineMedium ? w * 1.7 : w);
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
      cairo_set_dash(cr, nullptr, 0, 0);
      break;
  }
}

int EffectivePlottingStyle(const GraphModel& g, int s) {
  const SubsetStyle& st = g.Style(s);
  // Tests whether a code is present, not whether it is non-zero, because 0 is itself a style
  // (lines only).
  return st.plotting_code ? *st.plotting_code : g.plotting_style;
}

// Both tests name the styles left out, so an unknown code draws lines and points. Points with a
// fit count as points only here, as the fitted line does not join the points.
bool DrawsLines(int style) { return style != kPlotPoints && style != kPlotBars && style != kPlotPointsAndFit; }
bool DrawsPoints(int style) { return style != kPlotLine && style != kPlotArea && style != kPlotBars; }

// A point without a colour of its own takes the one its subset is drawn in.
GraphColour PointColour(const GraphModel& g, int s, int p) {
  const auto it = g.point_colours.find({s, p});
  return it != g.point_colours.end() ? it->second : g.Colour(s);
}

}  // namespace velantis::graph_render
