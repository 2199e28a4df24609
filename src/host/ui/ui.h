#pragma once

// Dialogs of the program: message boxes, input boxes, choosers, and showing a text file.
// ConsoleUi (host/ui/console_ui.h) serves the command line, ScriptedUi (tests/support) the tests,
// and a Qt implementation the desktop front end.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velantis {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };

enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

enum class MsgAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageBox {
  std::string text;
  std::string title = "Velantis";
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  int default_button = 1;  // 1-based position of the default button among `buttons`
};

struct InputBox {
  std::string prompt;
  std::string title = "Velantis";
  std::string default_text;
};

// The answer a message box gives when its default button is taken.
MsgAnswer DefaultAnswer(const MessageBox& box);

// The answers of the buttons of a box, in the order they are shown.
std::vector<MsgAnswer> ButtonAnswers(MsgButtons buttons);

// Caption of the button that gives an answer ("OK", "Cancel", "Yes"...).
const char* AnswerName(MsgAnswer answer);

class Ui {
 public:
  virtual ~Ui() = default;

  virtual MsgAnswer ShowMessage(const MessageBox& box) = 0;
  // Returns the entered text, or nothing when the user cancelled.
  virtual std::optional<std::string> AskInput(const InputBox& box) = 0;
  // Folder and file choosers: nothing when cancelled.
  virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                  const std::string& initial_folder) = 0;
  virtual std::optional<std::string> ChooseFile(const std::string& title,
                                                const std::string& initial_path,
                                                const std::vector<std::string>& filters,
                                                bool for_saving) = 0;
  // Colour as the host stores it (0x00BBGGRR); nothing when cancelled.
  virtual std::optional<long> ChooseColour(long initial_colour) = 0;
  // Shows a text file to the user (the log of a run, for instance).
  virtual void OpenTextFile(const std::string& path) = 0;
  // Status-bar and progress text of long work.
  virtual void ShowStatus(const std::string& text) = 0;
  // False when nobody is there to answer a dialog (a command line in batch mode or without a
  // terminal): every dialog then takes its default answer, and a chooser gives nothing.
  virtual bool CanAsk() const { return true; }

  // Short form for the common case.
  MsgAnswer Message(const std::string& text, const std::string& title = "Velantis",
                    MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok,
                    int default_button = 1) {
    return ShowMessage(MessageBox{text, title, icon, buttons, default_button});
  }

  // The report of work that only the save after the command keeps (an Import's "Import
  // Successful!" and what it says on the way). A front end that saves the workbook once the
  // command has ended may hold the boxes that only inform (an OK alone) of one attempt of such
  // work, from its start (BeginSavedWorkReport) to its end (EndSavedWorkReport): an attempt that
  // did not run to its end shows what it held at once; the report of one that did waits for
  // SettleSavedWorkReport, which the front end calls once the command has ended, to show it when
  // the workbook was saved and to drop it when nothing was (the message of the failed save says
  // so). Every other box shows at once. These defaults hold nothing (the command line shows each
  // box as it comes); SavedWorkReport (below) scopes an attempt.
  virtual void BeginSavedWorkReport() {}
  virtual void EndSavedWorkReport(bool /*ran_to_its_end*/) {}
  virtual void SettleSavedWorkReport(bool /*saved*/) {}

  // The cell a check selected for the user because of the message box that follows it, as
  // "Sheet!A1" (host/ui/problem_cell.h). The front ends name it on a line of its own under that
  // message; the next message box takes it, and a front end drops one left at a command's end.
  void NoteProblemCell(std::string address) { problem_cell_ = std::move(address); }
  std::string TakeProblemCell() { return std::exchange(problem_cell_, std::string()); }

 private:
  std::string problem_cell_;
};

// One attempt of work whose report only the save after the command keeps: its boxes that only
// inform may wait for the save (Ui::BeginSavedWorkReport). RanToItsEnd() before it goes out of
// scope says the work was done; otherwise what it held is shown as it ends.
class SavedWorkReport {
 public:
  explicit SavedWorkReport(Ui& ui) : ui_(ui) { ui_.BeginSavedWorkReport(); }
  ~SavedWorkReport() { ui_.EndSavedWorkReport(ran_to_its_end_); }
  SavedWorkReport(const SavedWorkReport&) = delete;
  SavedWorkReport& operator=(const SavedWorkReport&) = delete;
  void RanToItsEnd() { ran_to_its_end_ = true; }

 private:
  Ui& ui_;
  bool ran_to_its_end_ = false;
};

// The line a front end adds under a message for the cell a check selected: "Cell: Input!U9".
std::string ProblemCellLine(const std::string& address);

}  // namespace velantis
