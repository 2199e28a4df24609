/*
 * Puts dialogs to a person at a terminal, or settles them without asking. A dialog prints its
 * texts to the error stream, passed through VisibleControls, then checks MayAsk: when asking is
 * not allowed it takes a fixed outcome and leaves the input untouched, otherwise it prompts and
 * reads a line through ReadLine. VisibleControls changes the display alone; defaults and paths are
 * returned in their original form. Folder and file choosers share AskPath, and the message box is
 * the one dialog that asks again after an answer it cannot use.
 */
#include "host/ui/console_ui.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>

#include "host/files/file_bytes.h"
#include "host/text/terminal_text.h"
#include "host/text/text_tools.h"

namespace velantis {
namespace {

// Joins the button names in order and brackets the default: Yes, No and Cancel with No as default
// give "Yes / [No] / Cancel".
std::string ButtonPrompt(const std::vector<MsgAnswer>& answers, MsgAnswer default_answer) {
  std::string prompt;
  for (MsgAnswer a : answers) {
    if (!prompt.empty()) prompt += " / ";
    std::string name = AnswerName(a);
    prompt += a == default_answer ? "[" + name + "]" : name;
  }
  return prompt;
}

}  // namespace

ConsoleUi::ConsoleUi(ConsoleUiOptions options)
    : ConsoleUi(options, std::cin, std::cerr, isatty(STDIN_FILENO) != 0) {}

ConsoleUi::ConsoleUi(ConsoleUiOptions options, std::istream& in, std::ostream& err,
                     bool interactive)
    : options_(options), in_(in), err_(err), interactive_(interactive) {}

// Gives nothing only when the input has ended or failed; an empty line comes back as an empty
// string, and callers treat the two differently. The trailing carriage return of a CRLF line is
// dropped, so that Enter still counts as empty.
std::optional<std::string> ConsoleUi::ReadLine() {
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

MsgAnswer ConsoleUi::ShowMessage(const MessageBox& box) {
  err_ << '[' << VisibleControls(box.title, LineLayout::Shown) << "] " << VisibleControls(box.text) << '\n';
  // The cell a check selected for this message, on a line of its own.
  const std::string cell = TakeProblemCell();
  // Taking the cell clears it in the Ui, so this must come before the early returns below.
  // Otherwise a box settled without asking would leave its cell to be named under the next one.
  if (!cell.empty()) err_ << VisibleControls(ProblemCellLine(cell), LineLayout::Shown) << '\n';
  const std::vector<MsgAnswer> answers = ButtonAnswers(box.buttons);
  MsgAnswer chosen = DefaultAnswer(box);
  // A box with one button has nothing to choose, so it neither waits nor uses up a line of input.
  if (answers.size() == 1) return chosen;
  // Tested before MayAsk, so it also applies in batch mode. Boxes with neither Yes nor OK, such as
  // Retry and Cancel, go on to the steps below.
  if (options_.assume_yes) {
    for (MsgAnswer yes : {MsgAnswer::Yes, MsgAnswer::Ok}) {
      if (std::find(answers.begin(), answers.end(), yes) != answers.end()) {
        err_ << "  -> " << AnswerName(yes) << '\n';
        return yes;
      }
    }
  }
  if (!MayAsk()) {
    err_ << "  -> " << AnswerName(chosen) << '\n';
    return chosen;
  }
  for (;;) {
    err_ << "  " << ButtonPrompt(answers, chosen) << "? " << std::flush;
    std::optional<std::string> line = ReadLine();
    if (!line) return chosen;  // end of input: the default, as in batch mode
    if (line->empty()) return chosen;
    const std::string typed = AsciiLower(*line);
    for (MsgAnswer a : answers) {
      const std::string name = AsciiLower(AnswerName(a));
      // One letter is enough because no button set has two names with the same initial. The typed
      // text is not empty here: "y" and "YES" both match Yes, while "ye" asks again.
      if (typed == name || (typed.size() == 1 && typed[0] == name[0])) return a;
    }
    err_ << "  Please type one of: " << ButtonPrompt(answers, chosen) << '\n';
  }
}

std::optional<std::string> ConsoleUi::AskInput(const InputBox& box) {
  err_ << '[' << VisibleControls(box.title, LineLayout::Shown) << "] " << VisibleControls(box.prompt) << '\n';
  const std::string shown_default = VisibleControls(box.default_text, LineLayout::Shown);
  if (!MayAsk()) {
    err_ << "  -> " << shown_default << '\n';
    return box.default_text;
  }
  err_ << "  (Enter keeps \"" << shown_default << "\", a single . cancels): " << std::flush;
  std::optional<std::string> line = ReadLine();
  // End of input keeps the default text; only a single "." cancels.
  if (!line) return box.default_text;
  if (*line == ".") return std::nullopt;
  if (line->empty()) return box.default_text;
  return line;
}

std::optional<std::string> ConsoleUi::AskPath(const std::string& title,
                                              const std::string& initial) {
  err_ << '[' << VisibleControls(title, LineLayout::Shown) << "]\n";
  if (!MayAsk()) {
    // Nobody to ask: a chooser without an answer is a cancel.
    err_ << "  -> cancelled (no terminal to ask)\n";
    return std::nullopt;
  }
  err_ << "  Path";
  if (!initial.empty()) err_ << " (Enter keeps \"" << VisibleControls(initial, LineLayout::Shown) << "\")";
  err_ << ", empty input cancels: " << std::flush;
  std::optional<std::string> line = ReadLine();
  // End of input cancels even when there is an initial path, whereas an empty line cancels only
  // without one.
  if (!line || (line->empty() && initial.empty())) return std::nullopt;
  if (line->empty()) return initial;
  return line;
}

std::optional<std::string> ConsoleUi::ChooseFolder(const std::string& title,
                                                   const std::string& initial_folder) {
  return AskPath(title, initial_folder);
}

std::optional<std::string> ConsoleUi::ChooseFile(const std::string& title,
                                                 const std::string& initial_path,
                                                 const std::vector<std::string>& filters,
                                                 bool for_saving) {
  return AskPath(title, initial_path);
}

std::optional<long> ConsoleUi::ChooseColour(long initial_colour) {
  err_ << "[Colour] current colour " << initial_colour << '\n';
  if (!MayAsk()) return std::nullopt;
  err_ << "  Colour as a number (0xBBGGRR), empty input cancels: " << std::flush;
  std::optional<std::string> line = ReadLine();
  if (!line || line->empty()) return std::nullopt;
  try {
    size_t used = 0;
    // Base 0 lets the prefix decide: "255" and "0xFF" both give 255, and "010" is octal 8. A text
    // without digits or too large for a long throws, and ends at the same message as the other
    // rejects.
    long value = std::stol(*line, &used, 0);
    // Comparing the characters used with the length rejects trailing text: "12ab" converts to 12
    // but uses 2 of 4 characters.
    if (used == line->size() && value >= 0 && value <= 0xFFFFFF) return value;
  } catch (const std::exception&) {
  }
  err_ << "  Not a colour: " << VisibleControls(*line, LineLayout::Shown) << '\n';
  return std::nullopt;
}

void ConsoleUi::OpenTextFile(const std::string& path) {
  // Nobody reads a long file scrolling past in a batch run: name it instead.
  const std::string shown_path = VisibleControls(path, LineLayout::Shown);
  if (!MayAsk()) {
    err_ << "[Velantis] See the file " << shown_path << '\n';
    return;
  }
  const std::optional<std::string> text = ReadFileBytes(path);
  if (!text) {
    err_ << "Cannot open " << shown_path << '\n';
    return;
  }
  // The file's lines may quote lines of a data file: shown as text, never obeyed.
  err_ << "----- " << shown_path << " -----\n" << VisibleControls(*text) << "\n----- end of " << shown_path
       << " -----\n";
}

void ConsoleUi::ShowStatus(const std::string& text) {
  if (options_.quiet) return;
  // A status is one line, also when a name in it (a sheet's, a file's) holds a line break.
  err_ << VisibleControls(text, LineLayout::Shown) << '\n';
}

}  // namespace velantis
