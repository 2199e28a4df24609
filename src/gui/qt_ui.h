#pragma once

// The desktop's dialogs: message boxes with their icon and buttons, input boxes, file, folder
// and colour choosers as Qt dialogs, and the status text in the main window's status bar.

#include <QPointer>
#include <vector>

#include "host/ui/ui.h"

class QStatusBar;
class QWidget;

namespace velantis::gui {

class QtUi : public Ui {
 public:
  // Dialogs are centred on `parent` (none: on the screen).
  explicit QtUi(QWidget* parent = nullptr) : parent_(parent) {}

  void set_parent(QWidget* parent) { parent_ = parent; }
  void set_status_bar(QStatusBar* status_bar);

  MsgAnswer ShowMessage(const MessageBox& box) override;
  std::optional<std::string> AskInput(const InputBox& box) override;
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& initial_folder) override;
  std::optional<std::string> ChooseFile(const std::string& title, const std::string& initial_path,
                                        const std::vector<std::string>& filters,
                                        bool for_saving) override;
  // The name of a file to be made new: the dialog never offers to replace a file; a name that
  // something has already is refused there, with a message naming it, and the dialog stays open.
  // `open_workbook` is the workbook open in the window (none: empty), which is said to be open.
  std::optional<std::string> ChooseNewFile(const std::string& title, const std::string& initial_path,
                                           const std::vector<std::string>& filters,
                                           const std::string& open_workbook = {});
  std::optional<long> ChooseColour(long initial_colour) override;
  void OpenTextFile(const std::string& path) override;
  void ShowStatus(const std::string& text) override;

  // The boxes that only inform (an OK alone) of an attempt of work whose report the save keeps
  // wait: those of an attempt that did not run to its end are shown as it ends, the report of one
  // that did once the command has ended (shown when the workbook was saved, dropped when not).
  void BeginSavedWorkReport() override;
  void EndSavedWorkReport(bool ran_to_its_end) override;
  void SettleSavedWorkReport(bool saved) override;

  // The status text last shown (also when there is no status bar).
  const std::string& status_text() const { return status_text_; }
  // The text-file windows opened (null once closed); they do not block the command.
  const std::vector<QPointer<QWidget>>& opened_text_files() const { return opened_text_files_; }

 private:
  // The widget a message or input box stands over.
  QWidget* BoxParent() const;
  QPointer<QWidget> parent_;
  QPointer<QStatusBar> status_bar_;
  std::string status_text_;
  std::vector<QPointer<QWidget>> opened_text_files_;
  // Within an attempt of work whose report the save keeps: its boxes that only inform, held.
  bool holding_ = false;
  std::vector<MessageBox> attempt_held_;
  // The reports of attempts that ran to their end, waiting for the command's end.
  std::vector<MessageBox> report_held_;
};

// The Qt file-dialog filter of the host's filter pairs: {"Excel files (*.xls)", "*.xls", ...}
// or entries already in Qt form ("Workbooks (*.xlsx)").
QString FileDialogFilter(const std::vector<std::string>& filters);

}  // namespace velantis::gui
