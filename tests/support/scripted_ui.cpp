/*
 * Plays the user in tests by answering dialogs from a queue of expectations. The Expect methods
 * append to the queue, and each dialog call goes through Take, which compares the dialog with the
 * front entry and removes it. The dialog is then recorded in shown_ with its answer, whether it
 * was expected or not. Expectations must therefore be added before the tested code runs and in the
 * order the dialogs appear. Mismatches and leftovers become test failures without stopping the
 * test.
 */
#include "support/scripted_ui.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velantis::testing {
namespace {

const char* KindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::Message: return "message box";
    case DialogKind::Input: return "input box";
    case DialogKind::Folder: return "folder chooser";
    case DialogKind::File: return "file chooser";
    case DialogKind::Colour: return "colour chooser";
  }
  return "dialog";
}

bool TextMatches(const std::string& shown, const std::string& expected, TextMatch match) {
  switch (match) {
    case TextMatch::Exact: return shown == expected;
    case TextMatch::Contains: return shown.find(expected) != std::string::npos;
    // Searching backwards from position 0 can match only at the start of the text.
    case TextMatch::StartsWith: return shown.rfind(expected, 0) == 0;
  }
  return false;
}

std::string Describe(DialogKind kind, const std::string& title, const std::string& text) {
  std::ostringstream out;
  out << KindName(kind) << " [" << title << "] \"" << text << "\"";
  return out.str();
}

}  // namespace

// A test that never calls VerifyAllShown still fails here if dialogs are missing.
ScriptedUi::~ScriptedUi() { VerifyAllShown(); }

// Icon, buttons and default button stay unset, and Take leaves unset ones out of its comparison.
ScriptedUi::Expected ScriptedUi::MakeExpected(DialogKind kind, const std::string& title,
                                              const std::string& text, TextMatch match) {
  Expected e;
  e.kind = kind;
  e.title = title;
  e.text = text;
  e.match = match;
  return e;
}

ScriptedUi& ScriptedUi::ExpectMessage(const std::string& title, const std::string& text,
                                      MsgAnswer answer, TextMatch match) {
  Expected e = MakeExpected(DialogKind::Message, title, text, match);
  e.message_answer = answer;
  expected_.push_back(std::move(e));
  return *this;
}

// Stricter than ExpectMessage: the text must match exactly, and icon, buttons and default button
// are compared as well.
ScriptedUi& ScriptedUi::ExpectMessageBox(const MessageBox& box, MsgAnswer answer) {
  Expected e = MakeExpected(DialogKind::Message, box.title, box.text, TextMatch::Exact);
  e.icon = box.icon;
  e.buttons = box.buttons;
  e.default_button = box.default_button;
  e.message_answer = answer;
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::ExpectInput(const std::string& title, const std::string& prompt,
                                    std::optional<std::string> answer, TextMatch match) {
  Expected e = MakeExpected(DialogKind::Input, title, prompt, match);
  // No value stands for a cancelled box, while an empty string is a real answer.
  e.text_answer = std::move(answer);
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::ExpectFolder(const std::string& title, std::optional<std::string> answer) {
  // The empty text has no effect on matching, since Take compares text only for message and input
  // boxes.
  Expected e = MakeExpected(DialogKind::Folder, title, "", TextMatch::Exact);
  e.text_answer = std::move(answer);
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::ExpectFile(const std::string& title, std::optional<std::string> answer) {
  Expected e = MakeExpected(DialogKind::File, title, "", TextMatch::Exact);
  e.text_answer = std::move(answer);
  expected_.push_back(std::move(e));
  return *this;
}

ScriptedUi& ScriptedUi::ExpectColour(std::optional<long> answer) {
  Expected e = MakeExpected(DialogKind::Colour, "", "", TextMatch::Exact);
  e.colour_answer = answer;
  expected_.push_back(std::move(e));
  return *this;
}

void ScriptedUi::VerifyAllShown() {
  for (const Expected& e : expected_) {
    ADD_FAILURE() << "Expected " << Describe(e.kind, e.title, e.text) << " was never shown";
  }
  // Clearing the queue keeps the destructor from reporting the same dialogs again.
  expected_.clear();
}

std::vector<MessageBox> ScriptedUi::messages() const {
  std::vector<MessageBox> result;
  for (const ShownDialog& d : shown_) {
    if (d.kind == DialogKind::Message) result.push_back(d.message);
  }
  return result;
}

bool ScriptedUi::StatusShown(const std::string& fragment) const {
  for (const std::string& s : statuses_) {
    if (s.find(fragment) != std::string::npos) return true;
  }
  return false;
}

// Returns the matched expectation, or nothing after recording a failure. Callers must supply a
// fallback answer for the second case, so the tested code can continue to its end.
std::optional<ScriptedUi::Expected> ScriptedUi::Take(DialogKind kind, const std::string& title,
                                                     const std::string& text,
                                                     const MessageBox* box) {
  if (expected_.empty()) {
    ADD_FAILURE() << "Unexpected " << Describe(kind, title, text) << " (no dialog was expected)";
    return std::nullopt;
  }
  const Expected& e = expected_.front();
  bool ok = e.kind == kind && e.title == title;
  // For the choosers, text holds the initial folder or path, which is used in failure messages but
  // not compared.
  if (ok && (kind == DialogKind::Message || kind == DialogKind::Input)) {
    ok = TextMatches(text, e.text, e.match);
  }
  // Only ShowMessage passes a box. An expectation made by ExpectMessage sets none of these three
  // fields, so the tests below pass for it.
  if (ok && box != nullptr) {
    if (e.icon && *e.icon != box->icon) ok = false;
    if (e.buttons && *e.buttons != box->buttons) ok = false;
    if (e.default_button && *e.default_button != box->default_button) ok = false;
  }
  if (!ok) {
    // The description is built before the entry is removed, because e refers to the front of the
    // queue.
    ADD_FAILURE() << "Unexpected " << Describe(kind, title, text) << "\n  while expecting "
                  << Describe(e.kind, e.title, e.text)
                  << (box != nullptr && e.kind == kind && e.title == title && e.text == text
                          ? " (icon, buttons or default button differ)"
                          : "");
    // The expectation is used up by the mismatch, so one wrong dialog fails the test once.
    expected_.pop_front();
    return std::nullopt;
  }
  // The entry is copied first, since pop_front destroys what e refers to.
  Expected taken = e;
  expected_.pop_front();
  return taken;
}

MsgAnswer ScriptedUi::ShowMessage(const MessageBox& box) {
  std::optional<Expected> e = Take(DialogKind::Message, box.title, box.text, &box);
  // An unexpected message gets the box's default answer.
  const MsgAnswer answer = e ? e->message_answer : DefaultAnswer(box);
  ShownDialog d;
  d.kind = DialogKind::Message;
  d.title = box.title;
  d.text = box.text;
  d.message = box;
  // One cell is stored for each message, so its index here agrees with the index in messages().
  message_cells_.push_back(TakeProblemCell());
  d.answer = AnswerName(answer);
  d.cancelled = answer == MsgAnswer::Cancel;
  shown_.push_back(std::move(d));
  return answer;
}

std::optional<std::string> ScriptedUi::AskInput(const InputBox& box) {
  std::optional<Expected> e = Take(DialogKind::Input, box.title, box.prompt, nullptr);
  // An unexpected input box is answered with its own default text, as if the user had accepted it
  // unchanged.
  const std::optional<std::string> answer = e ? e->text_answer : std::optional(box.default_text);
  ShownDialog d;
  d.kind = DialogKind::Input;
  d.title = box.title;
  d.text = box.prompt;
  d.input = box;
  d.answer = answer.value_or("");
  // A cancelled box and an empty answer both record "", so this flag is what distinguishes them.
  d.cancelled = !answer;
  shown_.push_back(std::move(d));
  return answer;
}

std::optional<std::string> ScriptedUi::ChooseFolder(const std::string& title,
                                                    const std::string& initial_folder) {
  std::optional<Expected> e = Take(DialogKind::Folder, title, initial_folder, nullptr);
  // An unexpected chooser counts as cancelled. An expected one does too when its expectation
  // carries no answer.
  const std::optional<std::string> answer = e ? e->text_answer : std::nullopt;
  shown_.push_back({DialogKind::Folder, title, initial_folder, {}, {}, answer.value_or(""), !answer, {}});
  return answer;
}

std::optional<std::string> ScriptedUi::ChooseFile(const std::string& title,
                                                  const std::string& initial_path,
                                                  const std::vector<std::string>& filters,
                                                  bool for_saving) {
  std::optional<Expected> e = Take(DialogKind::File, title, initial_path, nullptr);
  const std::optional<std::string> answer = e ? e->text_answer : std::nullopt;
  // The values follow the member order of ShownDialog; the two empty ones stand for the message
  // and input boxes.
  shown_.push_back({DialogKind::File, title, initial_path, {}, {}, answer.value_or(""), !answer, filters});
  return answer;
}

std::optional<long> ScriptedUi::ChooseColour(long initial_colour) {
  // The initial colour is not part of the comparison, so any starting colour satisfies
  // ExpectColour. It is kept only as the text of the recorded dialog.
  std::optional<Expected> e = Take(DialogKind::Colour, "", "", nullptr);
  const std::optional<long> answer = e ? e->colour_answer : std::nullopt;
  shown_.push_back({DialogKind::Colour, "", std::to_string(initial_colour), {}, {},
                    answer ? std::to_string(*answer) : "", !answer, {}});
  return answer;
}

// The path is only recorded, so no viewer starts during a test.
void ScriptedUi::OpenTextFile(const std::string& path) { opened_files_.push_back(path); }

// Texts are kept in order, and StatusShown searches them for a fragment.
void ScriptedUi::ShowStatus(const std::string& text) { statuses_.push_back(text); }

}  // namespace velantis::testing
