/*
 * Carries out the program's requests for messages, input, files, colours and status text with Qt
 * dialogs, converting between UTF-8 and Qt strings on the way. A cancelled choice comes back as
 * nullopt. Messages about saved work can be delayed: between BeginSavedWorkReport and
 * EndSavedWorkReport, ShowMessage queues plain information boxes in attempt_held_. An attempt that
 * ran to its end moves them to report_held_, where SettleSavedWorkReport shows them if the save
 * succeeded and drops them if not. A failed attempt shows them at once.
 */
#include "gui/qt_ui.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "gui/gui_text.h"
#include "host/files/output_file.h"
#include "gui/screen_fit.h"

namespace velantis::gui {
namespace {

QMessageBox::Icon IconOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ButtonOf(MsgAnswer answer) {
  switch (answer) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Abort: return QMessageBox::Abort;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    case MsgAnswer::Ignore: return QMessageBox::Ignore;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

// "Name|*.a;*.b" -> "Name (*.a *.b)"; a name that already shows its patterns keeps them.
QString FilterEntry(const std::string& entry) {
  const QString text = Q(entry);
  const qsizetype bar = text.indexOf('|');
  if (bar < 0) return text;
  const QString name = text.left(bar).trimmed();
  QString patterns = text.mid(bar + 1).trimmed();
  // Qt separates the patterns of one filter by spaces, not semicolons.
  patterns.replace(';', ' ');
  // "Velantis workbooks (*.xlsx)|*.xlsx" thus becomes "Velantis workbooks (*.xlsx)", without its
  // pattern shown twice.
  if (name.contains('(')) return name;
  return name + " (" + patterns + ")";
}

// A save dialog that asks nothing about a name that is taken: it refuses it (a folder's name
// still opens the folder). The workbook open in the window is said to be open.
class NewFileDialog : public QFileDialog {
 public:
  NewFileDialog(QWidget* parent, const QString& title, const QString& initial, const QString& filter,
                std::string open_workbook)
      : QFileDialog(parent, title, initial, filter), open_workbook_(std::move(open_workbook)) {}

  // QFileDialog calls this when the user confirms a name. Returning without the base call keeps
  // the dialog open for another choice; an empty selection or a folder goes on to Qt's own
  // handling.
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty() && !QFileInfo(chosen.front()).isDir() && NameIsTaken(S(chosen.front()).c_str())) {
      std::error_code ec;
      // Compares the files themselves, not the spelling of their paths, so another path to the
      // open workbook is recognised too. A comparison that fails gives false, and the general
      // wording is used.
      const bool is_open = !open_workbook_.empty() && std::filesystem::equivalent(S(chosen.front()), open_workbook_, ec);
      QMessageBox::warning(this, windowTitle(),
                           "The file \"" + BreakableText(chosen.front()) +
                               (is_open ? "\" is the workbook open in this window: it already exists, and a new "
                                          "workbook never replaces a file. Choose a name that no file has."
                                        : "\" already exists, and a new workbook never replaces a file. Choose a "
                                          "name that no file has, or open that workbook with File > Open... "
                                          "instead."));
      return;
    }
    QFileDialog::accept();
  }

 private:
  // Empty when no workbook is open; the comparison is then skipped.
  std::string open_workbook_;
};

}  // namespace

// Qt expects ";;" between filters: two entries become "Velantis workbooks (*.xlsx);;All Files
// (*.*)".
QString FileDialogFilter(const std::vector<std::string>& filters) {
  QStringList entries;
  for (const std::string& f : filters) entries << FilterEntry(f);
  return entries.join(";;");
}

void QtUi::set_status_bar(QStatusBar* status_bar) { status_bar_ = status_bar; }

QWidget* QtUi::BoxParent() const {
  // Over the dialog that is open (a command's form), else over the window.
  QWidget* over = QApplication::activeModalWidget();
  // A modal dialog that is hidden cannot carry a box, so the window is used instead.
  return over != nullptr && over->isVisible() ? over : parent_.data();
}

void QtUi::BeginSavedWorkReport() { holding_ = true; }

void QtUi::EndSavedWorkReport(bool ran_to_its_end) {
  // Cleared before any box is shown, or ShowMessage below would queue the same boxes again.
  holding_ = false;
  // The queue is emptied before the boxes are shown, since each box runs an event loop in which
  // other code may come back here.
  std::vector<MessageBox> held = std::exchange(attempt_held_, {});
  if (ran_to_its_end) {
    // Appended, so the boxes of several completed attempts add up, in order, until they are
    // settled.
    for (MessageBox& box : held) report_held_.push_back(std::move(box));
    return;
  }
  // Refused or stopped on the way: said now, over the form that is still open.
  for (const MessageBox& box : held) ShowMessage(box);
}

void QtUi::SettleSavedWorkReport(bool saved) {
  std::vector<MessageBox> held = std::exchange(report_held_, {});
  // The boxes have been taken out already, so after a failed save they are gone and cannot turn up
  // in a later report.
  if (!saved) return;
  for (const MessageBox& box : held) ShowMessage(box);
}

MsgAnswer QtUi::ShowMessage(const MessageBox& box) {
  // The cell a check selected for this message, on a line of its own under the text.
  const std::string cell = TakeProblemCell();
  const std::string text = cell.empty() ? box.text : box.text + "\n\n" + ProblemCellLine(cell);
  // Only a box whose sole answer is OK can wait, because that answer can be given for the user at
  // once. Questions, warnings and errors are shown even while holding.
  if (holding_ && box.icon == MsgIcon::Information && ButtonAnswers(box.buttons) == std::vector<MsgAnswer>{MsgAnswer::Ok}) {
    attempt_held_.push_back(box);
    // Stored with its cell line, because the cell was taken for this message and belongs to no
    // later one.
    attempt_held_.back().text = text;
    return MsgAnswer::Ok;
  }
  // Opened without buttons; they are added one by one below so that buttons[i] stands for
  // answers[i].
  QMessageBox dialog(IconOf(box.icon), Q(box.title), BreakableText(Q(text)), QMessageBox::NoButton, BoxParent());
  OpenOnScreenOfParent(&dialog);
  const std::vector<MsgAnswer> answers = ButtonAnswers(box.buttons);
  std::vector<QAbstractButton*> buttons;
  for (MsgAnswer a : answers) buttons.push_back(dialog.addButton(ButtonOf(a)));
  const MsgAnswer fallback = DefaultAnswer(box);
  // default_button counts from 1: with Yes and No, 2 picks buttons[1], which is No. A number out
  // of range leaves the choice to Qt.
  if (box.default_button >= 1 && box.default_button <= static_cast<int>(buttons.size())) {
    dialog.setDefaultButton(static_cast<QPushButton*>(buttons[static_cast<size_t>(box.default_button - 1)]));
  }
  // Closing the box answers as its Cancel (or No, or a lone OK) would.
  for (MsgAnswer escape : {MsgAnswer::Cancel, MsgAnswer::No, MsgAnswer::Ok}) {
    for (size_t i = 0; i < answers.size(); ++i) {
      // The first match stays. Yes, No and Cancel get Cancel; Yes and No get No; Abort, Retry and
      // Ignore get none here.
      if (answers[i] == escape && dialog.escapeButton() == nullptr) dialog.setEscapeButton(buttons[i]);
    }
  }
  dialog.exec();
  QAbstractButton* clicked = dialog.clickedButton();
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] == clicked) return answers[i];
  }
  // Reached when the box ended without one of its buttons being clicked.
  return fallback;
}

// Keeps two outcomes apart: nullopt when the user cancels, an empty string when OK is pressed on
// an empty text box.
std::optional<std::string> QtUi::AskInput(const InputBox& box) {
  QInputDialog dialog(BoxParent());
  OpenOnScreenOfParent(&dialog);
  dialog.setWindowTitle(Q(box.title));
  dialog.setLabelText(BreakableText(Q(box.prompt)));
  dialog.setTextValue(Q(box.default_text));
  // Wide enough for its whole title (window managers draw it in bold) beside the window manager's
  // buttons, within the screen; the dialog's layout keeps it as wide as its text box.
  QFont bold = dialog.font();
  bold.setBold(true);
  // Reads the title back from the dialog, so it has to be set before this. A 400-pixel title gives
  // 550; on a screen 1920 wide the limit is 1880, so the text box gets at least 550 - 24 = 526.
  const int title_width = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 150;
  const int screen_width = dialog.screen() != nullptr ? dialog.screen()->availableGeometry().width() - 40 : 800;
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMinimumWidth(std::min(title_width, screen_width) - 24);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return S(dialog.textValue());
}

std::optional<std::string> QtUi::ChooseFolder(const std::string& title,
                                              const std::string& initial_folder) {
  const QString folder = QFileDialog::getExistingDirectory(parent_, Q(title), Q(initial_folder));
  if (folder.isEmpty()) return std::nullopt;
  return S(folder);
}

std::optional<std::string> QtUi::ChooseFile(const std::string& title, const std::string& initial_path,
                                            const std::vector<std::string>& filters, bool for_saving) {
  const QString filter = FileDialogFilter(filters);
  // The save dialog asks before an existing file is chosen for overwriting, unlike ChooseNewFile,
  // which refuses such a name.
  const QString path = for_saving
                           ? QFileDialog::getSaveFileName(parent_, Q(title), Q(initial_path), filter)
                           : QFileDialog::getOpenFileName(parent_, Q(title), Q(initial_path), filter);
  if (path.isEmpty()) return std::nullopt;
  return S(path);
}

std::optional<std::string> QtUi::ChooseNewFile(const std::string& title, const std::string& initial_path,
                                               const std::vector<std::string>& filters,
                                               const std::string& open_workbook) {
  // An object rather than one of Qt's static functions, because the refusal of taken names lives
  // in the overridden accept().
  NewFileDialog dialog(parent_, Q(title), Q(initial_path), FileDialogFilter(filters), open_workbook);
  OpenOnScreenOfParent(&dialog);
  dialog.setObjectName("new_file");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog, whose acceptance this program decides.
  dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return S(dialog.selectedFiles().front());
}

std::optional<long> QtUi::ChooseColour(long initial_colour) {
  // The number holds red in its lowest byte, then green, then blue: 0xFF8000 is red 0, green 128,
  // blue 255. Higher bits are ignored.
  const QColor initial(static_cast<int>(initial_colour & 0xFF), static_cast<int>((initial_colour >> 8) & 0xFF),
                       static_cast<int>((initial_colour >> 16) & 0xFF));
  const QColor chosen = QColorDialog::getColor(initial, parent_);
  if (!chosen.isValid()) return std::nullopt;
  // Packs the bytes in the order they were unpacked above, so a colour chosen unchanged gives the
  // same number.
  return static_cast<long>(chosen.red()) | (static_cast<long>(chosen.green()) << 8) |
         (static_cast<long>(chosen.blue()) << 16);
}

void QtUi::OpenTextFile(const std::string& path) {
  QFile file(Q(path));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    Message("The file \"" + path + "\" cannot be read.", "Velantis", MsgIcon::Exclamation);
    return;
  }
  // A window of its own that the command does not wait for: the run goes on while it is open.
  auto* dialog = new QDialog(parent_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setModal(false);
  dialog->setObjectName("text_file");
  dialog->setWindowTitle(QFileInfo(Q(path)).fileName());
  auto* layout = new QVBoxLayout(dialog);
  auto* text = new QPlainTextEdit(dialog);
  text->setReadOnly(true);
  // The whole text is read now, so the file is not kept open and later changes to it do not appear
  // in the window.
  text->setPlainText(QString::fromUtf8(file.readAll()));
  text->setObjectName("text");
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // A Close button has the reject role, so its click arrives as rejected.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog->resize(800, 600);
  OpenWithinScreen(dialog);
  dialog->show();
  opened_text_files_.push_back(dialog);
}

// The text is kept even without a status bar. User input is left out of the event processing, so a
// click during long work waits and cannot start a second command in the middle of the first.
void QtUi::ShowStatus(const std::string& text) {
  status_text_ = text;
  if (status_bar_ != nullptr) {
    if (text.empty()) {
      status_bar_->clearMessage();
    } else {
      status_bar_->showMessage(Q(text));
    }
  }
  // Long work runs on the window's thread: let the window repaint the new text.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace velantis::gui
