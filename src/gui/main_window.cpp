#include "gui/main_window.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "addin/addin_procedures.h"
#include "gui/addin_menu.h"
#include "gui/gui_text.h"
#include "gui/screen_fit.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"

namespace velantis::gui {

MainWindow::MainWindow(SettingsStore& settings)
    : ui_(this), session_(ui_, settings), viewers_(ui_, this) {
  setWindowTitle("Velantis");
  session_.app().viewer_presenter = &viewers_;
  ui_.set_status_bar(statusBar());

  QMenu* file = menuBar()->addMenu("&File");
  QObject::connect(file->addAction("&New Workbook..."), &QAction::triggered, this, [this] { NewWorkbook(); });
  QObject::connect(file->addAction("&Open..."), &QAction::triggered, this, [this] { OpenChosenWorkbook(); });
  file->addSeparator();
  QObject::connect(file->addAction("E&xit"), &QAction::triggered, this, [this] { close(); });

  session_.ConnectAddin();
  addin_menu_ = menuBar()->addMenu("");
  QObject::connect(addin_menu_, &QMenu::aboutToShow, this, [this] { RefreshMenu(); });
  RefreshMenu();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  workbook_label_ = new QLabel(central);
  workbook_label_->setWordWrap(true);
  layout->addWidget(workbook_label_);
  // The sheets on the left; the chosen one (at first the active one) as a grid on the right.
  auto* split = new QSplitter(Qt::Horizontal, central);
  sheet_list_ = new QListWidget(split);
  sheet_list_->setMaximumWidth(220);
  grid_ = new SheetGridView(split);
  // Numbers as the user's regional settings write them, as a spreadsheet shows them.
  grid_->sheet_model().SetSeparators(session_.app().international.decimal_separator,
                                     session_.app().international.thousands_separator);
  split->addWidget(sheet_list_);
  split->addWidget(grid_);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);
  QObject::connect(sheet_list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    Workbook* wb = session_.workbook();
    grid_->ShowSheet(wb != nullptr ? wb->FindWorksheet(S(item->text())) : nullptr);
  });
  setCentralWidget(central);
  resize(1000, 640);
  OpenWithinScreen(this);
  // The grid never keeps a sheet of a workbook that was closed: a workbook read again (a command
  // after another program changed the file) is shown at once, before the command's first dialog.
  session_.workbook_replaced = [this] { ShowWorkbook(); };
  ShowWorkbook();
}

void MainWindow::RefreshMenu() {
  if (session_.connect().AddinMenu == nullptr) {
    addin_menu_->clear();
    addin_menu_->setTitle("Vel&antis");
    addin_menu_->setEnabled(false);
    return;
  }
  FillAddinMenu(*addin_menu_, *session_.connect().AddinMenu,
                [this](CommandBarControl& control, int list_index) { Choose(control, list_index); });
}

bool MainWindow::OpenWorkbook(const std::string& path) {
  // An opened workbook shows itself (workbook_replaced); one that cannot be opened leaves the
  // window as it was.
  return session_.OpenWorkbook(path);
}

void MainWindow::Choose(CommandBarControl& control, int list_index) {
  // The viewers of a Run or a correlation open after the command's last message (that its
  // results were saved), over the workbook as it is then; a command whose results were not saved
  // opens none.
  viewers_.Hold();
  const CommandOutcome outcome = session_.Choose(control, list_index);
  ShowWorkbook();
  // Only results that are in the file are shown: a command that did not save opens no viewer.
  if (outcome == CommandOutcome::Done || outcome == CommandOutcome::DoneWithFailedSteps) {
    viewers_.ShowHeld();
  } else {
    viewers_.DropHeld();
  }
}

void MainWindow::OpenChosenWorkbook() {
  const auto path = ui_.ChooseFile("Open a Velantis workbook", "",
                                   {"Velantis workbooks (*.xlsx)|*.xlsx", "All Files (*.*)|*"}, false);
  if (path) OpenWorkbook(*path);
}

void MainWindow::NewWorkbook() {
  // The dialog refuses a name that a file has: a new workbook never replaces one.
  const auto path = ui_.ChooseNewFile("New Velantis workbook", "Velantis.xlsx", {"Velantis workbooks (*.xlsx)|*.xlsx"},
                                      session_.workbook() != nullptr ? session_.workbook()->path() : std::string());
  if (!path) return;
  AddinContext ctx{session_.app(), session_.settings(), session_.connect(), *path, {}};
  if (StartProcedure("NewWorkbook", "New workbook", ctx) == CommandOutcome::Done) OpenWorkbook(*path);
}

void MainWindow::ShowWorkbook() {
  sheet_list_->clear();
  Workbook* wb = session_.workbook();
  grid_->ShowSheet(nullptr);
  if (wb == nullptr) {
    setWindowTitle("Velantis");
    workbook_label_->setText("No workbook is open. Open one with File > Open..., or make one with "
                             "File > New Workbook...");
    return;
  }
  setWindowTitle(QFileInfo(Q(wb->path())).fileName() + " - Velantis");
  // A long file name wraps: the window never grows wider than the screen for it.
  workbook_label_->setText("Workbook: " + BreakableText(Q(wb->path())) +
                           "\nThe commands of the Velantis menu work on it and save it when they complete.");
  // The active sheet with its active cell: after a stop, the cell the message named.
  Worksheet* active = wb->ActiveWorksheet();
  for (Worksheet* sheet : wb->Worksheets()) {
    sheet_list_->addItem(Q(sheet->name()));
    if (sheet == active) sheet_list_->setCurrentRow(sheet_list_->count() - 1);
  }
  grid_->ShowSheet(active);
}

}  // namespace velantis::gui
