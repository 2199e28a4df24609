#include "gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <cstdlib>

// The leak checker of the sanitizer build: fontconfig keeps its font cache (allocated when Qt
// first lays out text) for the life of the program; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace velantis::testing {

QApplication& QtApp() {
  static int argc = 1;
  static char name[] = "test_gui";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

void WhenModalOpens(std::function<void(QWidget*)> act) {
  QtApp();
  auto* timer = new QTimer();
  auto attempts = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, attempts, act] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog != nullptr && dialog->isVisible()) {
      timer->stop();
      timer->deleteLater();
      act(dialog);
    } else if (++*attempts > 500) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the expected dialog was never shown";
    }
  });
  timer->start(5);
}

}  // namespace velantis::testing
