#pragma once

// The time-series viewer form (`UserForm1`) as a model without a window: the loaded viewer
// (series, signal list, axes, plots) plus the form's own state, and its event handlers: a click
// in the signal list (colour choice and visibility), the four view-mode buttons, a mouse drag on
// the graph, Replot, Close (which deletes Velantis.tsv) and the form's Terminate. A desktop view
// draws this model and forwards its events; a command-line run builds, loads and closes it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graphs/time_series_viewer.h"
#include "pictures/viewer_graph.h"

namespace velantis {

class Ui;

struct TimeSeriesViewerForm {
  TimeSeriesViewer viewer;
  std::filesystem::path folder;  // the working folder, where Velantis.tsv lies

  int ClickedItem = 0;        // list index of the last accepted click
  std::int32_t ChosenColour = 0;  // the colour last returned by the colour dialog; 0 before any
  std::int32_t DialogColour = 0;  // the colour the colour dialog holds (kept between showings)
  int ListIndex = -1;         // the list's current index (-1: none)
  ViewModeButton ViewMode = ViewModeButton::ZoomX;  // the chosen option button
  bool Loaded = true;         // false once the form is unloaded
};

// Starts the form as the Run shows it: captions "Reading Time-Series file..." and
// "Please wait a few seconds...", both buttons enabled, the Zoom X button chosen.
void PrepareTimeSeriesViewerForm(TimeSeriesViewerForm& form, const std::filesystem::path& folder);

// The plots of the graph as drawn now (data, axis, look, visibility), one per list item.
std::vector<ViewerPlotView> TimeSeriesViewerPlots(const TimeSeriesViewerForm& form);

// `List1` Click. The list has already changed the check box of its current item (ListIndex).
// Ignored while ListReady is off or without a valid current index. A newly checked item asks for
// its colour (preset to its table colour when it has one, else the dialog keeps its last colour);
// Cancel unchecks it again. The clicked plot takes the chosen colour (points of a vane, else the
// line); every plot is then visible exactly when its item is checked.
void TimeSeriesViewerList1Click(TimeSeriesViewerForm& form, Ui& ui);

// A user's click on the check box of item `index` (0-based): makes it current, toggles its check
// box, then runs the list's Click.
void ClickTimeSeriesViewerItem(TimeSeriesViewerForm& form, Ui& ui, int index);

// A view-mode button's Click: when the button is chosen, sets its interaction mode.
void TimeSeriesViewerViewModeClick(TimeSeriesViewerForm& form, ViewModeButton button, bool chosen);
// The user chooses a view-mode button (the others clear) and its Click runs.
void ChooseTimeSeriesViewerViewMode(TimeSeriesViewerForm& form, ViewModeButton button);

// A mouse drag on the graph, in fractions of the plot area (see viewer_graph.h), acting by the
// interaction mode. Returns whether the view changed.
bool TimeSeriesViewerDrag(TimeSeriesViewerForm& form, double x0, double y0, double x1, double y1);

// `ReplotButton` Click: the time axis back to the first to the last record time, the direction
// axis to 0..360, every other axis rescaled to its data once. Without a loaded series the time
// axis keeps its range.
void TimeSeriesViewerReplotClick(TimeSeriesViewerForm& form);

// `CloseButton` Click: removes all plots, frees the series, deletes Velantis.tsv from the working
// folder when it is there (whatever the erase option) and unloads the form.
void TimeSeriesViewerCloseClick(TimeSeriesViewerForm& form);

// The form's Terminate: the Close steps when the Close button is enabled; nothing while loading.
void TimeSeriesViewerTerminate(TimeSeriesViewerForm& form);

// The current view as a PNG picture (title: the form caption), and the same drawn in memory.
void WriteTimeSeriesViewerPicture(const TimeSeriesViewerForm& form, const std::filesystem::path& file,
                                  int width = 1600, int height = 900);
GraphImage RenderTimeSeriesViewerImage(const TimeSeriesViewerForm& form, int width, int height);

}  // namespace velantis
