#pragma once

// Qt for the desktop tests: one application object on the offscreen platform, and a way to act
// on a modal dialog that the code under test opens and waits in.

#include <functional>

class QApplication;
class QWidget;

namespace velantis::testing {

// The test program's QApplication, made on first use (offscreen unless QT_QPA_PLATFORM is set).
QApplication& QtApp();

// Calls `act` with the next modal dialog once it is shown (checked every few milliseconds while
// the code under test runs the dialog's event loop). A dialog that never shows fails the test.
void WhenModalOpens(std::function<void(QWidget*)> act);

}  // namespace velantis::testing
