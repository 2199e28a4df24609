/*
 * Runs the viewer form's events on a model without a window. Handlers change the form's state, and
 * TimeSeriesViewerPlots derives the plots from it anew whenever a drag, a replot or a picture
 * needs them. The form is prepared first, then filled by the loader, and emptied by Close, which
 * also removes the series file. List item, value block and table colour share one index.
 */
#include "graphs/viewer_form.h"

#include <system_error>

#include "host/ui/ui.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

constexpr const char* kSeriesFileName = exchange_file::kTimeSeries;

}  // namespace

void PrepareTimeSeriesViewerForm(TimeSeriesViewerForm& form, const std::filesystem::path& folder) {
  form.folder = folder;
  form.viewer.caption = "Reading Time-Series file...";
  form.viewer.graph_caption = "Please wait a few seconds...";
  form.viewer.help_text = ViewModeHelpText();
  // Only the button is chosen here; the matching interaction mode is set when the loader builds
  // the axes.
  form.ViewMode = ViewModeButton::ZoomX;
  form.Loaded = true;
}

// The plots borrow their x and y data from the form through spans, so they must not be kept across
// a load or a close.
std::vector<ViewerPlotView> TimeSeriesViewerPlots(const TimeSeriesViewerForm& form) {
  const TimeSeriesViewer& v = form.viewer;
  std::vector<ViewerPlotView> plots;
  const std::size_t n = v.SignalTimes.size();
  for (std::size_t c = 0; c < v.items.size(); ++c) {
    const TimeSeriesItem& item = v.items[c];
    ViewerPlotView p;
    p.x = std::span<const double>(v.SignalTimes);
    // y stays empty unless the series holds the item's whole block. With 100 records, item 2 needs
    // at least 300 values and takes 200 to 299.
    if (v.series.values.size() >= (c + 1) * n && n == v.series.packed_times.size()) {
      p.y = std::span<const float>(v.series.values).subspan(c * n, n);
    }
    p.axis = item.axis;
    p.visible = item.checked;
    p.line = item.line_style != 0;
    p.points = item.point_style.has_value();
    p.colour = item.colour;
    p.legend = item.text;
    plots.push_back(p);
  }
  return plots;
}

void TimeSeriesViewerList1Click(TimeSeriesViewerForm& form, Ui& ui) {
  TimeSeriesViewer& v = form.viewer;
  if (!v.ListReady) return;
  const int count = int(v.items.size());
  // A rejected index leaves ClickedItem at the last accepted click.
  if (form.ListIndex < 0 || form.ListIndex > count - 1) return;
  form.ClickedItem = form.ListIndex;
  TimeSeriesItem& item = v.items[std::size_t(form.ClickedItem)];
  if (item.checked) {
    // Preset to the item's table colour; beyond the table the dialog keeps its last colour.
    if (form.ClickedItem <= 31) form.DialogColour = v.PlotColours[std::size_t(form.ClickedItem)];
    const std::optional<long> chosen = ui.ChooseColour(form.DialogColour);
    if (chosen) {
      form.ChosenColour = std::int32_t(*chosen);
      form.DialogColour = form.ChosenColour;
    } else {
      item.checked = false;  // Cancel: the item is unchecked again
    }
  }
  // The clicked plot takes the last chosen colour (points of a vane, else its line); for an
  // unchecked item that only touches a hidden plot.
  // Every plot is visible exactly when its item is checked: the model keeps the one flag.
  item.colour = form.ChosenColour;
}

void ClickTimeSeriesViewerItem(TimeSeriesViewerForm& form, Ui& ui, int index) {
  form.ListIndex = index;
  if (index >= 0 && index < int(form.viewer.items.size())) {
    TimeSeriesItem& item = form.viewer.items[std::size_t(index)];
    // The toggle comes before the handler, which reads the check as the new state and asks for a
    // colour only when it is on. An index out of range toggles nothing and is then refused there.
    item.checked = !item.checked;
  }
  TimeSeriesViewerList1Click(form, ui);
}

void TimeSeriesViewerViewModeClick(TimeSeriesViewerForm& form, ViewModeButton button, bool chosen) {
  // A button being cleared changes nothing, so it cannot overwrite the mode of the button chosen
  // instead.
  if (!chosen) return;
  form.viewer.interaction_mode = InteractionModeOf(button);
}

void ChooseTimeSeriesViewerViewMode(TimeSeriesViewerForm& form, ViewModeButton button) {
  form.ViewMode = button;
  TimeSeriesViewerViewModeClick(form, button, true);
}

bool TimeSeriesViewerDrag(TimeSeriesViewerForm& form, double x0, double y0, double x1, double y1) {
  return DragOnViewerGraph(form.viewer.axes, TimeSeriesViewerPlots(form), form.viewer.interaction_mode, x0, y0, x1,
                           y1);
}

void TimeSeriesViewerReplotClick(TimeSeriesViewerForm& form) {
  TimeSeriesViewer& v = form.viewer;
  const std::vector<ViewerPlotView> plots = TimeSeriesViewerPlots(form);
  for (std::size_t i = 0; i < v.axes.size(); ++i) {
    TimeSeriesAxis& axis = v.axes[i];
    // The indexes follow the order in which the loader adds the axes: 0 is time, 2 is direction.
    if (i == 0) {
      if (v.SignalTimes.empty()) continue;  // nothing loaded: the time axis keeps its range
      axis.automatic = false;
      axis.minimum = v.SignalTimes.front();
      axis.maximum = v.SignalTimes.back();
    } else if (i == 2) {
      axis.automatic = false;
      axis.minimum = 0;
      axis.maximum = 360;
    } else {
      // Plots name their axis by a 1-based number, so the speed axis at index 1 is passed as 2.
      RescaleAxisToData(axis, plots, int(i) + 1);
    }
  }
}

void TimeSeriesViewerCloseClick(TimeSeriesViewerForm& form) {
  TimeSeriesViewer& v = form.viewer;
  v.items.clear();  // all plots removed
  v.SignalTimes.clear();
  // clear() keeps the capacity; this asks for the memory to be given back.
  v.SignalTimes.shrink_to_fit();
  v.series = TimeSeriesFile{};
  std::error_code ec;
  const std::filesystem::path file = form.folder / kSeriesFileName;
  // The error_code overloads do not throw, so a file that cannot be removed does not stop the
  // close. That matters because the close also runs from a destructor when the viewer is opened.
  if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
  form.Loaded = false;
}

void TimeSeriesViewerTerminate(TimeSeriesViewerForm& form) {
  // Close clears Loaded, so a Terminate that follows it does not repeat the steps.
  if (!form.Loaded || !form.viewer.close_enabled) return;
  TimeSeriesViewerCloseClick(form);
}

void WriteTimeSeriesViewerPicture(const TimeSeriesViewerForm& form, const std::filesystem::path& file, int width,
                                  int height) {
  WriteViewerPicture(form.viewer.caption, form.viewer.axes, TimeSeriesViewerPlots(form), {}, file, width, height);
}

GraphImage RenderTimeSeriesViewerImage(const TimeSeriesViewerForm& form, int width, int height) {
  return RenderViewerImage(form.viewer.caption, form.viewer.axes, TimeSeriesViewerPlots(form), {}, width, height);
}

}  // namespace velantis
