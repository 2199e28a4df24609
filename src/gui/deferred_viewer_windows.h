#pragma once

// The viewer windows of the command line: the loaded viewers a command hands over are kept until
// the command has ended (its workbook saved); then ShowUntilClosed starts Qt, opens a window for
// each and returns when the user has closed the last one.

#include <memory>
#include <vector>

#include "gui/viewer_window_model.h"
#include "host/ui/viewer_presenter.h"

namespace velantis::gui {

class DeferredViewerWindows : public ViewerPresenter {
 public:
  DeferredViewerWindows();
  ~DeferredViewerWindows() override;

  void ShowTimeSeriesViewer(std::unique_ptr<TimeSeriesViewerForm> form) override;
  void ShowCorrViewer(std::unique_ptr<CorrViewerForm> form, std::shared_ptr<EngineLibrary> engine) override;

  bool empty() const { return models_.empty(); }
  void ShowUntilClosed();

 private:
  std::vector<std::unique_ptr<ViewerWindowModel>> models_;
};

}  // namespace velantis::gui
