/*
 * Holds a graph's data as subsets of points together with its settings, works out axis limits and
 * a straight-line fit, and passes a finished copy to the renderer. A caller resets the model, sets
 * the counts, fills in values and styles, then sends a command; the counts come before the values
 * because an index outside them throws. The write command checks the export fields, scales a copy
 * and either draws it at once or gives the sink a task that owns it. Missing points take no part
 * in the limits or the fit.
 */
#include "pictures/graph_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "pictures/graph_renderer.h"
#include "pictures/graph_scale.h"

namespace velantis {

namespace {

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// Default subset colours after a reset: sixteen colours told apart at a glance (one per
// direction sector of the usual 16), none too light on white.
const GraphColour kDefaultPalette[] = {
    ColourFromArgb(255, 0, 0, 198),    ColourFromArgb(255, 198, 0, 0),    ColourFromArgb(255, 0, 140, 0),
    ColourFromArgb(255, 198, 0, 198),  ColourFromArgb(255, 0, 160, 160),  ColourFromArgb(255, 230, 140, 0),
    ColourFromArgb(255, 90, 90, 90),   ColourFromArgb(255, 255, 90, 160), ColourFromArgb(255, 120, 60, 220),
    ColourFromArgb(255, 0, 120, 255),  ColourFromArgb(255, 130, 70, 20),  ColourFromArgb(255, 150, 190, 0),
    ColourFromArgb(255, 0, 0, 90),     ColourFromArgb(255, 120, 0, 40),   ColourFromArgb(255, 0, 90, 60),
    ColourFromArgb(255, 200, 170, 90),
};

}  // namespace

GraphColour ColourFromArgb(int alpha, int red, int green, int blue) {
  // Each channel is clamped before it is shifted, so a red of 300 counts as 255 and cannot spill
  // into alpha. The result is laid out as 0xAARRGGBB: (255, 0, 140, 0) gives 0xFF008C00.
  const std::uint32_t v = (std::uint32_t(Clamp255(alpha)) << 24) | (std::uint32_t(Clamp255(red)) << 16) |
                          (std::uint32_t(Clamp255(green)) << 8) | std::uint32_t(Clamp255(blue));
  return static_cast<GraphColour>(v);
}
int ColourAlpha(GraphColour c) { return int((std::uint32_t(c) >> 24) & 0xFF); }
int ColourRed(GraphColour c) { return int((std::uint32_t(c) >> 16) & 0xFF); }
int ColourGreen(GraphColour c) { return int((std::uint32_t(c) >> 8) & 0xFF); }
int ColourBlue(GraphColour c) { return int(std::uint32_t(c) & 0xFF); }

std::string NumberedPictureName(const std::string& stem, int k) { return stem + std::to_string(k) + ".png"; }

// ---- GraphModel ----

void GraphModel::ResetData() {
  // One subset stays, as the count may not fall below 1, but it has no points, so reading or
  // writing a value throws until SetPoints has run.
  points_ = 0;
  x_.assign(1, {});
  y_.assign(1, {});
  style_.assign(1, SubsetStyle{});
}

// The picture folder and the picture sink are not touched, so one model can draw picture after
// picture to the same place.
void GraphModel::Reset() {
  ResetData();
  missing_x.reset();
  x_origin = 0;
  missing_y.reset();
  point_colours.clear();
  point_styles.clear();
  plotting_style = kPlotPointsAndLine;
  title.clear();
  subtitle.clear();
  title_font = "Arial";
  label_font = "Arial";
  font_size_class = 1;
  font_size_factor = 1.0;
  subtitle_bold = true;
  y_scale = AxisScale{};
  annotations.clear();
  annotations_shown = false;
  annotation_text_size = 100;
  export_setting = 0;
  export_option = 0;
  export_width = 640;
  export_height = 480;
  export_file.clear();
  other_settings.clear();
}

void GraphModel::SetSubsets(int count) {
  if (count < 1) throw std::out_of_range("graph: subset count " + std::to_string(count) + " below 1");
  // Values already set survive a change of either count unless their subset or point is cut off.
  // New subsets get the current point count, so SetSubsets and SetPoints may be called in either
  // order. New cells hold 0, which counts as data unless 0 is the missing mark.
  x_.resize(std::size_t(count), std::vector<float>(std::size_t(points_), 0.0f));
  y_.resize(std::size_t(count), std::vector<float>(std::size_t(points_), 0.0f));
  style_.resize(std::size_t(count));
}

void GraphModel::SetPoints(int count) {
  if (count < 0) throw std::out_of_range("graph: point count " + std::to_string(count) + " below 0");
  points_ = count;
  for (auto& v : x_) v.resize(std::size_t(count), 0.0f);
  for (auto& v : y_) v.resize(std::size_t(count), 0.0f);
}

void GraphModel::CheckIndex(int s, int p) const {
  if (s < 0 || s >= Subsets() || p < 0 || p >= points_) {
    throw std::out_of_range("graph: point (" + std::to_string(s) + ", " + std::to_string(p) +
                            ") outside " + std::to_string(Subsets()) + " subsets of " +
                            std::to_string(points_) + " points");
  }
}

void GraphModel::SetX(int s, int p, float value) {
  CheckIndex(s, p);
  x_[std::size_t(s)][std::size_t(p)] = value;
}
void GraphModel::SetY(int s, int p, float value) {
  CheckIndex(s, p);
  y_[std::size_t(s)][std::size_t(p)] = value;
}
float GraphModel::X(int s, int p) const {
  CheckIndex(s, p);
  return x_[std::size_t(s)][std::size_t(p)];
}
float GraphModel::Y(int s, int p) const {
  CheckIndex(s, p);
  return y_[std::size_t(s)][std::size_t(p)];
}

bool GraphModel::IsMissing(int s, int p) const {
  const float x = X(s, p);
  const float y = Y(s, p);
  // Values that are not finite are missing even when no mark is set. One marked coordinate drops
  // the whole point, and x is compared as stored, before x_origin is added.
  if (!std::isfinite(x) || !std::isfinite(y)) return true;
  return (missing_x && x == *missing_x) || (missing_y && y == *missing_y);
}

SubsetStyle& GraphModel::Style(int s) {
  if (s < 0 || s >= Subsets()) throw std::out_of_range("graph: subset " + std::to_string(s) + " outside the count");
  return style_[std::size_t(s)];
}
const SubsetStyle& GraphModel::Style(int s) const {
  if (s < 0 || s >= Subsets()) throw std::out_of_range("graph: subset " + std::to_string(s) + " outside the count");
  return style_[std::size_t(s)];
}

GraphColour GraphModel::Colour(int s) const {
  const SubsetStyle& st = Style(s);
  if (st.colour) return *st.colour;
  // The palette repeats after its sixteen entries: subset 17 gets the colour of subset 1.
  return kDefaultPalette[std::size_t(s) % std::size(kDefaultPalette)];
}

GraphAnnotation& GraphModel::Annotation(int i) {
  if (i < 0) throw std::out_of_range("graph: annotation " + std::to_string(i));
  // The list grows on demand: index 5 on an empty list creates entries 0 to 5. Growing can move
  // the entries, so take a reference again after asking for a higher index.
  if (std::size_t(i) >= annotations.size()) annotations.resize(std::size_t(i) + 1);
  return annotations[std::size_t(i)];
}

void GraphModel::DataRange(bool x_values, int first_subset, int last_subset, double& lo, double& hi,
                           bool& any) const {
  // With no valid point, any stays false and lo and hi stay 0, which callers must not take for a
  // real range. The subset limits are clipped to the subsets that exist.
  any = false;
  lo = 0;
  hi = 0;
  for (int s = std::max(0, first_subset); s <= std::min(last_subset, Subsets() - 1); ++s) {
    for (int p = 0; p < points_; ++p) {
      if (IsMissing(s, p)) continue;
      const double v = x_values ? x_origin + X(s, p) : Y(s, p);
      if (!any) {
        lo = hi = v;
        any = true;
      } else {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
  }
}

void GraphModel::Command(int code) {
  if (code == kCommandRecompute) {
    Recompute();
  } else if (code == kCommandWritePicture) {
    WritePicture();
  }
}

namespace {

void CheckExport(const GraphModel& g) {
  const std::string& f = g.export_file;
  // The name is later joined to picture_folder, so it must not lead elsewhere: "a.png" passes,
  // while "sub/a.png" and ".." throw.
  const bool bare = !f.empty() && f.find('/') == std::string::npos && f.find('\\') == std::string::npos &&
                    f != "." && f != "..";
  if (!bare) throw std::runtime_error("graph picture: \"" + f + "\" is not a bare file name");
  if (g.export_width <= 0 || g.export_height <= 0) {
    throw std::runtime_error("graph picture " + f + ": size " + std::to_string(g.export_width) + " x " +
                             std::to_string(g.export_height) + " pixels is not valid");
  }
}

void ApplyAutoScale(AxisScale& axis, bool any, double lo, double hi) {
  if (axis.mode == kScaleFixedBoth) return;
  if (!any) {
    lo = 0;
    hi = 1;
  }
  // A fixed minimum replaces the data's low end, so the steps are chosen for the range that is
  // really drawn.
  const NiceRange r = NiceScale(axis.mode == kScaleFixedMinimum ? axis.minimum : lo, hi);
  if (axis.mode != kScaleFixedMinimum) axis.minimum = r.minimum;
  // Keeps the axis at least one step long when a fixed minimum lies above the data: with minimum
  // 50, step 10 and a computed maximum of 30, it ends at 60.
  axis.maximum = std::max(r.maximum, axis.minimum + r.step);
}

}  // namespace

// ---- XyGraph ----

void XyGraph::Reset() {
  GraphModel::Reset();
  plotting_style = kPlotPointsAndLine;
  x_caption.clear();
  y_caption.clear();
  right_y_caption.clear();
  y_number_suffix.clear();
  x_number_suffix.clear();
  x_scale = AxisScale{};
  x_axis_dates = false;
  right_y_scale = AxisScale{};
  left_axis_subsets = 0;
  fit_option = false;
  fit_ = {0, 0};
  line_annotations.clear();
  line_annotations_shown = false;
  graph_annotation_text_size = 100;
  bar_width = 0;
  grid_line_control = 0;
  open_278 = false;
  open_299 = 0;
  open_348 = 0;
  open_352 = false;
  open_381 = 0;
  open_391 = 0;
}

LineAnnotation& XyGraph::LineAnnotationAt(int i) {
  if (i < 0) throw std::out_of_range("graph: line annotation " + std::to_string(i));
  if (std::size_t(i) >= line_annotations.size()) line_annotations.resize(std::size_t(i) + 1);
  return line_annotations[std::size_t(i)];
}

double XyGraph::FittedCoefficient(int i) const {
  if (i < 0 || i > 1) throw std::out_of_range("graph: fitted coefficient " + std::to_string(i));
  return fit_[std::size_t(i)];
}

void XyGraph::ComputeAutoScale() {
  const int last = Subsets() - 1;
  // Subsets up to left_last use the left axis, the others the right. With left_axis_subsets 2 of 5
  // subsets, left_last is 1 and subsets 2 to 4 scale the right axis; 0, or a count that covers
  // them all, puts every subset on the left.
  const int left_last = (left_axis_subsets > 0 && left_axis_subsets <= last) ? left_axis_subsets - 1 : last;
  double lo = 0, hi = 0;
  bool any = false;
  DataRange(true, 0, last, lo, hi, any);
  if (x_axis_dates && any && x_scale.mode != kScaleFixedBoth) {
    // Dates: whole days (whole hours for a short span), not round numbers of days.
    const NiceRange r = DateAxisRange(x_scale.mode == kScaleFixedMinimum ? x_scale.minimum : lo, hi);
    if (x_scale.mode != kScaleFixedMinimum) x_scale.minimum = r.minimum;
    x_scale.maximum = std::max(r.maximum, x_scale.minimum + r.step);
  } else {
    ApplyAutoScale(x_scale, any, lo, hi);
  }
  DataRange(false, 0, left_last, lo, hi, any);
  ApplyAutoScale(y_scale, any, lo, hi);
  if (left_last < last) {
    DataRange(false, left_last + 1, last, lo, hi, any);
    ApplyAutoScale(right_y_scale, any, lo, hi);
  }
}

void XyGraph::Recompute() {
  ComputeAutoScale();
  // Least-squares straight line of subset 0 over its valid points.
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int p = 0; p < Points(); ++p) {
    if (IsMissing(0, p)) continue;
    const double x = x_origin + X(0, p), y = Y(0, p);
    n += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double d = n * sxx - sx * sx;
  // fit_[1] is the slope and fit_[0] the value at x = 0. Points (0, 1) and (1, 3) give d = 1,
  // slope 2 and intercept 1. When all x are equal d is 0, and dividing by it would give no line.
  if (n >= 2 && d != 0) {
    fit_[1] = (n * sxy - sx * sy) / d;
    fit_[0] = (sy - fit_[1] * sx) / n;
  } else {
    // A single point, or points at one x, give a level line at the mean of y; no points give 0.
    fit_ = {n > 0 ? sy / n : 0, 0};
  }
}

void XyGraph::WritePicture() const {
  // Checked before the sink gets its task, so a bad name or size throws to the caller of the
  // command.
  CheckExport(*this);
  XyGraph copy = *this;
  copy.Recompute();
  // Fixed limits read back as put; the copy only fills the automatic ones for drawing.
  if (picture_sink != nullptr) {
    copy.picture_sink = nullptr;
    // The task owns the copy, so this model can be reset and filled for the next picture before
    // the task runs.
    picture_sink->Add(picture_folder / export_file,
                      [g = std::move(copy)](const std::filesystem::path& to) { RenderGraphPng(g, to); });
    return;
  }
  RenderGraphPng(copy, picture_folder / export_file);
}

// ---- PolarGraph ----

void PolarGraph::OutlinePolygon(int vertices, GraphColour fill) {
  // Needs vertices + 1 points in subset 0, else X throws. With vertices 4, points 0 to 3 become
  // corners and point 4 the closing entry, which alone carries the fill. Annotations from index 0
  // are overwritten.
  for (int i = 0; i < vertices; ++i) {
    GraphAnnotation& corner = Annotation(i);
    corner.x = X(0, i);
    corner.y = Y(0, i);
    corner.type = i == 0 ? kPolygonFirst : kPolygonNext;
  }
  GraphAnnotation& close = Annotation(vertices);
  close.x = X(0, vertices);
  close.y = Y(0, vertices);
  close.type = kPolygonClose;
  close.colour = fill;
}

void PolarGraph::Reset() {
  GraphModel::Reset();
  // Must follow the base reset, which sets points and line.
  plotting_style = kPlotLine;
  compass_orientation = false;
  zero_angle_setting = 0;
  angle_grid_manual = false;
  angle_grid_step = 45;
  angle_tick_step = 0;
  angle_labels = {};
  gap_at_missing = false;
  point_size = 1;
  open_94 = true;
  open_58 = false;
  open_172 = 0;
  open_213 = 0;
  open_215 = false;
  open_233 = 0;
}

void PolarGraph::ComputeAutoScale() {
  double lo = 0, hi = 0;
  bool any = false;
  DataRange(false, 0, Subsets() - 1, lo, hi, any);
  // The radius starts at 0 unless values are negative.
  ApplyAutoScale(y_scale, any, std::min(lo, 0.0), hi);
}

void PolarGraph::WritePicture() const {
  CheckExport(*this);
  PolarGraph copy = *this;
  // Only the copy's radius limits are filled in; the model keeps the limits it was given.
  copy.ComputeAutoScale();
  if (picture_sink != nullptr) {
    copy.picture_sink = nullptr;
    picture_sink->Add(picture_folder / export_file,
                      [g = std::move(copy)](const std::filesystem::path& to) { RenderGraphPng(g, to); });
    return;
  }
  RenderGraphPng(copy, picture_folder / export_file);
}

}  // namespace velantis
