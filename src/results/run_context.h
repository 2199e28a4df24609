#pragma once

// What one Run command works with: the host application (workbooks, status bar, dialogs), the
// run state of this Run, and the per-user settings store.

#include <string>

#include "host/model/application.h"
#include "host/files/settings_store.h"
#include "host/ui/ui.h"
#include "results/run_state.h"

namespace velantis {

struct RunContext {
  Application& app;
  RunState& state;
  SettingsStore* settings = nullptr;  // the per-user settings; the Run always has them

  Ui& ui() const { return app.ui(); }
  // The active workbook; throws HostError when none is open.
  Workbook& workbook() const;
  // A worksheet of the active workbook; throws HostError when missing.
  Worksheet& sheet(const std::string& name) const;
  void Status(const std::string& text) const { app.SetStatusBar(text); }
  char decimal_separator() const;
  // The settings store; throws std::logic_error when the command was started without one.
  SettingsStore& store() const;
};

// Activates `sheet_name` of the active workbook and makes (row, col) its active cell.
void SelectCell(const RunContext& ctx, const std::string& sheet_name, int row, int col);

// An input check's stop: shows the message, selects the cell (when row > 0) and returns false,
// the value the run's steps return to end the run.
bool StopWithMessage(const RunContext& ctx, const std::string& text, MsgIcon icon = MsgIcon::Critical,
                     const std::string& title = "Velantis", const std::string& sheet_name = "",
                     int row = 0, int col = 0);

}  // namespace velantis
