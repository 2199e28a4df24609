#pragma once

// The dialogs of the command line. A message box is printed as "[title] text" on the error
// stream. On a terminal the user answers by typing the first letter of a button (Enter takes the
// default button); without a terminal, or in batch mode, every dialog takes its default answer
// without asking. With assume_yes, questions offering Yes or OK take that answer instead.
// Every text is printed with the control characters it holds shown visibly (VisibleControls): a
// name or a line from a file never acts on the terminal. The line breaks and tabs of a message
// stay; in a title, a quoted default or a path they are shown too.

#include <cstdio>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/ui.h"

namespace velantis {

struct ConsoleUiOptions {
  bool batch = false;       // never ask; take every dialog's default answer
  bool assume_yes = false;  // answer Yes (or OK) wherever a box offers it
  bool quiet = false;       // no status texts
};

class ConsoleUi : public Ui {
 public:
  // Uses standard input and error; asks only when standard input is a terminal.
  explicit ConsoleUi(ConsoleUiOptions options = {});
  // For tests: explicit streams and whether to treat the input as a terminal.
  ConsoleUi(ConsoleUiOptions options, std::istream& in, std::ostream& err, bool interactive);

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
  bool CanAsk() const override { return MayAsk(); }

  const ConsoleUiOptions& options() const { return options_; }

 private:
  bool MayAsk() const { return interactive_ && !options_.batch; }
  std::optional<std::string> ReadLine();
  std::optional<std::string> AskPath(const std::string& title, const std::string& initial);

  ConsoleUiOptions options_;
  std::istream& in_;
  std::ostream& err_;
  bool interactive_;
};

}  // namespace velantis
