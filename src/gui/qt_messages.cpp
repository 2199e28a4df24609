/*
 * Installs a Qt message handler that swallows Qt's log lines, or passes them to the earlier
 * handler if the environment asks for them, and adds the program's own line on a fatal one.
 */
#include "gui/qt_messages.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace velantis::gui {

namespace {

// Qt's own handler, kept when the user asked for Qt's lines.
QtMessageHandler g_qt_handler = nullptr;
// Atomic because Qt may call the handler from any thread.
std::atomic<bool> g_end_plainly{false};

bool UserAskedQtForItsLines() {
  for (const char* name : {"QT_LOGGING_RULES", "QT_DEBUG_PLUGINS"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

void ProgramsWords(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_qt_handler != nullptr) g_qt_handler(type, context, text);
  if (type != QtFatalMsg) return;
  std::fputs("velantis: The windows could not be shown: the window library stopped the program.\n", stderr);
  // Leaves at once, without destructors or exit handlers; otherwise the handler returns and Qt
  // aborts.
  if (g_end_plainly) std::_Exit(1);
}

}  // namespace

void KeepQtMessagesOffTheTerminal() {
  const QtMessageHandler previous = qInstallMessageHandler(ProgramsWords);
  // On a second call the previous handler is ProgramsWords itself; keeping it would make it call
  // itself without end.
  if (UserAskedQtForItsLines() && previous != ProgramsWords) g_qt_handler = previous;
}

void EndPlainlyIfQtStops(bool starting) { g_end_plainly = starting; }

}  // namespace velantis::gui
