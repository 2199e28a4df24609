#pragma once

// What the desktop window works with: the settings store, the host model with its menu bar, the
// connected add-in and the open workbook. A menu choice clicks the same menu control that the
// command line clicks, and a completed command saves the workbook as the command line does
// (atomically, over the original file).

#include <functional>
#include <string>

#include "addin/connect.h"
#include "host/ui/command_bars.h"
#include "host/model/application.h"
#include "host/files/settings_store.h"

namespace velantis {
class Ui;
class Workbook;
}

namespace velantis::gui {

class DesktopSession {
 public:
  DesktopSession(Ui& ui, SettingsStore& settings);

  Application& app() { return app_; }
  Connect& connect() { return connect_; }
  SettingsStore& settings() { return settings_; }
  Ui& ui() { return ui_; }
  Workbook* workbook() const { return workbook_; }

  // Connects the add-in (builds the Velantis menu); problems of the connection are shown.
  void ConnectAddin();
  // Opens a workbook and makes it the one the commands work on, closing the one before; false
  // (after a message) when it cannot be opened.
  bool OpenWorkbook(const std::string& path);
  // Clicks (button) or changes (drop-down, `list_index` above 0) a menu control as the user
  // would; after a completed command the open workbook is saved. A workbook that changed on disk
  // since it was opened is read again first, and is never saved over when it changed while the
  // command ran; the choice of the results language does not touch the file, and the converter
  // (which writes a text file of another workbook) never saves it. The outcome.
  // The status bar then names the data-quality log the command kept beside the workbook.
  CommandOutcome Choose(CommandBarControl& control, int list_index = 0);

  // Whether the open workbook's file is no longer the one that was opened or last saved.
  bool ChangedOnDisk() const;

  // The first of the arguments Advanced Options gets when it is shown for a workbook that cannot
  // be saved (the second is the notice that says why and what to do).
  static constexpr const char* kLookOnly = "look-only";

  // Called as soon as workbook() is another workbook (opened, read again, or closed by a command),
  // before anything else happens: the one before is closed, and a view of it must show the new one.
  // Called as well once a command's changes were saved, before its report is shown.
  std::function<void()> workbook_replaced;

 private:
  bool WorksOnWorkbook(const CommandBarControl& control) const;
  bool ChangesWorkbook(const CommandBarControl& control) const;
  bool SaveWorkbook();
  // After a save: what it could not write back and kept as it was, in one box.
  void SayWhatTheSaveKeptAsItWas();
  // Whether the open workbook's file is gone (deleted, renamed or moved away).
  bool Gone() const;
  void CloseGoneWorkbook();
  CommandOutcome ChooseAndSave(CommandBarControl& control, int list_index);

  Ui& ui_;
  SettingsStore& settings_;
  Application app_;
  CommandBars bars_;
  Connect connect_;
  Workbook* workbook_ = nullptr;
  // The status text of a command that read the changed file again before it started.
  std::string read_again_notice_;
  // Whether the chosen command was started (a check before it may have stopped it).
  bool command_ran_ = false;
};

}  // namespace velantis::gui
