/*
 * Carries out dialogs as a line-based exchange of JSON objects with another program. A dialog
 * builds a question, and Ask numbers it, writes it through Send and blocks until a reply with the
 * same number arrives or the input ends. The dialog then checks the reply's fields itself and
 * falls back to its default button or to a cancel when they do not fit. Status texts, files to
 * show and the Report methods are one-way events: they carry no number and wait for nothing.
 */
#include "host/ui/json_line_ui.h"

#include <algorithm>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "host/model/address.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"

namespace velantis {

using nlohmann::json;

// These names are part of the protocol, so changing one changes what the front end receives. The
// return after the switch covers a value outside the enumerators.
const char* ButtonsName(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return "ok";
    case MsgButtons::OkCancel: return "ok_cancel";
    case MsgButtons::AbortRetryIgnore: return "abort_retry_ignore";
    case MsgButtons::YesNoCancel: return "yes_no_cancel";
    case MsgButtons::YesNo: return "yes_no";
    case MsgButtons::RetryCancel: return "retry_cancel";
  }
  return "ok";
}

const char* IconName(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::None: return "none";
    case MsgIcon::Critical: return "critical";
    case MsgIcon::Question: return "question";
    case MsgIcon::Exclamation: return "exclamation";
    case MsgIcon::Information: return "information";
  }
  return "none";
}

JsonLineUi::JsonLineUi(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

// An indent of -1 keeps the object on one line, and line breaks inside strings are written as
// escapes, so a newline always ends an event. The flush matters because Ask blocks on the input
// next, and the front end could otherwise wait for a question still in the buffer.
void JsonLineUi::Send(const json& event) {
  // Invalid UTF-8 in a text (a file name, say) is replaced rather than stopping the command.
  out_ << event.dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
}

// Only the end of the input gives nothing. An unusable line is reported as an error event and
// reading goes on; the question is not sent again. If question 3 is pending, a reply with id 2 is
// refused and the wait for 3 continues.
std::optional<json> JsonLineUi::Ask(json question) {
  const int id = next_id_++;
  question["id"] = id;
  Send(question);
  std::string line;
  while (std::getline(in_, line)) {
    if (line.empty() || line == "\r") continue;
    // With exceptions turned off, a line that does not parse becomes a discarded value, which the
    // next test catches together with arrays and bare values.
    json answer = json::parse(line, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
      Send({{"type", "error"}, {"text", "The answer is not a JSON object: " + line.substr(0, 200)}});
      continue;
    }
    if (!answer.contains("id") || !answer["id"].is_number_integer() || answer["id"].get<int>() != id) {
      Send({{"type", "error"}, {"text", "The answer does not belong to question " + std::to_string(id) + "."}});
      continue;
    }
    return answer;
  }
  return std::nullopt;
}

MsgAnswer JsonLineUi::ShowMessage(const MessageBox& box) {
  const std::vector<MsgAnswer> answers = ButtonAnswers(box.buttons);
  const MsgAnswer fallback = DefaultAnswer(box);
  json buttons = json::array();
  for (MsgAnswer a : answers) buttons.push_back(AnswerName(a));
  // The cell a check selected for this message, on a line of its own under the text.
  const std::string cell = TakeProblemCell();
  std::optional<json> reply = Ask({{"type", "message"},
                                   {"title", box.title},
                                   {"text", cell.empty() ? box.text : box.text + "\n\n" + ProblemCellLine(cell)},
                                   {"icon", IconName(box.icon)},
                                   {"buttons", ButtonsName(box.buttons)},
                                   {"button_names", buttons},
                                   {"default", AnswerName(fallback)}});
  // A front end that went away, or an answer that is not one of the buttons, takes the default
  // button, as a closed dialog would.
  if (!reply || !reply->contains("answer") || !(*reply)["answer"].is_string()) return fallback;
  // The reply must repeat a name from button_names exactly: "Yes" is accepted, but "yes" takes the
  // default.
  const std::string chosen = (*reply)["answer"].get<std::string>();
  for (MsgAnswer a : answers)
    if (chosen == AnswerName(a)) return a;
  return fallback;
}

std::optional<std::string> JsonLineUi::AskInput(const InputBox& box) {
  std::optional<json> reply =
      Ask({{"type", "input"}, {"title", box.title}, {"prompt", box.prompt}, {"default", box.default_text}});
  // A reply without a text, or the end of the input, counts as a cancel and not as the default
  // text. An empty string is a real answer and is returned.
  if (!reply || reply->value("cancel", false) || !reply->contains("text") || !(*reply)["text"].is_string())
    return std::nullopt;
  return (*reply)["text"].get<std::string>();
}

std::optional<std::string> JsonLineUi::ChooseFolder(const std::string& title, const std::string& initial_folder) {
  std::optional<json> reply = Ask({{"type", "choose_folder"}, {"title", title}, {"initial", initial_folder}});
  if (!reply || reply->value("cancel", false) || !reply->contains("path") || !(*reply)["path"].is_string())
    return std::nullopt;
  return (*reply)["path"].get<std::string>();
}

std::optional<std::string> JsonLineUi::ChooseFile(const std::string& title, const std::string& initial_path,
                                                  const std::vector<std::string>& filters, bool for_saving) {
  // The filters and the saving flag are passed on for the front end to apply; the path that comes
  // back is not compared with them.
  std::optional<json> reply = Ask({{"type", "choose_file"},
                                   {"title", title},
                                   {"initial", initial_path},
                                   {"filters", filters},
                                   {"for_saving", for_saving}});
  if (!reply || reply->value("cancel", false) || !reply->contains("path") || !(*reply)["path"].is_string())
    return std::nullopt;
  return (*reply)["path"].get<std::string>();
}

std::optional<long> JsonLineUi::ChooseColour(long initial_colour) {
  std::optional<json> reply = Ask({{"type", "choose_colour"}, {"initial", initial_colour}});
  // Only a JSON integer counts: 255 is read, while 255.0 and "255" are taken as a cancel.
  if (!reply || reply->value("cancel", false) || !reply->contains("colour") ||
      !(*reply)["colour"].is_number_integer())
    return std::nullopt;
  const long colour = (*reply)["colour"].get<long>();
  // The range is three bytes, 0 to 16777215. A value outside it is a cancel, and the question is
  // not repeated.
  if (colour < 0 || colour > 0xFFFFFF) return std::nullopt;
  return colour;
}

void JsonLineUi::OpenTextFile(const std::string& path) { Send({{"type", "open_text"}, {"path", path}}); }

void JsonLineUi::ShowStatus(const std::string& text) { Send({{"type", "status"}, {"text", text}}); }

void JsonLineUi::ReportSelection(const Application& app) {
  const Workbook* book = app.ActiveWorkbook();
  const Worksheet* sheet = app.ActiveWorksheet();
  // Without an active workbook and sheet there is no cell to report, so no event is sent.
  if (book == nullptr || sheet == nullptr) return;
  const RangeRef& sel = sheet->selection;
  Send({{"type", "selection"}, {"sheet", sheet->name()}, {"cell", RangeAddress(sel)}});
}

void JsonLineUi::ReportSaved(const std::string& path) { Send({{"type", "saved"}, {"path", path}}); }

void JsonLineUi::ReportKeptLog(const std::string& path) { Send({{"type", "log"}, {"path", path}}); }

// Needs only the stream, so a caller can end the conversation without a JsonLineUi. It should come
// after the other events, since it marks the last line.
void WriteJsonUiEnd(std::ostream& out, int exit_code) {
  out << json{{"type", "end"}, {"exit", exit_code}}.dump() << '\n' << std::flush;
}

}  // namespace velantis
