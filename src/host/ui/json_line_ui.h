#pragma once

// The dialogs of a front end that talks to `velantis` through its standard streams: every
// question, status text and file to show is written as one JSON object on one line, and every
// answer is read back as one JSON object on one line. The protocol is described in
// docs/json-ui-protocol.md; the LibreOffice Calc extension speaks it.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/ui/ui.h"

namespace velantis {

class Application;

class JsonLineUi : public Ui {
 public:
  JsonLineUi(std::istream& in, std::ostream& out);

  MsgAnswer ShowMessage(const MessageBox& box) override;
  std::optional<std::string> AskInput(const InputBox& box) override;
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initial_folder) override;
  std::optional<std::string> ChooseFile(const std::string& title, const std::string& initial_path,
                                        const std::vector<std::string>& filters, bool for_saving) override;
  std::optional<long> ChooseColour(long initial_colour) override;
  void OpenTextFile(const std::string& path) override;
  void ShowStatus(const std::string& text) override;

  // Events that end a command: the cell the active workbook has selected (where a stop message
  // points the user), the workbook the command saved, and the exit code.
  void ReportSelection(const Application& app);
  void ReportSaved(const std::string& path);
  // The data-quality log the command kept (a file that outlives it), for the end summary.
  void ReportKeptLog(const std::string& path);

 private:
  void Send(const nlohmann::json& event);
  // Sends a question and reads its answer; nothing when the front end closed the stream or
  // answered with something that is not a JSON object of this question.
  std::optional<nlohmann::json> Ask(nlohmann::json question);

  std::istream& in_;
  std::ostream& out_;
  int next_id_ = 1;
};

// The last line of a command's conversation: its exit code.
void WriteJsonUiEnd(std::ostream& out, int exit_code);

// The kind names of the protocol ("ok", "yes_no_cancel", ...); used by tests and the front end.
const char* ButtonsName(MsgButtons buttons);
const char* IconName(MsgIcon icon);

}  // namespace velantis
