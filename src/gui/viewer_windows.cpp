/*
 * Opens viewer windows, one slot for each kind, or queues their models while holding is on. Both
 * Show functions wrap their form in a model and go through OpenOrHold; ShowHeld later opens the
 * queue in order, and DropHeld closes it unseen.
 */
#include "gui/viewer_windows.h"

#include "computation/engine_library.h"
#include "correlation/corr_viewer_form.h"
#include "graphs/viewer_form.h"

namespace velantis::gui {

WindowViewerPresenter::~WindowViewerPresenter() {
  // Windows without a parent end with the presenter that opened them.
  if (parent_ == nullptr) {
    // The QPointer of a closed and deleted window is null, and deleting null does nothing.
    delete time_series_.data();
    delete correlation_.data();
  }
}

ViewerWindow* WindowViewerPresenter::Open(QPointer<ViewerWindow>& slot, std::unique_ptr<ViewerWindowModel> model) {
  if (slot != nullptr) slot->close();  // deletes itself after its Close clean-up
  auto* window = new ViewerWindow(std::move(model), ui_, parent_);
  // The slot now follows the new window, so the later deletion of the old one does not clear it.
  slot = window;
  window->show();
  window->raise();
  return window;
}

void WindowViewerPresenter::OpenOrHold(QPointer<ViewerWindow>& slot, std::unique_ptr<ViewerWindowModel> model) {
  if (holding_) {
    // The address stays valid because the slots are members of this presenter, as the queue is.
    held_.emplace_back(&slot, std::move(model));
  } else {
    Open(slot, std::move(model));
  }
}

void WindowViewerPresenter::ShowHeld() {
  holding_ = false;
  // Taking the queue out first keeps the loop sound if a viewer is handed over meanwhile.
  auto held = std::move(held_);
  held_.clear();
  for (auto& [slot, model] : held) Open(*slot, std::move(model));
}

void WindowViewerPresenter::DropHeld() {
  holding_ = false;
  // Each held viewer runs its Close clean-up, as a closed window does.
  auto held = std::move(held_);
  held_.clear();
  for (auto& entry : held) {
    if (entry.second->Loaded()) entry.second->Close();
  }
}

void WindowViewerPresenter::ShowTimeSeriesViewer(std::unique_ptr<TimeSeriesViewerForm> form) {
  OpenOrHold(time_series_, TimeSeriesViewerModel(std::move(form)));
}

void WindowViewerPresenter::ShowCorrViewer(std::unique_ptr<CorrViewerForm> form,
                                           std::shared_ptr<EngineLibrary> engine) {
  OpenOrHold(correlation_, CorrViewerModel(std::move(form), std::move(engine)));
}

}  // namespace velantis::gui
