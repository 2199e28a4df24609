#pragma once

// The desktop window: a File menu (new workbook, open, exit) and the Velantis menu of the add-in,
// the open workbook's sheets in the middle with the chosen one as a grid, and the status bar that
// long commands write to.

#include <QMainWindow>
#include <string>

#include "gui/desktop_session.h"
#include "gui/qt_ui.h"
#include "gui/sheet_grid_view.h"
#include "gui/viewer_windows.h"

class QLabel;
class QListWidget;
class QMenu;

namespace velantis::gui {

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(SettingsStore& settings);

  DesktopSession& session() { return session_; }
  QtUi& qt_ui() { return ui_; }
  // The viewer windows that the Run and Calculate Correlations open.
  WindowViewerPresenter& viewers() { return viewers_; }
  QMenu* addin_menu() const { return addin_menu_; }
  // The grid of the shown sheet (the active sheet after opening or after a command).
  SheetGridView* sheet_grid() const { return grid_; }

  // Rebuilds the Velantis menu from the add-in's menu model (captions change with the language).
  void RefreshMenu();
  // Opens a workbook for the commands; false (after a message) when it cannot.
  bool OpenWorkbook(const std::string& path);
  // A menu choice: runs the command of the control, then shows what changed.
  void Choose(CommandBarControl& control, int list_index);

 private:
  void OpenChosenWorkbook();
  void NewWorkbook();
  void ShowWorkbook();

  QtUi ui_;
  DesktopSession session_;
  WindowViewerPresenter viewers_;
  QMenu* addin_menu_ = nullptr;
  QLabel* workbook_label_ = nullptr;
  QListWidget* sheet_list_ = nullptr;
  SheetGridView* grid_ = nullptr;
};

}  // namespace velantis::gui
