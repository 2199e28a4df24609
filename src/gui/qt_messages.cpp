#include "gui/qt_messages.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace velantis::gui {

namespace {

bool UserAskedQtForItsLines() {
  for (const char* name : {"QT_LOGGING_RULES", "QT_DEBUG_PLUGINS"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

void ProgramsWords(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type == QtFatalMsg)
    std::fputs("velantis: The windows could not be shown: the window library stopped the program.\n", stderr);
}

}  // namespace

void KeepQtMessagesOffTheTerminal() {
  if (!UserAskedQtForItsLines()) qInstallMessageHandler(ProgramsWords);
}

}  // namespace velantis::gui
