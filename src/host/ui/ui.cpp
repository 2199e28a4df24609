/*
 * Holds the button rules that the front ends share: which answers a box offers, which is the
 * default and what each is called. The order in ButtonAnswers matters, because DefaultAnswer uses
 * it to turn a button position into an answer.
 */
#include "host/ui/ui.h"

namespace velantis {

std::vector<MsgAnswer> ButtonAnswers(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return {MsgAnswer::Ok};
    case MsgButtons::OkCancel: return {MsgAnswer::Ok, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
    case MsgButtons::YesNoCancel: return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::YesNo: return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::RetryCancel: return {MsgAnswer::Retry, MsgAnswer::Cancel};
  }
  return {MsgAnswer::Ok};
}

MsgAnswer DefaultAnswer(const MessageBox& box) {
  const std::vector<MsgAnswer> answers = ButtonAnswers(box.buttons);
  // A default button beyond the buttons shown falls back to the first one, as the host does.
  if (box.default_button < 1 || box.default_button > static_cast<int>(answers.size())) {
    // The list is never empty, so there is always a first answer.
    return answers.front();
  }
  // Positions count from 1: with Yes, No and Cancel, 2 gives No, and 4 has already fallen back to
  // Yes.
  return answers[static_cast<size_t>(box.default_button - 1)];
}

const char* AnswerName(MsgAnswer answer) {
  switch (answer) {
    case MsgAnswer::Ok: return "OK";
    case MsgAnswer::Cancel: return "Cancel";
    case MsgAnswer::Abort: return "Abort";
    case MsgAnswer::Retry: return "Retry";
    case MsgAnswer::Ignore: return "Ignore";
    case MsgAnswer::Yes: return "Yes";
    case MsgAnswer::No: return "No";
  }
  return "?";
}

}  // namespace velantis

namespace velantis {

std::string ProblemCellLine(const std::string& address) { return "Cell: " + address; }

}  // namespace velantis
