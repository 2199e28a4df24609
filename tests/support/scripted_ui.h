#pragma once

// A Ui for tests: every dialog the code under test opens must have been announced with one of the
// Expect... calls, in order; each expected dialog gives the answer the test chose. A dialog that
// does not match the next expectation fails the test (ADD_FAILURE with its title and text) and
// takes the dialog's default answer so the code under test can go on. Everything shown (message
// boxes, input boxes, choosers, status texts, opened files) is recorded for later assertions.
// The destructor fails the test when expected dialogs were never shown; VerifyAllShown() checks
// the same earlier.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/ui.h"

namespace velantis::testing {

enum class DialogKind { Message, Input, Folder, File, Colour };

// How an expected text is compared with the text shown.
enum class TextMatch { Exact, Contains, StartsWith };

struct ShownDialog {
  DialogKind kind = DialogKind::Message;
  std::string title;
  std::string text;  // message text, input prompt, or chooser title for choosers
  MessageBox message;  // the full box for kind Message
  InputBox input;      // the full box for kind Input
  std::string answer;  // the answer given, as text (button caption, entered text, chosen path)
  bool cancelled = false;
  std::vector<std::string> filters;  // a file chooser's filters ("Title|*.a;*.b"), in order
};

class ScriptedUi : public Ui {
 public:
  ScriptedUi() = default;
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;
  ~ScriptedUi() override;

  // A message box with this title and text, answered with `answer`. The optional icon and
  // buttons, when given, must match too.
  ScriptedUi& ExpectMessage(const std::string& title, const std::string& text,
                            MsgAnswer answer = MsgAnswer::Ok, TextMatch match = TextMatch::Exact);
  ScriptedUi& ExpectMessageBox(const MessageBox& box, MsgAnswer answer);
  // An input box with this title and prompt; nothing as answer stands for Cancel.
  ScriptedUi& ExpectInput(const std::string& title, const std::string& prompt,
                          std::optional<std::string> answer, TextMatch match = TextMatch::Exact);
  // Choosers: matched by title (the colour chooser has none); nothing stands for Cancel.
  ScriptedUi& ExpectFolder(const std::string& title, std::optional<std::string> answer);
  ScriptedUi& ExpectFile(const std::string& title, std::optional<std::string> answer);
  ScriptedUi& ExpectColour(std::optional<long> answer);

  // Fails the test for every expected dialog that was not shown, then forgets them.
  void VerifyAllShown();
  size_t PendingCount() const { return expected_.size(); }

  const std::vector<ShownDialog>& shown() const { return shown_; }
  // The message boxes shown, in order.
  std::vector<MessageBox> messages() const;
  // For each message box shown, in order: the cell a check selected for it ("Input!U9"), or empty.
  const std::vector<std::string>& message_cells() const { return message_cells_; }
  const std::vector<std::string>& statuses() const { return statuses_; }
  const std::vector<std::string>& opened_files() const { return opened_files_; }
  // True when some status text contains `fragment`.
  bool StatusShown(const std::string& fragment) const;

  // Ui
  MsgAnswer ShowMessage(const MessageBox& box) override;
  std::optional<std::string> AskInput(const InputBox& box) override;
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& initial_folder) override;
  std::optional<std::string> ChooseFile(const std::string& title, const std::string& initial_path,
                                        const std::vector<std::string>& filters,
                                        bool for_saving) override;
  std::optional<long> ChooseColour(long initial_colour) override;
  void OpenTextFile(const std::string& path) override;
  void ShowStatus(const std::string& text) override;

 private:
  struct Expected {
    DialogKind kind = DialogKind::Message;
    std::string title;
    std::string text;
    TextMatch match = TextMatch::Exact;
    std::optional<MsgIcon> icon;
    std::optional<MsgButtons> buttons;
    std::optional<int> default_button;
    MsgAnswer message_answer = MsgAnswer::Ok;
    std::optional<std::string> text_answer;
    std::optional<long> colour_answer;
  };

  static Expected MakeExpected(DialogKind kind, const std::string& title, const std::string& text,
                               TextMatch match);
  // Takes the next expectation when it matches; otherwise reports the unexpected dialog.
  std::optional<Expected> Take(DialogKind kind, const std::string& title, const std::string& text,
                               const MessageBox* box);

  std::deque<Expected> expected_;
  std::vector<ShownDialog> shown_;
  std::vector<std::string> statuses_;
  std::vector<std::string> message_cells_;
  std::vector<std::string> opened_files_;
};

}  // namespace velantis::testing
