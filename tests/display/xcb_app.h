#pragma once

// The test program's one QApplication on the X display (the xcb platform), and what a widget's
// window shows there.

#include <QImage>

class QApplication;
class QWidget;

namespace velantis::testing {

QApplication& XcbApp();
// The window of `w` as the X server shows it, after the pending events are handled.
QImage OnScreen(QWidget* w);

}  // namespace velantis::testing
