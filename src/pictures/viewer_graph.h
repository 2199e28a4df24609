#pragma once

// What the two time-series viewers share about their interactive graph, without a window: the
// four view modes and the interaction modes they set, the visible range of each axis, a mouse
// drag that zooms or pans by the view mode, the one-off rescale of an axis to its data, and the
// picture of the current view written as a PNG through the plotting layer.
//
// Axis 1 is always the time axis (host date serials); axes 2 and up are value axes. A drag is
// given in fractions of the plot area: x from 0 at the left to 1 at the right, y from 0 at the
// bottom to 1 at the top, so that it means the same for every value axis.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <vector>

#include "pictures/graph_renderer.h"

namespace velantis {

// An axis of the viewer's graph (1 time, 2 speed, 3 direction, 4 and up one per further quantity).
struct TimeSeriesAxis {
  std::string caption;
  bool automatic = false;
  double minimum = 0;
  double maximum = 0;
  std::string label_format;  // the time axis: "d mmm yyyy h:nn:ss"
  double major_spacing = 0;  // 0: the graph's own
  double minor_spacing = 0;
};

// The view-mode option buttons of a viewer's "View Mode" frame.
enum class ViewModeButton { Zoom, ZoomX, Pan, PanX };

// The graph's interaction mode of each button: 6 zoom X and Y, 7 zoom X, 3 pan X and Y, 4 pan X.
int InteractionModeOf(ViewModeButton button);

// The help text of the frame: "Change of the View Mode:", two carriage returns, and how to drag.
std::string ViewModeHelpText();

// One plot as the graph draws it: its data, value axis (1-based, 2 and up), look and visibility.
struct ViewerPlotView {
  std::span<const double> x;  // host date serials
  std::span<const float> y;
  int axis = 2;
  bool visible = false;
  bool line = true;    // joined by a solid line
  bool points = false;  // markers at the points
  std::optional<std::int32_t> colour;  // RGB as the host stores it (red in the low byte)
  std::string legend;
};

// An annotation caption of the current view: text at (x, y) of the given value axis.
struct ViewerCaptionView {
  std::string text;
  double x = 0;
  double y = 0;
  int axis = 2;
  std::optional<std::int32_t> colour;
};

// A value the graph leaves out, so that the line breaks there: not a number, or the missing-value
// mark -999 of the measurement and series files.
bool IsViewerGap(float value);

// The points of a plot as the picture draws them (time, value): a missing value, and a step of
// more than one and a half times the plot's usual (median) time step where records are missing
// from the series, become one missing point (kMissingPoint), so that the line breaks there.
// Times are given as offsets from `origin`.
std::vector<std::pair<float, float>> ViewerPlotPoints(const ViewerPlotView& plot, double origin = 0);

// The range of the values of the visible plots on `axis` (1: their times); nothing when no
// visible plot on it has a value.
std::optional<std::pair<double, double>> ViewerDataRange(const std::vector<ViewerPlotView>& plots, int axis);

// The range an axis shows now: its own minimum and maximum when it is not scaled automatically,
// else the range of its visible data (0 to 1 when it has none).
std::pair<double, double> VisibleAxisRange(const TimeSeriesAxis& axis, const std::vector<ViewerPlotView>& plots,
                                           int axis_index);

// Rescales an axis to its data once: its range becomes that of the visible plots on it and stays
// so until the next zoom, pan or rescale. An axis without visible data keeps its range.
void RescaleAxisToData(TimeSeriesAxis& axis, const std::vector<ViewerPlotView>& plots, int axis_index);

// A mouse drag from (x0, y0) to (x1, y1), in fractions of the plot area, by the interaction
// mode: zoom modes show the dragged rectangle (X: the time axis only), pan modes move the view
// against the drag (X: the time axis only). A zoom to an empty width or height changes nothing
// on that direction. The axes that change are fixed afterwards (no longer automatic). Returns
// whether any axis changed.
bool DragOnViewerGraph(std::vector<TimeSeriesAxis>& axes, const std::vector<ViewerPlotView>& plots,
                       int interaction_mode, double x0, double y0, double x1, double y1);

// The current view as a picture: the title, the time axis with date labels, the visible plots on
// the wind-speed and further value axes against the left axis and those on the direction axis
// (axis 3) against the right one, each axis over its visible range, and the visible captions.
// Missing values and missing records are gaps: a line breaks there (ViewerPlotPoints).
// Writes `file` (a .png path) of width x height pixels; throws std::runtime_error when it cannot.
void WriteViewerPicture(const std::string& title, const std::vector<TimeSeriesAxis>& axes,
                        const std::vector<ViewerPlotView>& plots, const std::vector<ViewerCaptionView>& captions,
                        const std::filesystem::path& file, int width = 1600, int height = 900);

// The same picture drawn in memory, with where its plot area lies (what a viewer window shows).
GraphImage RenderViewerImage(const std::string& title, const std::vector<TimeSeriesAxis>& axes,
                             const std::vector<ViewerPlotView>& plots, const std::vector<ViewerCaptionView>& captions,
                             int width, int height);

}  // namespace velantis
