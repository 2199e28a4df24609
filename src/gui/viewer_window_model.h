#pragma once

// What a viewer window needs of its viewer form, so that one window serves both viewers: the
// time-series viewer of a Run and the correlation viewer. Each adapter only forwards to the form
// model's own handlers (graphs/viewer_form.h, correlation/corr_viewer_form.h); the window keeps
// no state of the view itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pictures/graph_renderer.h"
#include "pictures/viewer_graph.h"

namespace velantis {
class Ui;
class EngineLibrary;
struct TimeSeriesViewerForm;
struct CorrViewerForm;
}  // namespace velantis

namespace velantis::gui {

class ViewerWindowModel {
 public:
  virtual ~ViewerWindowModel() = default;

  virtual std::string Caption() const = 0;
  virtual std::string HelpText() const = 0;
  virtual bool Loaded() const = 0;

  // The signal list: texts, check boxes and the colour each item's plot is drawn in.
  virtual int ItemCount() const = 0;
  virtual std::string ItemText(int index) const = 0;
  virtual bool ItemChecked(int index) const = 0;
  virtual std::optional<std::int32_t> ItemColour(int index) const = 0;
  // A click on the check box of item `index` (asks for a colour through `ui` when it checks).
  virtual void ClickItem(int index, Ui& ui) = 0;

  virtual ViewModeButton ViewMode() const = 0;
  virtual void ChooseViewMode(ViewModeButton button) = 0;
  // A drag in fractions of the plot area; whether the view changed.
  virtual bool Drag(double x0, double y0, double x1, double y1) = 0;
  virtual void Replot() = 0;
  // The form's Close (and Terminate) clean-up.
  virtual void Close() = 0;

  // "Draw Lines + Points": only the correlation viewer has the check box.
  virtual bool HasLinesAndPoints() const { return false; }
  virtual bool LinesAndPoints() const { return false; }
  virtual void SetLinesAndPoints(bool /*checked*/) {}

  // The current view drawn at the given size, with its plot area.
  virtual GraphImage Render(int width, int height) const = 0;
};

std::unique_ptr<ViewerWindowModel> TimeSeriesViewerModel(std::unique_ptr<TimeSeriesViewerForm> form);
std::unique_ptr<ViewerWindowModel> CorrViewerModel(std::unique_ptr<CorrViewerForm> form,
                                                   std::shared_ptr<EngineLibrary> engine);

}  // namespace velantis::gui
