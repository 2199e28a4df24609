#include "app/cli_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <new>

#include "host/files/file_kind.h"
#include "host/files/file_stamp.h"
#include "host/model/chart_missing_sheets.h"
#include "host/model/drop_down_choice.h"
#include "host/model/host_error.h"
#include "host/ui/problem_cell.h"
#include "host/locale/regional_settings.h"
#include "host/process/stop_signals.h"
#include "host/text/terminal_text.h"
#include "host/xlsx/save_file.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_carry_through.h"
#include "workbook/template_product.h"
#include "workbook/template_restore.h"

namespace velantis {

namespace {

std::unique_ptr<Ui> MakeUi(ConsoleUiOptions options, bool json_ui) {
  if (json_ui) return std::make_unique<JsonLineUi>(std::cin, std::cout);
  return std::make_unique<ConsoleUi>(options);
}

}  // namespace

CliSession::CliSession(ConsoleUiOptions options, bool json_ui)
    : ui_(MakeUi(options, json_ui)),
      json_ui_(json_ui ? static_cast<JsonLineUi*>(ui_.get()) : nullptr),
      settings_(SettingsStore::DefaultFile()),
      app_(*ui_),
      writes_past_limit_(WritesPastFileSizeLimit()) {
  // The workbook is saved after the command: "Ready !" waits for the save.
  app_.hold_closing_status = true;
}

CliSession::~CliSession() {
  // The front end shows the user the cell a stop message points at.
  if (json_ui_ != nullptr && !ended_) json_ui_->ReportSelection(app_);
}

void CliSession::EndBeforeWindows(int exit_code) {
  lock_.Release();
  if (json_ui_ == nullptr || ended_) return;
  ended_ = true;
  json_ui_->ReportSelection(app_);
  WriteJsonUiEnd(std::cout, exit_code);
  // Nothing more goes to the front end: its streams are closed (the descriptors now lead
  // nowhere), so that it sees the end of the conversation while the windows stay open.
  std::cout.flush();
  std::cerr.flush();
  const int null_device = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_device >= 0) {
    for (int fd : {0, 1, 2}) ::dup2(null_device, fd);
    ::close(null_device);
  }
}

void CliSession::ConnectAddin() {
  // A damaged settings file stops the command here, once, before anything is changed.
  settings_.RegKeyExists(kSettingsRoot, kSettingsKey);
  // The host follows the user's regional settings, as a spreadsheet host follows the system's.
  std::vector<std::string> settings_problems;
  app_.international = RegionalSettings(ProcessEnvironment, &settings_, &settings_problems);
  for (const std::string& problem : settings_problems) std::cerr << "velantis: " << VisibleControls(problem) << '\n';
  connect_.OnConnection(app_, bars_, settings_);
  for (const std::string& problem : connect_.connection_problems()) {
    std::cerr << "velantis: " << VisibleControls(problem) << '\n';
  }
}

bool CliSession::OpenWorkbook(const std::string& path, bool save_when_done,
                              const std::function<std::string(Workbook&)>& first) {
  save_when_done_ = save_when_done;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    Fail("The workbook file \"" + path + "\" does not exist.");
    return false;
  }
  if (std::filesystem::is_directory(path, ec)) {
    Fail("\"" + path + "\" is a folder, not a workbook file.");
    return false;
  }
  // A workbook the command could not save (read-only, hard-linked, in a folder that takes no new
  // file) is refused before any work is done.
  if (save_when_done) {
    if (std::string refused = WhyFileCannotBeReplaced(path); !refused.empty()) {
      Fail(NotStartedBecauseUnsavable(path, refused));
      return false;
    }
  }
  // The workbook is this command's until it ends: a second command on the same file waits for
  // it, or stops with a message naming the file.
  if (save_when_done) {
    if (std::string busy = lock_.Acquire(path); !busy.empty()) {
      Fail(busy);
      return false;
    }
    // The Calc extension stores the workbook before it starts a command and reads it again after
    // it: there the workbook is open in LibreOffice by design.
    if (json_ui_ == nullptr && !MayWorkBesideOffice(*ui_, path)) {
      lock_.Release();
      return false;
    }
  }
  try {
    // A product workbook saved by another spreadsheet program gets back from the template
    // what that program dropped (charts, drop-downs, hidden parts); the user's cells stay.
    workbook_ = &OpenProductWorkbook(app_, path, save_when_done ? WorkbookUse::MaySave : WorkbookUse::OnlyRead);
  } catch (const std::bad_alloc&) {
    const std::string size = FileSizeText(path);
    Fail("The workbook file \"" + path + "\" cannot be opened: there is not enough memory" +
         (size.empty() ? std::string() : " for a workbook of " + size) + ".");
    return false;
  } catch (const std::exception& e) {
    Fail("The workbook file \"" + path + "\" cannot be opened: " + WhyNotOpened(e.what(), path));
    return false;
  }
  // A form whose rows or columns were moved would be read, and written, one row or column off:
  // no command starts on it (also not a pick, which names a cell of the form).
  if (!workbook_->forms_refused.empty()) {
    // The label out of place is the cell shown to the user.
    if (Worksheet* moved = workbook_->FindWorksheet(workbook_->forms_refused_sheet))
      SelectProblemCell(*moved, workbook_->forms_refused_cell.row, workbook_->forms_refused_cell.col);
    Fail(workbook_->forms_refused);
    return false;
  }
  if (first) {
    if (const std::string refused = first(*workbook_); !refused.empty()) {
      Fail(refused);
      return false;
    }
  }
  // A drop-down's cell holding none of its entries: no command guesses which one is meant.
  if (save_when_done) {
    if (const std::vector<OffListChoice> off = OffListChoices(*workbook_); !off.empty()) {
      SelectProblemCell(*off.front().sheet, off.front().cell.row, off.front().cell.col);
      Fail(OffListChoiceMessage(off.front()));
      return false;
    }
    // Something of the user's that a save could not carry through stops the command before it starts.
    if (std::string kept = WhatASaveCannotKeep(*workbook_, IsProductSheet); !kept.empty()) {
      Fail(NotStartedBecauseUnsavable(path, kept + "."));
      return false;
    }
  }
  connect_.command_workbook_path = path;
  return true;
}

int CliSession::ClickAndFinish(CommandBarControl* control, const std::string& what) {
  if (control == nullptr) return Fail(what + " is not in the Velantis menu of this host.");
  control->Execute();
  return Finish(connect_.last_outcome());
}

int CliSession::Finish(CommandOutcome outcome) {
  const int code = SaveAndSummarise(outcome);
  // The summary ends with the data-quality log that outlives the command, stopped or not.
  if (const std::string& log = connect_.last_kept_log(); !log.empty()) {
    if (json_ui_ != nullptr) {
      json_ui_->ReportKeptLog(log);
    } else {
      std::cerr << "velantis: " << VisibleControls(KeptLogSummary(log)) << std::endl;
    }
  }
  return code;
}

// What the save did not write as the workbook has it, a line for each, in the command's
// messages: an entry of the file read whose name is no part name ("../x") is not written back; a
// chart naming a sheet the workbook lacks is kept as it was; a footer too long for the program's
// part is kept without it.
void CliSession::SaySaveNotes(const Workbook& wb) {
  std::vector<std::string> lines = wb.EntriesLeftOutLines(json_ui_ == nullptr);
  for (std::string& line : ChartsNamingMissingSheetsLines(wb)) lines.push_back(std::move(line));
  for (std::string& line : wb.FootersKeptAsTheyWereLines()) lines.push_back(std::move(line));
  for (const std::string& line : lines) {
    if (json_ui_ != nullptr) {
      ui_->Message(line, "Velantis", MsgIcon::Information);
    } else {
      std::cerr << "velantis: " << VisibleControls(line) << std::endl;
    }
  }
}

int CliSession::SaveAndSummarise(CommandOutcome outcome) {
  if (outcome != CommandOutcome::Done && outcome != CommandOutcome::DoneWithFailedSteps) {
    app_.DropHeldClosingStatus();
    // A file cut short at the limit on file size may be the cause of the stop, and the file that
    // would name it (the data-quality log) may be the one cut short.
    if (WritesPastFileSizeLimit() != writes_past_limit_) {
      return Fail("A file the command wrote was cut short: " + FileSizeLimitText() +
                  ".\nThe workbook file was left as it was.");
    }
    return kExitStopped;
  }
  if (save_when_done_ && workbook_ != nullptr && !workbook_->path().empty()) {
    // A file of the command cut short at the limit on file size (an engine file, a picture) may
    // have cut its results short too: they are not saved.
    if (WritesPastFileSizeLimit() != writes_past_limit_) {
      app_.DropHeldClosingStatus();
      return Fail("The workbook \"" + workbook_->path() + "\" was not saved: a file the command wrote was cut short, " +
                  "so its results may be incomplete (" + FileSizeLimitText() +
                  ").\nThe file on disk was left as it was.");
    }
    try {
      workbook_->Save();
    } catch (const FileChangedMeanwhile&) {
      // Another program's save while the command ran stays as it is: its work is the user's. A
      // file deleted or renamed meanwhile is said as such.
      app_.DropHeldClosingStatus();
      if (!FileStamp::Of(workbook_->path()).exists) return Fail(DeletedWhileCommandRanMessage(workbook_->path()));
      return Fail(ChangedByAnotherProgramMessage(workbook_->path()));
    } catch (const std::exception& e) {
      app_.DropHeldClosingStatus();
      return Fail("The workbook \"" + workbook_->path() + "\" could not be saved: " + e.what() +
                  "\nThe file on disk was left as it was.");
    }
    app_.ShowHeldClosingStatus();
    SaySaveNotes(*workbook_);
    // The command ends with the path of the workbook it saved.
    if (json_ui_ != nullptr) {
      json_ui_->ReportSaved(workbook_->path());
    } else {
      std::cout << VisibleControls(workbook_->path(), LineLayout::Shown) << std::endl;
    }
  }
  app_.ShowHeldClosingStatus();  // also when there was nothing to save
  if (outcome == CommandOutcome::DoneWithFailedSteps) {
    // The same summary in every front end: a message of the dialogs' stream for a front end that
    // drives the program, the standard error stream on a terminal.
    const std::string summary = FailedStepsSummary(connect_.last_failed_steps());
    if (json_ui_ != nullptr) {
      ui_->Message(summary, "Velantis", MsgIcon::Exclamation);
    } else {
      std::cerr << "velantis: " << VisibleControls(summary) << std::endl;
    }
    return kExitFailedSteps;
  }
  return kExitDone;
}

int CliSession::Fail(const std::string& text) {
  ui_->Message(text, "Velantis", MsgIcon::Critical);
  return kExitStopped;
}

}  // namespace velantis
