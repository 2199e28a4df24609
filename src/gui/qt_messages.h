#pragma once

// Qt's own log lines (a missing XDG_RUNTIME_DIR, a font it did not find) are no part of what the
// program tells its user: they are kept off the terminal unless the user asked Qt for them
// (QT_LOGGING_RULES, QT_DEBUG_PLUGINS). A stop of Qt's is said in the program's words before Qt
// ends the process.

namespace velantis::gui {

// Call before the QApplication is made.
void KeepQtMessagesOffTheTerminal();

// While `starting` (from before the QApplication is made until it is), a stop of Qt's (a window
// system plugin that cannot start) ends the program with its words and exit status 1, not with
// an abort: nothing of the user's is open yet. Call after KeepQtMessagesOffTheTerminal.
void EndPlainlyIfQtStops(bool starting);

}  // namespace velantis::gui
