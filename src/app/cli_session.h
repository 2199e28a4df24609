#pragma once

// One command of the command line: the console dialogs, the settings store, the host model with
// its menu bar, and the connected add-in. Subcommands that stand for menu items click the same
// menu controls that the desktop menu has.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addin/connect.h"
#include "host/ui/command_bars.h"
#include "host/ui/console_ui.h"
#include "host/ui/json_line_ui.h"
#include "host/model/application.h"
#include "host/files/settings_store.h"
#include "host/files/workbook_lock.h"

namespace velantis {

// Exit codes of the program.
inline constexpr int kExitDone = 0;
inline constexpr int kExitStopped = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFailedSteps = 3;  // completed, but some steps failed (named on stderr)

class CliSession {
 public:
  // With json_ui the dialogs are questions and answers in JSON lines on the standard streams
  // (the protocol of the Calc extension) instead of the console's.
  explicit CliSession(ConsoleUiOptions options, bool json_ui = false);
  ~CliSession();

  Ui& ui() { return *ui_; }
  SettingsStore& settings() { return settings_; }
  Application& app() { return app_; }
  Connect& connect() { return connect_; }

  // Connects the add-in (builds the menu); reports problems of the connection on the console.
  void ConnectAddin();
  // Opens an existing workbook and makes it active; false (after a message) when it cannot.
  // With save_when_done False the workbook is only read (never saved by the session).
  // `first`, when given, changes the workbook before its checks (an entry picked in a drop-down
  // replaces what the file held in that cell); it gives "" when done, else the message that
  // stops the command.
  bool OpenWorkbook(const std::string& path, bool save_when_done = true,
                    const std::function<std::string(Workbook&)>& first = {});
  // Clicks a menu control as the user would and turns the command's outcome into an exit code.
  // After a completed command the open workbook is saved (atomically, over the original file).
  int ClickAndFinish(CommandBarControl* control, const std::string& what);
  // The exit code of an outcome, saving the workbook when the command completed (also with
  // failed steps: what the other steps made is kept; the summary names the failed ones).
  int Finish(CommandOutcome outcome);
  // Shows an error message box titled "Velantis" and gives kExitStopped.
  int Fail(const std::string& text);
  // Ends the command before windows that outlive it open: the workbook is let go, and a front end
  // on the JSON-line streams gets the selection and the exit code, and then the streams back
  // (they are closed here), so it need not wait for the windows.
  void EndBeforeWindows(int exit_code);

 private:
  int SaveAndSummarise(CommandOutcome outcome);
  void SaySaveNotes(const Workbook& wb);

  std::unique_ptr<Ui> ui_;
  JsonLineUi* json_ui_ = nullptr;  // ui_ when it is the JSON-line form
  SettingsStore settings_;
  Application app_;
  CommandBars bars_;
  Connect connect_;
  Workbook* workbook_ = nullptr;
  bool save_when_done_ = true;
  WorkbookLock lock_;  // held from the opening of the workbook to the end of the session
  bool ended_ = false;  // EndBeforeWindows reported the end already
  // Writes past the limit on file size when the session began (see WritesPastFileSizeLimit).
  unsigned long writes_past_limit_ = 0;
};

}  // namespace velantis
