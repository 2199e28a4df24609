// The polar picture: title block, the rings of the radial grid with their labels, the spokes of
// the angle grid with the angle labels, ticks on the outer ring, the polygons, the subsets as
// lines and markers, and the legend.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pictures/graph_model.h"
#include "pictures/graph_render_support.h"
#include "pictures/marker_stamps.h"
#include "pictures/graph_renderer.h"
#include "pictures/graph_scale.h"

namespace velantis::graph_render {

namespace {

struct PolarMap {
  double cx = 0, cy = 0, radius = 1;
  double lo = 0, hi = 1;
  bool compass = false;
  // Pixel position of angle a (degrees) and value v; values beyond the scale are clamped to
  // the centre or the outer ring.
  void Point(double a, double v, double& x, double& y) const {
    const double f = hi == lo ? 0 : std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
    Direction(a, f * radius, x, y);
  }
  void Direction(double a, double r, double& x, double& y) const {
    const double t = a * M_PI / 180.0;
    if (compass) {
      x = cx + r * std::sin(t);
      y = cy - r * std::cos(t);
    } else {
      x = cx + r * std::cos(t);
      y = cy - r * std::sin(t);
    }
  }
};

std::vector<double> RingValues(const AxisScale& a) {
  const double span = a.maximum - a.minimum;
  if (!(span > 0)) return {};
  if (a.manual_grid && a.grid_step > 0 && span / a.grid_step <= 100) {
    return GridValues(a.minimum, a.maximum, a.grid_step);
  }
  const double step = NiceStep(span, 5);
  return GridValues(std::ceil(a.minimum / step - 1e-9) * step, a.maximum, step);
}

// The polygons of the annotations: 74 starts one, 75 adds a vertex, 76 closes it and gives
// its fill colour.
void DrawPolygons(cairo_t* cr, const PolarGraph& g, const PolarMap& m) {
  std::vector<std::pair<double, double>> pts;
  bool open = false;
  for (const GraphAnnotation& an : g.annotations) {
    double x = 0, y = 0;
    m.Point(an.x, an.y, x, y);
    if (an.type == kPolygonFirst) {
      pts.assign(1, {x, y});
      open = true;
    } else if (an.type == kPolygonNext && open) {
      pts.emplace_back(x, y);
    } else if (an.type == kPolygonClose && open) {
      pts.emplace_back(x, y);
      cairo_new_path(cr);
      cairo_move_to(cr, pts[0].first, pts[0].second);
      for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
      cairo_close_path(cr);
      SetColour(cr, an.colour ? *an.colour : ColourFromArgb(125, 221, 221, 221));
      cairo_fill(cr);
      open = false;
    }
  }
}

// Rings and their labels along the north-east, spokes, the outer ring with its ticks and the
// angle labels.
void DrawPolarGrid(cairo_t* cr, const PolarGraph& g, const PolarMap& m, const TextSizes& ts) {
  // Rings and their labels along the north-east.
  cairo_set_line_width(cr, 1);
  SelectFont(cr, g.label_font, ts.label * 0.9, false);
  const std::vector<double> rings = RingValues(g.y_scale);
  for (double v : rings) {
    const double r = m.hi == m.lo ? 0 : (v - m.lo) / (m.hi - m.lo) * m.radius;
    SetGrey(cr, 0.8);
    cairo_new_path(cr);
    cairo_arc(cr, m.cx, m.cy, r, 0, 2 * M_PI);
    cairo_stroke(cr);
    double x = 0, y = 0;
    m.Direction(m.compass ? 22.5 : 67.5, r, x, y);
    SetGrey(cr, 0.2);
    DrawText(cr, TickLabel(v), x + 2, y, 0, 1);
  }
  // Spokes.
  const double step = g.angle_grid_step > 0 ? g.angle_grid_step : 45;
  for (double a = 0; a < 360 - 1e-9 && step >= 1; a += step) {
    double x = 0, y = 0;
    m.Direction(a, m.radius, x, y);
    SetGrey(cr, 0.8);
    cairo_move_to(cr, m.cx, m.cy);
    cairo_line_to(cr, x, y);
    cairo_stroke(cr);
  }
  // Outer ring and ticks.
  SetGrey(cr, 0);
  cairo_new_path(cr);
  cairo_arc(cr, m.cx, m.cy, m.radius, 0, 2 * M_PI);
  cairo_stroke(cr);
  if (g.angle_tick_step >= 0.5) {
    const double tick = std::max(3.0, ts.label * 0.35);
    for (double a = 0; a < 360 - 1e-9; a += g.angle_tick_step) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      m.Direction(a, m.radius, x0, y0);
      m.Direction(a, m.radius - tick, x1, y1);
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y1);
    }
    cairo_stroke(cr);
  }
  // Angle labels: label i at 45 i degrees anticlockwise from north (N, NW, W, ... NE).
  SelectFont(cr, g.label_font, ts.label * 1.1, true);
  for (int i = 0; i < 8; ++i) {
    const double dir = std::fmod(360.0 - 45.0 * i, 360.0);
    const double a = m.compass ? dir : std::fmod(90.0 + 45.0 * i, 360.0);
    std::string text = g.angle_labels[std::size_t(i)];
    if (text.empty()) text = TickLabel(a) + "°";
    double x = 0, y = 0;
    m.Direction(a, m.radius + ts.label * 1.3, x, y);
    DrawText(cr, text, x, y, 0.5, 0.5);
  }
}

// The line of subset s, broken at missing points when the graph asks for gaps.
void DrawPolarSubsetLine(cairo_t* cr, const PolarGraph& g, const PolarMap& m, int s, double lw) {
  SetColour(cr, g.Colour(s));
  ApplyLineStyle(cr, g.LineStyleOf(s), lw * 1.5);
  bool open = false;
  for (int p = 0; p < g.Points(); ++p) {
    if (g.IsMissing(s, p)) {
      if (g.gap_at_missing) {
        cairo_stroke(cr);
        open = false;
      }
      continue;
    }
    double x = 0, y = 0;
    m.Point(g.X(s, p), g.Y(s, p), x, y);
    if (open) {
      cairo_line_to(cr, x, y);
    } else {
      cairo_move_to(cr, x, y);
      open = true;
    }
  }
  cairo_stroke(cr);
}

// The markers of subset s.
void DrawPolarSubsetPoints(cairo_t* cr, const PolarGraph& g, const PolarMap& m, int s, double marker) {
  // A marker on the outer ring is drawn whole: the markers are clipped to a circle a marker
  // wider than the plot. Markers well inside that circle are drawn without the clip (a
  // round clip makes every fill far slower, and changes none of their pixels); the clip is
  // set only around the points near the rim, in the points' order.
  cairo_save(cr);
  cairo_reset_clip(cr);
  const double clip_radius = m.radius + marker + 2;
  const double inside = clip_radius - (2 * marker + 2) - 1;  // a marker's reach, and a pixel
  bool clipped = false;
  MarkerColour colour(cr);
  MarkerStamps stamps(cr, std::nullopt);  // no clip but the rim's, set around the points near it
  for (int p = 0; p < g.Points(); ++p) {
    if (g.IsMissing(s, p)) continue;
    // A point beyond the radial scale is not drawn (lines are kept at the rim instead).
    const double v = g.Y(s, p), tol = (m.hi - m.lo) * 1e-6;
    if (v < std::min(m.lo, m.hi) - tol || v > std::max(m.lo, m.hi) + tol) continue;
    double x = 0, y = 0;
    m.Point(g.X(s, p), v, x, y);
    const bool near_rim = std::hypot(x - m.cx, y - m.cy) > inside;
    if (near_rim != clipped) {
      if (near_rim) {
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_arc(cr, m.cx, m.cy, clip_radius, 0, 2 * M_PI);
        cairo_clip(cr);
      } else {
        cairo_restore(cr);
      }
      clipped = near_rim;
      colour = MarkerColour(cr);  // the restore may have put back another colour
    }
    colour.Set(PointColour(g, s, p));
    if (near_rim) stamps.DrawThroughCairo(g.PointStyleOf(s), x, y, marker);
    else stamps.Draw(g.PointStyleOf(s), x, y, marker);
  }
  if (clipped) cairo_restore(cr);
  cairo_restore(cr);
}

}  // namespace

}  // namespace velantis::graph_render

namespace velantis {

void RenderGraphPng(const PolarGraph& g, const std::filesystem::path& file) {
  using namespace graph_render;
  Canvas canvas(g.export_width, g.export_height);
  cairo_t* cr = canvas.cr();
  const double W = canvas.width(), H = canvas.height();
  const TextSizes ts = MakeTextSizes(g, canvas.width(), canvas.height());
  const double margin = std::max(4.0, std::min(W, H) * 0.02);

  const double top = DrawTitleBlock(cr, g, ts, canvas.width());
  const double legend_h = LegendHeight(cr, g, ts, W - 2 * margin);
  const double label_room = ts.label * 2.6;
  const double area_h = H - top - legend_h - margin;
  PolarMap m;
  m.compass = g.compass_orientation;
  m.cx = W / 2;
  m.cy = top + area_h / 2;
  m.radius = std::max(1.0, std::min(W - 2 * margin, area_h) / 2 - label_room);
  m.lo = g.y_scale.minimum;
  m.hi = g.y_scale.maximum;
  DrawPolarGrid(cr, g, m, ts);

  // Data.
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_arc(cr, m.cx, m.cy, m.radius + 1, 0, 2 * M_PI);
  cairo_clip(cr);
  if (g.annotations_shown) DrawPolygons(cr, g, m);
  const double lw = std::max(1.0, std::min(W, H) / 350.0);
  // Smaller markers for scatters of many points.
  const double crowd = g.Points() > 2000 ? 0.45 : g.Points() > 500 ? 0.7 : 1.0;
  const double marker = std::max(1.2, std::min(W, H) / 200.0 * crowd) * (g.point_size >= 3 ? 2.0 : g.point_size == 2 ? 1.5 : 1.0);
  for (int s = 0; s < g.Subsets(); ++s) {
    const int style = EffectivePlottingStyle(g, s);
    if (DrawsLines(style)) DrawPolarSubsetLine(cr, g, m, s, lw);
    if (DrawsPoints(style)) DrawPolarSubsetPoints(cr, g, m, s, marker);
  }
  cairo_restore(cr);

  if (legend_h > 0) DrawLegend(cr, g, ts, GraphRect{margin, H - legend_h - margin / 2, W - 2 * margin, legend_h});
  canvas.SavePng(file);
}

}  // namespace velantis
