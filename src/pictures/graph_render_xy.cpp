// The x-y picture: title block, plot frame with grid, ticks and labels on the left (and right)
// value axis and the x axis, the subsets as bars, areas, lines and markers, the best-fit line,
// the annotations, the axis captions and the legend.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pictures/graph_model.h"
#include "pictures/graph_render_support.h"
#include "pictures/marker_stamps.h"
#include "pictures/graph_renderer.h"
#include "pictures/graph_scale.h"
#include "host/text/vb_text.h"

namespace velantis::graph_render {

namespace {

struct AxisMap {
  double lo = 0, hi = 1;   // data limits
  double p0 = 0, p1 = 1;   // pixel positions of lo and hi
  double operator()(double v) const { return hi == lo ? p0 : p0 + (v - lo) / (hi - lo) * (p1 - p0); }
};

// Grid-line values of an axis: the manual step from the minimum, else a round step on its
// multiples.
std::vector<double> AxisGrid(const AxisScale& a) {
  const double span = a.maximum - a.minimum;
  if (!(span > 0)) return {a.minimum};
  if (a.manual_grid && a.grid_step > 0 && span / a.grid_step <= 200) {
    return GridValues(a.minimum, a.maximum, a.grid_step);
  }
  const double step = NiceStep(span, 5);
  return GridValues(std::ceil(a.minimum / step - 1e-9) * step, a.maximum, step);
}

std::vector<double> AxisTicks(const AxisScale& a) {
  const double span = a.maximum - a.minimum;
  if (!(a.tick_step > 0) || !(span > 0) || span / a.tick_step > 400) return {};
  return GridValues(a.minimum, a.maximum, a.tick_step);
}

std::string Suffix(const std::string& setting) {
  const auto bar = setting.rfind('|');
  return bar == std::string::npos ? setting : setting.substr(bar + 1);
}

double MaxLabelWidth(cairo_t* cr, const std::vector<double>& values, const std::string& suffix) {
  double w = 0;
  for (double v : values) w = std::max(w, TextWidth(cr, TickLabel(v) + suffix));
  return w;
}

void DrawSubsetLines(cairo_t* cr, const XyGraph& g, int s, const AxisMap& mx, const AxisMap& my, double lw,
                     bool area, double area_base) {
  SetColour(cr, g.Colour(s));
  ApplyLineStyle(cr, g.LineStyleOf(s), lw);
  bool open = false;
  double first_x = 0, last_x = 0;
  auto close_area = [&] {
    if (!area || !open) return;
    cairo_path_t* line = cairo_copy_path(cr);
    cairo_stroke(cr);
    cairo_append_path(cr, line);
    cairo_path_destroy(line);
    cairo_line_to(cr, last_x, area_base);
    cairo_line_to(cr, first_x, area_base);
    cairo_close_path(cr);
    const GraphColour c = g.Colour(s);
    cairo_set_source_rgba(cr, ColourRed(c) / 255.0, ColourGreen(c) / 255.0, ColourBlue(c) / 255.0, 0.25);
    cairo_fill(cr);
    SetColour(cr, c);
  };
  for (int p = 0; p < g.Points(); ++p) {
    if (g.IsMissing(s, p)) {
      if (area) close_area();
      else cairo_stroke(cr);
      open = false;
      continue;
    }
    const double x = mx(g.x_origin + g.X(s, p)), y = my(g.Y(s, p));
    if (!open) {
      cairo_move_to(cr, x, y);
      first_x = x;
      open = true;
    } else {
      cairo_line_to(cr, x, y);
    }
    last_x = x;
  }
  if (area) close_area();
  else cairo_stroke(cr);
}

void DrawSubsetBars(cairo_t* cr, const XyGraph& g, int s, const AxisMap& mx, const AxisMap& my, double base) {
  double width = g.bar_width;
  if (!(width > 0)) {
    std::vector<double> xs;
    for (int p = 0; p < g.Points(); ++p) {
      if (!g.IsMissing(s, p)) xs.push_back(g.x_origin + g.X(s, p));
    }
    std::sort(xs.begin(), xs.end());
    double step = 0;
    for (std::size_t i = 1; i < xs.size(); ++i) {
      const double d = xs[i] - xs[i - 1];
      if (d > 0 && (step == 0 || d < step)) step = d;
    }
    width = step > 0 ? 0.8 * step : (mx.hi - mx.lo) / 20;
  }
  for (int p = 0; p < g.Points(); ++p) {
    if (g.IsMissing(s, p)) continue;
    const double x0 = mx(g.x_origin + g.X(s, p) - width / 2), x1 = mx(g.x_origin + g.X(s, p) + width / 2);
    const double y = my(g.Y(s, p));
    SetColour(cr, PointColour(g, s, p));
    cairo_rectangle(cr, std::min(x0, x1), std::min(y, base), std::fabs(x1 - x0), std::fabs(base - y));
    cairo_fill(cr);
  }
}

void DrawSubsetPoints(cairo_t* cr, const XyGraph& g, int s, const AxisMap& mx, const AxisMap& my, double r,
                      const GraphRect& clip) {
  MarkerColour colour(cr);
  MarkerStamps stamps(cr, clip);
  for (int p = 0; p < g.Points(); ++p) {
    if (g.IsMissing(s, p)) continue;
    colour.Set(PointColour(g, s, p));
    const auto ps = g.point_styles.find({s, p});
    stamps.Draw(ps != g.point_styles.end() ? ps->second : g.PointStyleOf(s), mx(g.x_origin + g.X(s, p)), my(g.Y(s, p)), r);
  }
}

}  // namespace

namespace {

// Where the parts of an x-y picture go: text sizes, margins, the grids of the axes, the plot
// frame and the maps from values to pixels, and the sizes of lines and markers.
struct XyLayout {
  double W = 0, H = 0;
  TextSizes ts;
  double margin = 0;
  double legend_h = 0;
  bool right_axis = false;
  int left_last = 0;  // the last subset on the left value axis
  std::vector<double> xgrid, ygrid, rgrid;
  std::string date_pattern;  // calendar steps of a date axis ("" when none)
  std::string ysuf;
  std::string xsuf;
  double x_span = 0;
  GraphRect plot;
  AxisMap mx, my, mr;
  double lw = 1;
  double marker = 1;
};

// The label of a grid value of the x axis: a number, or a date.
std::string XLabel(const XyGraph& g, const XyLayout& l, double v) {
  if (!g.x_axis_dates) return TickLabel(v) + l.xsuf;
  if (!l.date_pattern.empty()) return FormatDate(v, l.date_pattern);
  return FormatDate(v, l.x_span < 3 ? "dd/mm hh:nn" : "dd/mm/yyyy");
}

// Draws the title block and lays out the rest around it.
XyLayout LayOutXyGraph(Canvas& canvas, const XyGraph& g) {
  cairo_t* cr = canvas.cr();
  XyLayout l;
  const double W = l.W = canvas.width(), H = l.H = canvas.height();
  const TextSizes ts = l.ts = MakeTextSizes(g, canvas.width(), canvas.height());
  const double margin = l.margin = std::max(4.0, std::min(W, H) * 0.02);

  const double top = DrawTitleBlock(cr, g, ts, canvas.width());
  const double legend_h = l.legend_h = LegendHeight(cr, g, ts, W - 2 * margin);

  const int subsets = g.Subsets();
  const bool right_axis = l.right_axis = g.left_axis_subsets > 0 && g.left_axis_subsets < subsets;
  l.left_last = right_axis ? g.left_axis_subsets - 1 : subsets - 1;

  l.ygrid = AxisGrid(g.y_scale);
  SelectFont(cr, g.label_font, ts.label, false);
  // A date axis without a grid step of its own takes calendar steps (days, months, years) with
  // room for every label.
  if (g.x_axis_dates && !(g.x_scale.manual_grid && g.x_scale.grid_step > 0)) {
    const double room = TextWidth(cr, "00/00/0000") + ts.label * 1.5;
    const DateGrid dates = DateAxisGrid(g.x_scale.minimum, g.x_scale.maximum, std::max(2, int((W * 0.8) / room)));
    l.xgrid = dates.values;
    l.date_pattern = dates.pattern;
  } else {
    l.xgrid = AxisGrid(g.x_scale);
  }
  l.rgrid = right_axis ? AxisGrid(g.right_y_scale) : std::vector<double>{};
  l.ysuf = Suffix(g.y_number_suffix);
  l.xsuf = Suffix(g.x_number_suffix);

  SelectFont(cr, g.label_font, ts.label, false);
  const double caption_h = ts.label * 1.6;
  const double left = margin + (g.y_caption.empty() ? 0 : caption_h) + MaxLabelWidth(cr, l.ygrid, l.ysuf) + ts.label * 0.6;
  l.x_span = g.x_scale.maximum - g.x_scale.minimum;
  const double last_x_label = l.xgrid.empty() ? 0 : TextWidth(cr, XLabel(g, l, l.xgrid.back())) / 2;
  const double right = right_axis ? margin + (g.right_y_caption.empty() ? 0 : caption_h) +
                                        MaxLabelWidth(cr, l.rgrid, "") + ts.label * 0.6
                                  : std::max(margin * 2, last_x_label + margin);
  const double bottom = legend_h + margin + (g.x_caption.empty() ? 0 : caption_h) + ts.label * 1.5;

  const GraphRect plot = l.plot = GraphRect{left, top, std::max(1.0, W - left - right), std::max(1.0, H - top - bottom)};
  l.mx = AxisMap{g.x_scale.minimum, g.x_scale.maximum, plot.x, plot.Right()};
  l.my = AxisMap{g.y_scale.minimum, g.y_scale.maximum, plot.Bottom(), plot.y};
  l.mr = AxisMap{g.right_y_scale.minimum, g.right_y_scale.maximum, plot.Bottom(), plot.y};

  l.lw = std::max(1.0, std::min(W, H) / 400.0);
  // Smaller markers for scatters of many points.
  const double crowd = g.Points() > 2000 ? 0.45 : g.Points() > 500 ? 0.7 : 1.0;
  l.marker = std::max(1.2, std::min(W, H) / 160.0 * crowd);
  return l;
}

// Grid and tick labels.
void DrawXyGridAndTicks(cairo_t* cr, const XyGraph& g, const XyLayout& l) {
  const TextSizes& ts = l.ts;
  const GraphRect& plot = l.plot;
  const AxisMap &mx = l.mx, &my = l.my, &mr = l.mr;
  cairo_set_line_width(cr, 1);
  SelectFont(cr, g.label_font, ts.label, false);
  for (double v : l.ygrid) {
    const double y = std::round(my(v)) + 0.5;
    SetGrey(cr, 0.82);
    cairo_move_to(cr, plot.x, y);
    cairo_line_to(cr, plot.Right(), y);
    cairo_stroke(cr);
    SetGrey(cr, 0);
    DrawText(cr, TickLabel(v) + l.ysuf, plot.x - ts.label * 0.4, my(v), 1, 0.5);
  }
  for (double v : l.xgrid) {
    const double x = std::round(mx(v)) + 0.5;
    SetGrey(cr, 0.82);
    cairo_move_to(cr, x, plot.y);
    cairo_line_to(cr, x, plot.Bottom());
    cairo_stroke(cr);
    SetGrey(cr, 0);
    DrawText(cr, XLabel(g, l, v), mx(v), plot.Bottom() + ts.label * 0.3, 0.5, 0);
  }
  for (double v : l.rgrid) {
    SetGrey(cr, 0);
    DrawText(cr, TickLabel(v), plot.Right() + ts.label * 0.4, mr(v), 0, 0.5);
  }
  SetGrey(cr, 0);
  const double tick = std::max(3.0, ts.label * 0.3);
  for (double v : AxisTicks(g.y_scale)) {
    cairo_move_to(cr, plot.x, std::round(my(v)) + 0.5);
    cairo_line_to(cr, plot.x + tick, std::round(my(v)) + 0.5);
  }
  for (double v : AxisTicks(g.x_scale)) {
    cairo_move_to(cr, std::round(mx(v)) + 0.5, plot.Bottom());
    cairo_line_to(cr, std::round(mx(v)) + 0.5, plot.Bottom() - tick);
  }
  cairo_stroke(cr);
}

// The subsets as bars, lines and markers, and the best-fit line (inside the clip of the frame).
void DrawXyData(cairo_t* cr, const XyGraph& g, const XyLayout& l) {
  const GraphRect& plot = l.plot;
  const AxisMap &mx = l.mx, &my = l.my, &mr = l.mr;
  const double lw = l.lw, marker = l.marker;
  const int subsets = g.Subsets();
  for (int s = 0; s < subsets; ++s) {
    const AxisMap& ys = s > l.left_last ? mr : my;
    const int style = EffectivePlottingStyle(g, s);
    const double base = ys(std::clamp(0.0, std::min(ys.lo, ys.hi), std::max(ys.lo, ys.hi)));
    if (style == kPlotBars) DrawSubsetBars(cr, g, s, mx, ys, base);
    if (DrawsLines(style)) DrawSubsetLines(cr, g, s, mx, ys, lw, style == kPlotArea, base);
    if (DrawsPoints(style)) {
      // A marker of a point on an axis limit is drawn whole, not cut in half by the frame.
      cairo_save(cr);
      cairo_reset_clip(cr);
      const double room = marker + 2;
      const GraphRect clip{plot.x - room, plot.y - room, plot.w + 2 * room, plot.h + 2 * room};
      cairo_rectangle(cr, clip.x, clip.y, clip.w, clip.h);
      cairo_clip(cr);
      DrawSubsetPoints(cr, g, s, mx, ys, marker, clip);
      cairo_restore(cr);
    }
  }
  if (subsets > 0 && (EffectivePlottingStyle(g, 0) == kPlotPointsAndFit || g.fit_option)) {
    const double a = g.FittedCoefficient(0), b = g.FittedCoefficient(1);
    SetColour(cr, g.Colour(0));
    ApplyLineStyle(cr, kLineMedium, lw);
    cairo_move_to(cr, mx(mx.lo), my(a + b * mx.lo));
    cairo_line_to(cr, mx(mx.hi), my(a + b * mx.hi));
    cairo_stroke(cr);
  }
}

// The horizontal-line annotations and the point annotations (error bars, dots, captions).
void DrawXyAnnotations(cairo_t* cr, const XyGraph& g, const XyLayout& l) {
  const TextSizes& ts = l.ts;
  const GraphRect& plot = l.plot;
  const AxisMap &mx = l.mx, &my = l.my;
  const double lw = l.lw, marker = l.marker;
  if (g.line_annotations_shown) {
    SelectFont(cr, g.label_font, ts.label * g.annotation_text_size / 100.0, false);
    for (const LineAnnotation& la : g.line_annotations) {
      const double y = std::round(my(la.y)) + 0.5;
      SetGrey(cr, 0.25);
      ApplyLineStyle(cr, kLineDash, lw);
      cairo_move_to(cr, plot.x, y);
      cairo_line_to(cr, plot.Right(), y);
      cairo_stroke(cr);
      DrawText(cr, la.text, plot.x + ts.label * 0.4, y - 2, 0, 1);
    }
  }
  if (g.annotations_shown) {
    SelectFont(cr, g.label_font, ts.label * g.graph_annotation_text_size / 100.0, false);
    // Error bars: a bar-top annotation and the bar-bottom one after it draw the bar between
    // them; a bar-end annotation draws a short cross line at its point.
    const GraphAnnotation* bar_top = nullptr;
    const double cap = std::max(3.0, marker * 1.6);
    for (const GraphAnnotation& an : g.annotations) {
      SetColour(cr, an.colour ? *an.colour : ColourFromArgb(255, 0, 0, 0));
      const double x = mx(an.x), y = my(an.y);
      if (an.type == kAnnotationBarTop) {
        bar_top = &an;
      } else if (an.type == kAnnotationBarBottom && bar_top != nullptr) {
        ApplyLineStyle(cr, kLineMedium, lw);
        cairo_move_to(cr, mx(bar_top->x), my(bar_top->y));
        cairo_line_to(cr, x, y);
        cairo_stroke(cr);
        bar_top = nullptr;
      } else if (an.type == kAnnotationBarEnd) {
        ApplyLineStyle(cr, kLineMedium, lw);
        cairo_move_to(cr, x - cap, y);
        cairo_line_to(cr, x + cap, y);
        cairo_stroke(cr);
      }
      if (an.type == kAnnotationBarTop || an.type == kAnnotationBarBottom || an.type == kAnnotationBarEnd) {
        if (!an.text.empty()) DrawText(cr, an.text, x + cap, y, 0, 0.5);
      } else if (an.text.empty()) {
        DrawMarker(cr, kPointDot, x, y, marker);
      } else {
        // A caption at a point near the frame is moved in so that it is read whole.
        const double width = TextWidth(cr, an.text), half = ts.label * g.graph_annotation_text_size / 200.0;
        const double tx = std::max(plot.x + 2, std::min(x, plot.Right() - width - 2));
        const double ty = std::max(plot.y + half + 1, std::min(y, plot.Bottom() - half - 1));
        DrawText(cr, an.text, tx, ty, 0, 0.5);
      }
    }
  }
}

// Frame, captions, legend.
void DrawXyFrameAndCaptions(cairo_t* cr, const XyGraph& g, const XyLayout& l) {
  const double W = l.W, H = l.H, margin = l.margin, legend_h = l.legend_h;
  const TextSizes& ts = l.ts;
  const GraphRect& plot = l.plot;
  SetGrey(cr, 0);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, std::round(plot.x) + 0.5, std::round(plot.y) + 0.5, std::round(plot.w), std::round(plot.h));
  cairo_stroke(cr);
  // Captions centred on the plot, smaller where they would be longer than the picture, and
  // kept inside it.
  auto caption = [&](const std::string& text, double extent, double centre, double across, bool vertical,
                     double angle) {
    if (text.empty()) return;
    const double size = ShrunkToFit(cr, text, g.label_font, ts.label, true, extent - 2 * margin);
    SelectFont(cr, g.label_font, size, true);
    const double half = TextWidth(cr, text) / 2;
    const double c = std::clamp(centre, margin + half, std::max(margin + half, extent - margin - half));
    if (vertical) DrawText(cr, text, across, c, 0.5, 0, angle);
    else DrawText(cr, text, c, across, 0.5, 0, angle);
  };
  caption(g.x_caption, W, plot.x + plot.w / 2, plot.Bottom() + ts.label * 1.6, false, 0);
  caption(g.y_caption, H, plot.y + plot.h / 2, margin, true, -M_PI / 2);
  if (l.right_axis) caption(g.right_y_caption, H, plot.y + plot.h / 2, W - margin, true, M_PI / 2);
  if (legend_h > 0) DrawLegend(cr, g, ts, GraphRect{margin, H - legend_h - margin / 2, W - 2 * margin, legend_h});
}

// Draws the whole graph on the canvas; returns the plot frame in pixels.
GraphRect DrawXyGraph(Canvas& canvas, const XyGraph& g) {
  cairo_t* cr = canvas.cr();
  const XyLayout layout = LayOutXyGraph(canvas, g);
  DrawXyGridAndTicks(cr, g, layout);
  // Data, clipped to the plot frame.
  cairo_save(cr);
  cairo_rectangle(cr, layout.plot.x, layout.plot.y, layout.plot.w, layout.plot.h);
  cairo_clip(cr);
  DrawXyData(cr, g, layout);
  DrawXyAnnotations(cr, g, layout);
  cairo_restore(cr);
  DrawXyFrameAndCaptions(cr, g, layout);
  return layout.plot;
}

}  // namespace

}  // namespace velantis::graph_render

namespace velantis {

void RenderGraphPng(const XyGraph& g, const std::filesystem::path& file) {
  using namespace graph_render;
  Canvas canvas(g.export_width, g.export_height);
  DrawXyGraph(canvas, g);
  canvas.SavePng(file);
}

GraphImage RenderGraphImage(const XyGraph& g) {
  using namespace graph_render;
  Canvas canvas(g.export_width, g.export_height);
  const GraphRect plot = DrawXyGraph(canvas, g);
  GraphImage image;
  image.width = canvas.width();
  image.height = canvas.height();
  image.pixels = canvas.Pixels();
  image.plot_x = plot.x;
  image.plot_y = plot.y;
  image.plot_width = plot.w;
  image.plot_height = plot.h;
  return image;
}

}  // namespace velantis
