/*
 * Collects viewer models while a command runs and later shows them all under a single Qt event
 * loop. The two Show methods only wrap a form in a model and queue it; ShowUntilClosed moves each
 * model into its own window and blocks until the loop ends.
 */
#include "gui/deferred_viewer_windows.h"

#include <QApplication>

#include "computation/engine_library.h"
#include "correlation/corr_viewer_form.h"
#include "graphs/viewer_form.h"
#include "gui/qt_messages.h"
#include "gui/qt_ui.h"
#include "gui/viewer_window.h"
#include "host/locale/numeric_locale.h"

namespace velantis::gui {

DeferredViewerWindows::DeferredViewerWindows() = default;
DeferredViewerWindows::~DeferredViewerWindows() = default;

void DeferredViewerWindows::ShowTimeSeriesViewer(std::unique_ptr<TimeSeriesViewerForm> form) {
  models_.push_back(TimeSeriesViewerModel(std::move(form)));
}

void DeferredViewerWindows::ShowCorrViewer(std::unique_ptr<CorrViewerForm> form,
                                           std::shared_ptr<EngineLibrary> engine) {
  models_.push_back(CorrViewerModel(std::move(form), std::move(engine)));
}

void DeferredViewerWindows::ShowUntilClosed() {
  if (models_.empty()) return;
  // QApplication keeps references to argc and argv, so they must live as long as it does; hence
  // static.
  static int argc = 1;
  static char name[] = "velantis";
  static char* argv[] = {name, nullptr};
  // Stays null when an application already exists, which is then left running. Declared before ui,
  // it is destroyed after it.
  std::unique_ptr<QApplication> owned;
  if (QApplication::instance() == nullptr) {
    KeepQtMessagesOffTheTerminal();
    owned = std::make_unique<QApplication>(argc, argv);
    // Qt took the whole locale from the environment; libraries print numbers with ".".
    KeepClassicNumbersInProcess();
  }
  QApplication::setApplicationName("Velantis");
  QApplication::setQuitOnLastWindowClosed(true);
  QtUi ui;
  for (auto& model : models_) {
    auto* window = new ViewerWindow(std::move(model), ui);  // deletes itself when closed
    window->show();
  }
  // The moves left only null pointers; clearing them makes empty() true and a repeated call return
  // at once.
  models_.clear();
  QApplication::exec();
}

}  // namespace velantis::gui
