#pragma once

// Where a front end with windows takes over the viewers that a command has loaded. The Run and
// Calculate Correlations load their viewer form as ever; with a presenter set on the Application
// they hand the loaded form to it instead of closing it at once, and the window it opens runs the
// form's Close when the user closes it. Without a presenter (the command line without a display,
// batch runs, tests) the viewer closes right after loading.

#include <memory>

namespace velantis {

struct TimeSeriesViewerForm;
struct CorrViewerForm;
class EngineLibrary;

class ViewerPresenter {
 public:
  virtual ~ViewerPresenter() = default;
  // A loaded time-series viewer of a Run.
  virtual void ShowTimeSeriesViewer(std::unique_ptr<TimeSeriesViewerForm> form) = 0;
  // A loaded correlation viewer; `engine` is the library its maximum annotations search with,
  // kept open as long as the viewer lives.
  virtual void ShowCorrViewer(std::unique_ptr<CorrViewerForm> form, std::shared_ptr<EngineLibrary> engine) = 0;
};

}  // namespace velantis
