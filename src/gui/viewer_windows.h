#pragma once

// The viewer presenter of the Qt front ends: each loaded viewer a command hands over opens in its
// own ViewerWindow. As the one viewer form of each kind, a newer viewer replaces the window of
// the one before (which runs its Close clean-up).

#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

#include "gui/viewer_window.h"
#include "host/ui/viewer_presenter.h"

namespace velantis::gui {

class WindowViewerPresenter : public ViewerPresenter {
 public:
  // Windows belong to `parent` (they close with it) and ask colours through `ui`.
  explicit WindowViewerPresenter(Ui& ui, QWidget* parent = nullptr) : ui_(ui), parent_(parent) {}
  ~WindowViewerPresenter() override;

  void ShowTimeSeriesViewer(std::unique_ptr<TimeSeriesViewerForm> form) override;
  void ShowCorrViewer(std::unique_ptr<CorrViewerForm> form, std::shared_ptr<EngineLibrary> engine) override;

  // While held, the viewers handed over wait; ShowHeld opens them (the desktop shows a command's
  // viewers once its workbook is saved, after any message of the save).
  void Hold() { holding_ = true; }
  void ShowHeld();
  // Drops the viewers held (results that were not saved) and stops holding.
  void DropHeld();

  // The open windows (null once closed).
  ViewerWindow* time_series_window() const { return time_series_; }
  ViewerWindow* correlation_window() const { return correlation_; }

 private:
  ViewerWindow* Open(QPointer<ViewerWindow>& slot, std::unique_ptr<ViewerWindowModel> model);
  void OpenOrHold(QPointer<ViewerWindow>& slot, std::unique_ptr<ViewerWindowModel> model);

  Ui& ui_;
  QPointer<QWidget> parent_;
  QPointer<ViewerWindow> time_series_;
  QPointer<ViewerWindow> correlation_;
  bool holding_ = false;
  std::vector<std::pair<QPointer<ViewerWindow>*, std::unique_ptr<ViewerWindowModel>>> held_;
};

}  // namespace velantis::gui
