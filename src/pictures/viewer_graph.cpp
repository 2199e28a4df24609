/*
 * Turns the viewers' axes, plots and captions into a drawable graph, and applies mouse drags and
 * rescales to the axes. Axis numbers are 1-based while the vector is 0-based, so axis a is axes[a
 * - 1]. Drags and drawing both resolve an automatic axis through VisibleAxisRange. A drag or
 * rescale stores its limits in the axis and clears automatic, and the next picture uses them. For
 * a picture, BuildViewerGraph chooses sides and scales, ViewerPlotPoints breaks the lines at gaps,
 * and the finished XyGraph goes to the renderer.
 */
#include "pictures/viewer_graph.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "pictures/graph_model.h"
#include "pictures/graph_renderer.h"

namespace velantis {

int InteractionModeOf(ViewModeButton button) {
  switch (button) {
    case ViewModeButton::Zoom: return 6;
    case ViewModeButton::ZoomX: return 7;
    case ViewModeButton::Pan: return 3;
    case ViewModeButton::PanX: return 4;
  }
  // Reached only by a value outside the enumeration, which then acts as ZoomX.
  return 7;
}

std::string ViewModeHelpText() {
  return std::string("Change of the View Mode:") + "\r\r" + "Click the mouse button on the graph, Hold it down and Drag it";
}

// Infinities are gaps too. The mark is matched exactly, so a value merely close to it is still
// drawn.
bool IsViewerGap(float value) { return !std::isfinite(value) || value == kMissingPoint; }

std::optional<std::pair<double, double>> ViewerDataRange(const std::vector<ViewerPlotView>& plots, int axis) {
  bool any = false;
  double lo = 0, hi = 0;
  auto take = [&](double v) {
    if (!std::isfinite(v)) return;
    // The first finite value seeds both limits, so the initial zeros never enter the range: 5 and
    // 7 give 5 to 7, not 0 to 7.
    if (!any) lo = hi = v, any = true;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  for (const ViewerPlotView& p : plots) {
    if (!p.visible) continue;
    // Times count for every visible plot whatever its value axis, even where the value at that
    // time is a gap.
    if (axis == 1) {
      for (double t : p.x) take(t);
    } else if (p.axis == axis) {
      for (float v : p.y) {
        if (!IsViewerGap(v)) take(v);
      }
    }
  }
  if (!any) return std::nullopt;
  return std::make_pair(lo, hi);
}

std::pair<double, double> VisibleAxisRange(const TimeSeriesAxis& axis, const std::vector<ViewerPlotView>& plots,
                                           int axis_index) {
  if (!axis.automatic) return {axis.minimum, axis.maximum};
  const auto range = ViewerDataRange(plots, axis_index);
  if (!range) return {0, 1};
  // A single distinct value gets a range one unit wide, so 4 shows as 3.5 to 4.5 and the span is
  // not zero.
  if (range->first == range->second) return {range->first - 0.5, range->second + 0.5};
  return *range;
}

void RescaleAxisToData(TimeSeriesAxis& axis, const std::vector<ViewerPlotView>& plots, int axis_index) {
  const auto range = ViewerDataRange(plots, axis_index);
  // Returning before automatic is cleared lets an axis without data keep its scaling mode as well
  // as its limits.
  if (!range) return;
  axis.automatic = false;
  axis.minimum = range->first;
  axis.maximum = range->second;
  if (axis.minimum == axis.maximum) axis.minimum -= 0.5, axis.maximum += 0.5;
}

namespace {

// Zoom (the range between the two fractions) or pan (moved against the drag) of one axis.
bool MoveAxis(TimeSeriesAxis& axis, std::pair<double, double> range, bool zoom, double f0, double f1) {
  const double span = range.second - range.first;
  double lo = range.first, hi = range.second;
  if (zoom) {
    if (f0 == f1) return false;
    // Ordering the fractions makes the drag's direction irrelevant: on 0 to 10, dragging from 0.7
    // to 0.2 or back gives 2 to 7.
    lo = range.first + std::min(f0, f1) * span;
    hi = range.first + std::max(f0, f1) * span;
  } else {
    if (f0 == f1) return false;
    // Both ends shift by the same amount, so the width is kept: on 0 to 10, a drag from 0.2 to 0.5
    // gives -3 to 7.
    lo = range.first - (f1 - f0) * span;
    hi = range.second - (f1 - f0) * span;
  }
  axis.automatic = false;
  axis.minimum = lo;
  axis.maximum = hi;
  return true;
}

}  // namespace

bool DragOnViewerGraph(std::vector<TimeSeriesAxis>& axes, const std::vector<ViewerPlotView>& plots,
                       int interaction_mode, double x0, double y0, double x1, double y1) {
  const bool zoom = interaction_mode == 6 || interaction_mode == 7;
  const bool both = interaction_mode == 6 || interaction_mode == 3;
  if (!zoom && interaction_mode != 3 && interaction_mode != 4) return false;
  bool changed = false;
  // The ranges before the drag, taken first: an automatic axis shows its data.
  std::vector<std::pair<double, double>> before;
  for (std::size_t i = 0; i < axes.size(); ++i) before.push_back(VisibleAxisRange(axes[i], plots, int(i) + 1));
  // The |= form calls MoveAxis even when changed is already true; a short-circuiting || would
  // leave later axes unmoved.
  if (!axes.empty()) changed |= MoveAxis(axes[0], before[0], zoom, x0, x1);
  if (both) {
    for (std::size_t i = 1; i < axes.size(); ++i) changed |= MoveAxis(axes[i], before[i], zoom, y0, y1);
  }
  return changed;
}

namespace {

GraphColour GraphColourOf(std::int32_t host_rgb) {
  // Red is the low byte and the top byte is ignored: 0x00FF8000 gives red 0, green 128, blue 255,
  // fully opaque.
  return ColourFromArgb(255, host_rgb & 0xFF, (host_rgb >> 8) & 0xFF, (host_rgb >> 16) & 0xFF);
}

AxisScale FixedScale(std::pair<double, double> r) {
  AxisScale s;
  s.mode = kScaleFixedBoth;
  s.minimum = r.first;
  s.maximum = r.second;
  return s;
}

}  // namespace

std::vector<std::pair<float, float>> ViewerPlotPoints(const ViewerPlotView& plot, double origin) {
  // Spans of unequal length are cut to the shorter one.
  const std::size_t n = std::min(plot.x.size(), plot.y.size());
  // The usual time step: the median of the steps between records.
  std::vector<double> steps;
  steps.reserve(n);
  for (std::size_t i = 1; i < n; ++i) {
    const double d = plot.x[i] - plot.x[i - 1];
    // Repeated or backward times are left out, so they cannot pull the median down.
    if (d > 0) steps.push_back(d);
  }
  double usual = 0;
  if (!steps.empty()) {
    // Only the middle element needs its sorted place. With an even count this is the upper of the
    // two middle steps.
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
    usual = steps[steps.size() / 2];
  }
  const std::pair<float, float> gap{kMissingPoint, kMissingPoint};
  std::vector<std::pair<float, float>> xy;
  xy.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (IsViewerGap(plot.y[i])) {
      // A run of missing values collapses into a single gap point.
      if (xy.empty() || xy.back() != gap) xy.push_back(gap);
      continue;
    }
    // Records missing from the series (a step of more than one and a half usual steps).
    if (i > 0 && usual > 0 && plot.x[i] - plot.x[i - 1] > 1.5 * usual && !xy.empty() && xy.back() != gap) {
      // Times 0, 1, 2, 5 have a usual step of 1, so the step of 3 puts one gap before 5.
      xy.push_back(gap);
    }
    // Subtract in double before narrowing: a float near 45000 resolves only 1/256 day, over five
    // minutes.
    float at = float(plot.x[i] - origin);
    if (at == kMissingPoint) at = std::nextafter(at, 0.0f);  // a time is never read as a gap
    xy.emplace_back(at, plot.y[i]);
  }
  return xy;
}

namespace {

XyGraph BuildViewerGraph(const std::string& title, const std::vector<TimeSeriesAxis>& axes,
                         const std::vector<ViewerPlotView>& plots, const std::vector<ViewerCaptionView>& captions,
                         int width, int height) {
  // The direction axis, axes[2], is read below even when no plot uses it.
  if (axes.size() < 3) throw std::runtime_error("The viewer's graph has no axes to draw (nothing loaded)");
  // Left: the wind-speed axis and the further value axes; right: the direction axis. When only
  // direction plots are visible they take the left axis.
  std::vector<const ViewerPlotView*> left, right;
  for (const ViewerPlotView& p : plots) {
    if (!p.visible) continue;
    (p.axis == 3 ? right : left).push_back(&p);
  }
  const bool right_on_left = left.empty();
  // After the swap right is empty, so the direction axis supplies the left scale and no right axis
  // is drawn.
  if (right_on_left) std::swap(left, right);

  XyGraph g;
  g.title = title;
  g.x_axis_dates = true;
  g.x_caption = axes[0].caption;
  const std::pair<double, double> time_range = VisibleAxisRange(axes[0], plots, 1);
  g.x_scale = FixedScale(time_range);
  // Times as offsets from the start of the view: single precision keeps the seconds of a zoom.
  g.x_origin = time_range.first;
  std::vector<int> left_axes;
  for (const ViewerPlotView* p : left) {
    if (std::find(left_axes.begin(), left_axes.end(), p->axis) == left_axes.end()) left_axes.push_back(p->axis);
  }
  // With nothing visible, axis 2 still supplies a caption and a scale.
  if (left_axes.empty()) left_axes.push_back(2);
  // Sorting makes the caption order independent of the order of the plots.
  std::sort(left_axes.begin(), left_axes.end());
  for (int a : left_axes) {
    if (std::size_t(a) > axes.size() || a < 2) continue;
    g.y_caption += (g.y_caption.empty() ? "" : ", ") + axes[std::size_t(a - 1)].caption;
  }
  // The left scale: the first left axis's range, widened to cover the others' visible ranges.
  std::pair<double, double> lr = VisibleAxisRange(axes[std::size_t(left_axes.front() - 1)], plots, left_axes.front());
  for (int a : left_axes) {
    if (std::size_t(a) > axes.size() || a < 2) continue;
    const auto r = VisibleAxisRange(axes[std::size_t(a - 1)], plots, a);
    // Ranges 0 to 20 and -5 to 15 share the scale -5 to 20.
    if (a != left_axes.front()) lr = {std::min(lr.first, r.first), std::max(lr.second, r.second)};
  }
  g.y_scale = FixedScale(lr);
  const auto rr = VisibleAxisRange(axes[2], plots, 3);
  if (!right.empty()) {
    g.right_y_caption = axes[2].caption;
    g.right_y_scale = FixedScale(rr);
  }

  // Each plot's points in drawing order, with a missing point wherever the data leave a gap.
  std::vector<std::vector<std::pair<float, float>>> drawn;
  std::size_t points = 0;
  for (const auto* group : {&left, &right}) {
    for (const ViewerPlotView* p : *group) {
      drawn.push_back(ViewerPlotPoints(*p, g.x_origin));
      // The longest plot sets the point count for all subsets; shorter ones are padded below.
      points = std::max(points, drawn.back().size());
    }
  }
  const int subsets = int(left.size() + right.size());
  g.SetSubsets(std::max(1, subsets));
  g.SetPoints(int(points));
  g.SetMissingMarks(kMissingPoint);
  // Zero goes with having no right axis. Otherwise this counts the leading subsets, so both group
  // loops must take left before right.
  g.left_axis_subsets = right.empty() ? 0 : int(left.size());
  int s = 0;
  for (const auto* group : {&left, &right}) {
    for (const ViewerPlotView* p : *group) {
      const std::vector<std::pair<float, float>>& xy = drawn[std::size_t(s)];
      for (std::size_t i = 0; i < points; ++i) {
        if (i < xy.size()) {
          g.SetPoint(s, int(i), xy[i].first, xy[i].second);
        } else {
          // Padding with missing points keeps a shorter plot from gaining false points.
          g.SetPoint(s, int(i), kMissingPoint, kMissingPoint);
        }
      }
      SubsetStyle& st = g.Style(s);
      st.legend = p->legend;
      if (p->colour) st.colour = GraphColourOf(*p->colour);
      st.point_style = kPointDot;
      // A plot with neither line nor points set is drawn as points.
      st.plotting_code = p->line && p->points ? kPlotPointsAndLine : p->line ? kPlotLine : kPlotPoints;
      ++s;
    }
  }
  // Captions stand on the left scale; a caption of the direction axis is carried over to it.
  for (const ViewerCaptionView& c : captions) {
    double y = c.y;
    if (c.axis == 3 && !right.empty() && rr.second != rr.first) {
      // Keeps the caption's relative height: 90 on a direction range of 0 to 360 becomes 5 on a
      // left scale of 0 to 20. The test above avoids dividing by a zero span.
      y = lr.first + (c.y - rr.first) / (rr.second - rr.first) * (lr.second - lr.first);
    }
    GraphAnnotation a;
    a.x = c.x;
    a.y = y;
    a.text = c.text;
    if (c.colour) a.colour = GraphColourOf(*c.colour);
    g.annotations.push_back(a);
  }
  g.annotations_shown = !g.annotations.empty();
  g.export_width = width;
  g.export_height = height;
  return g;
}

}  // namespace

void WriteViewerPicture(const std::string& title, const std::vector<TimeSeriesAxis>& axes,
                        const std::vector<ViewerPlotView>& plots, const std::vector<ViewerCaptionView>& captions,
                        const std::filesystem::path& file, int width, int height) {
  RenderGraphPng(BuildViewerGraph(title, axes, plots, captions, width, height), file);
}

GraphImage RenderViewerImage(const std::string& title, const std::vector<TimeSeriesAxis>& axes,
                             const std::vector<ViewerPlotView>& plots, const std::vector<ViewerCaptionView>& captions,
                             int width, int height) {
  return RenderGraphImage(BuildViewerGraph(title, axes, plots, captions, width, height));
}

}  // namespace velantis
