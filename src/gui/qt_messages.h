#pragma once

// Qt's own log lines (a missing XDG_RUNTIME_DIR, a font it did not find) are no part of what the
// program tells its user: they are kept off the terminal unless the user asked Qt for them
// (QT_LOGGING_RULES, QT_DEBUG_PLUGINS). A stop of Qt's is said in the program's words before Qt
// ends the process.

namespace velantis::gui {

// Call before the QApplication is made.
void KeepQtMessagesOffTheTerminal();

}  // namespace velantis::gui
