/*
 * Starts Qt once on the xcb platform and reads a widget's window back from the screen as an image.
 */
#include "display/xcb_app.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

namespace velantis::testing {

QApplication& XcbApp() {
  static int argc = 1;
  static char name[] = "test_display";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    // Qt reads this while constructing the application, so it is set first.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

QImage OnScreen(QWidget* w) {
  QApplication::processEvents();
  return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace velantis::testing
