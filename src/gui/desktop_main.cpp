// velantis-desktop: the Velantis window. Usage: velantis-desktop [WORKBOOK.xlsx]

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <iostream>
#include <string>

#include "gui/desktop_procedures.h"
#include "gui/display_check.h"
#include "gui/gui_text.h"
#include "gui/main_window.h"
#include "gui/qt_messages.h"
#include "host/files/folders.h"
#include "host/process/stop_signals.h"
#include "host/locale/numeric_locale.h"
#include "host/files/settings_store.h"
#include "host/text/terminal_text.h"

int main(int argc, char** argv) {
  using namespace velantis;
  // The folders named in the environment mean what they meant where the program was started.
  Folders::MakeFolderVariablesAbsolute();
  InstallStopSignalHandlers();
  gui::KeepQtMessagesOffTheTerminal();
  // Without a display that answers, Qt would stop the program with an abort, or wait for good.
  if (const std::string why = gui::WhyTheWindowCannotOpen(argc, argv); !why.empty()) {
    std::cerr << "velantis: " << VisibleControls(why, LineLayout::Shown) << std::endl;
    return 1;
  }
  gui::EndPlainlyIfQtStops(true);
  QApplication qt(argc, argv);
  gui::EndPlainlyIfQtStops(false);
  // Qt took the whole locale from the environment; libraries print numbers with ".".
  KeepClassicNumbersInProcess();
  QApplication::setApplicationName("Velantis");
  try {
    SettingsStore settings(SettingsStore::DefaultFile());
    // A damaged settings file stops here, once, before anything is changed.
    settings.RegKeyExists(kSettingsRoot, kSettingsKey);
    gui::MainWindow window(settings);
    gui::RegisterDesktopProcedures(&window);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) window.OpenWorkbook(gui::S(arguments.at(1)));
    window.show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, "Velantis", QString::fromUtf8(e.what()));
    return 1;
  }
}
