#include "gui/desktop_session.h"

#include "host/model/worksheet.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>

#include "host/model/chart_missing_sheets.h"
#include "host/model/drop_down_choice.h"
#include "host/model/workbook.h"
#include "host/ui/problem_cell.h"
#include "host/files/file_kind.h"
#include "host/locale/regional_settings.h"
#include "host/ui/ui.h"
#include "host/files/workbook_lock.h"
#include "host/xlsx/save_file.h"
#include "host/xlsx/xlsx_carry_through.h"
#include "host/xlsx/xlsx_reader.h"
#include "workbook/template_product.h"
#include "workbook/template_restore.h"
#include "gui/workbook_file_messages.h"

namespace velantis::gui {

DesktopSession::DesktopSession(Ui& ui, SettingsStore& settings)
    : ui_(ui), settings_(settings), app_(ui) {
  // The workbook is saved after each command: "Ready !" waits for the save.
  app_.hold_closing_status = true;
}

void DesktopSession::ConnectAddin() {
  // The host follows the user's regional settings, as a spreadsheet host follows the system's.
  std::vector<std::string> settings_problems;
  app_.international = RegionalSettings(ProcessEnvironment, &settings_, &settings_problems);
  std::string settings_text;
  for (const std::string& problem : settings_problems) settings_text += problem + "\n";
  if (!settings_text.empty()) ui_.Message(settings_text, "Velantis", MsgIcon::Exclamation);
  connect_.OnConnection(app_, bars_, settings_);
  // The desktop offers the Advanced Options editor in its menu.
  if (connect_.MenuItem4b != nullptr) connect_.MenuItem4b->visible = true;
  std::string problems;
  for (const std::string& problem : connect_.connection_problems()) problems += problem + "\n";
  if (!problems.empty()) {
    ui_.Message("Parts of the Velantis menu could not be set up:\n" + problems, "Velantis",
                MsgIcon::Exclamation);
  }
}

bool DesktopSession::OpenWorkbook(const std::string& path) {
  std::error_code ec;
  auto fail = [this](const std::string& text) {
    ui_.Message(text, "Velantis", MsgIcon::Critical);
    return false;
  };
  if (!std::filesystem::exists(path, ec)) return fail("The workbook file \"" + path + "\" does not exist.");
  if (std::filesystem::is_directory(path, ec)) {
    return fail("\"" + path + "\" is a folder, not a workbook file.");
  }
  // A pipe would hold the window until another program wrote into it; a device or a socket is no
  // workbook either.
  if (const std::string kind = SpecialFileKind(path); !kind.empty()) {
    return fail("\"" + path + "\" is " + kind + ", not a workbook file.");
  }
  Workbook* previous = workbook_;
  try {
    // A product workbook saved by another spreadsheet program gets back from the template what
    // that program dropped; the user's cells stay.
    workbook_ = &OpenProductWorkbook(app_, path);
  } catch (const std::exception& e) {
    return fail("The workbook file \"" + path + "\" cannot be opened: " + WhyNotOpened(e.what(), path));
  }
  if (previous != nullptr && previous != workbook_) app_.CloseWorkbook(*previous);
  app_.ActivateWorkbook(*workbook_);
  connect_.command_workbook_path = path;
  if (workbook_replaced) workbook_replaced();
  return true;
}

bool DesktopSession::Gone() const {
  return workbook_ != nullptr && !workbook_->path().empty() && !FileStamp::Of(workbook_->path()).exists;
}

void DesktopSession::CloseGoneWorkbook() {
  // Its file is gone: the window shows no workbook rather than one that is in no file.
  app_.CloseWorkbook(*workbook_);
  workbook_ = nullptr;
  connect_.command_workbook_path.clear();
  if (workbook_replaced) workbook_replaced();
}

bool DesktopSession::ChangedOnDisk() const {
  if (workbook_ == nullptr || workbook_->path().empty() || !workbook_->file_as_read) return false;
  // The file as it was read or last saved (which file, its size and time).
  return FileStamp::Of(workbook_->path()) != *workbook_->file_as_read;
}

bool DesktopSession::WorksOnWorkbook(const CommandBarControl& control) const {
  // The results language is a setting of the program, not of the workbook.
  return &control != connect_.MenuItem6b && &control != connect_.MenuItem6;
}

bool DesktopSession::ChangesWorkbook(const CommandBarControl& control) const {
  // The converter writes a text file of another workbook; the open one is never saved by it.
  return WorksOnWorkbook(control) && &control != connect_.MenuItem5;
}

CommandOutcome DesktopSession::Choose(CommandBarControl& control, int list_index) {
  read_again_notice_.clear();
  command_ran_ = false;
  const CommandOutcome outcome = ChooseAndSave(control, list_index);
  // A report that waited for a save no command made is dropped: nothing of its work was kept.
  ui_.SettleSavedWorkReport(false);
  // The status bar ends with the data-quality log that outlives the command, stopped or not. A
  // stopped command's last progress text is no summary: it would read as work still going on.
  // A command stopped before its work kept no log (the one named before is an earlier command's).
  const bool completed = outcome == CommandOutcome::Done || outcome == CommandOutcome::DoneWithFailedSteps;
  if (const std::string log = command_ran_ ? connect_.last_kept_log() : std::string(); !log.empty()) {
    const std::optional<std::string>& last = app_.StatusBar();
    ui_.ShowStatus(completed && last && !last->empty() ? *last + "    " + KeptLogSummary(log) : KeptLogSummary(log));
  } else if (!completed || !app_.StatusBar()) {
    // Nor is the progress text of a command that handed the status bar back as it ended (an
    // Import's). That the window now shows the file as another program left it stays said.
    ui_.ShowStatus(read_again_notice_);
  }
  return outcome;
}

CommandOutcome DesktopSession::ChooseAndSave(CommandBarControl& control, int list_index) {
  // Edits made to the file elsewhere since it was opened are what the command works on.
  if (WorksOnWorkbook(control) && ChangedOnDisk()) {
    const std::string path = workbook_->path();
    if (Gone()) {
      ui_.Message(WorkbookGoneMessage(path, false), "Velantis", MsgIcon::Critical);
      CloseGoneWorkbook();
      return CommandOutcome::Stopped;
    }
    if (!OpenWorkbook(path)) return CommandOutcome::Stopped;
    read_again_notice_ = "The workbook changed on disk and was read again: " + path;
    ui_.ShowStatus(read_again_notice_);
  }
  connect_.command_arguments.clear();
  // A drop-down's cell holding none of its entries: no command guesses which one is meant.
  if (ChangesWorkbook(control) && workbook_ != nullptr) {
    if (const std::vector<OffListChoice> off = OffListChoices(*workbook_); !off.empty()) {
      SelectProblemCell(*off.front().sheet, off.front().cell.row, off.front().cell.col);
      // This window shows the sheets without their lists: the pick is made in a spreadsheet program.
      ui_.Message(OffListChoiceMessage(off.front(), "This window shows the sheet without its lists: open the workbook "
                                                    "in a spreadsheet program (LibreOffice Calc, for instance), pick "
                                                    "one of them from the cell's list there and save it, then choose "
                                                    "the command again here (the window reads the saved file)."),
                  "Velantis", MsgIcon::Critical);
      return CommandOutcome::Stopped;
    }
  }
  // A workbook the command's results could not be saved into is refused before any work is done;
  // its Advanced Options are shown all the same, to be looked at, never stored.
  bool look_only = false;
  if (ChangesWorkbook(control) && workbook_ != nullptr && !workbook_->path().empty()) {
    const std::string& path = workbook_->path();
    std::string refused = WhyFileCannotBeReplaced(path);
    if (refused.empty()) {
      if (std::string kept = WhatASaveCannotKeep(*workbook_, IsProductSheet); !kept.empty()) refused = kept + ".";
    }
    if (!refused.empty() && &control == connect_.MenuItem4b) {
      look_only = true;
      connect_.command_arguments = {kLookOnly, LookOnlyNotice(path, refused)};
    } else if (!refused.empty()) {
      ui_.Message(NotStartedMessage(path, refused), "Velantis", MsgIcon::Critical);
      return CommandOutcome::Stopped;
    }
  }
  // The workbook is this command's until it is saved; another command on it waits or stops here.
  // Options only looked at are never saved: no lock is taken for them (their folder may take none).
  WorkbookLock lock;
  if (workbook_ != nullptr && !workbook_->path().empty() && !look_only) {
    if (std::string busy = lock.Acquire(workbook_->path(), std::chrono::seconds(5)); !busy.empty()) {
      ui_.Message(busy, "Velantis", MsgIcon::Critical);
      return CommandOutcome::Stopped;
    }
    if (ChangesWorkbook(control) && !MayWorkBesideOffice(ui_, workbook_->path())) return CommandOutcome::Stopped;
  }
  CommandOutcome outcome = CommandOutcome::Stopped;
  command_ran_ = true;
  try {
    if (control.type() == ControlType::DropDown) {
      control.Choose(list_index);
    } else {
      control.Execute();
    }
    outcome = connect_.last_outcome();
  } catch (const std::exception& e) {
    ui_.Message(std::string("The command stopped on an unexpected error: ") + e.what(), "Velantis",
                MsgIcon::Critical);
  }
  // A command may leave another workbook active (the converter's logger workbook, for instance).
  const std::vector<Workbook*> open = app_.Workbooks();
  if (std::find(open.begin(), open.end(), workbook_) == open.end()) {
    workbook_ = nullptr;
    if (workbook_replaced) workbook_replaced();
  } else {
    app_.ActivateWorkbook(*workbook_);
  }
  if (outcome == CommandOutcome::Done || outcome == CommandOutcome::DoneWithFailedSteps) {
    if (!ChangesWorkbook(control)) {
      ui_.SettleSavedWorkReport(true);
      app_.ShowHeldClosingStatus();
      return outcome;
    }
    if (look_only) {
      outcome = CommandOutcome::Stopped;
    } else if (SaveWorkbook()) {
      // The report of the work the file now holds (an Import's), over the workbook as saved; then
      // what the save kept as it was.
      if (workbook_replaced) workbook_replaced();
      ui_.SettleSavedWorkReport(true);
      SayWhatTheSaveKeptAsItWas();
      app_.ShowHeldClosingStatus();
      // The same summary as on the command line: the run is not shown as complete.
      if (outcome == CommandOutcome::DoneWithFailedSteps) {
        ui_.Message(FailedStepsSummary(connect_.last_failed_steps()), "Velantis", MsgIcon::Exclamation);
      }
      return outcome;
    }
    outcome = CommandOutcome::Stopped;
  }
  app_.DropHeldClosingStatus();
  // A file deleted or renamed while the command ran: one message, and no file to read again.
  if (ChangesWorkbook(control) && Gone()) {
    ui_.Message(WorkbookGoneMessage(workbook_->path(), true), "Velantis", MsgIcon::Critical);
    CloseGoneWorkbook();
    return outcome;
  }
  // As on the command line, the file holds only what completed commands made: what a stopped
  // command changed in memory is dropped by reading the file again.
  // The cell a stop message named stays selected in the file's content. A command that changes
  // nothing in the workbook (the converter) has nothing to drop.
  if (ChangesWorkbook(control) && workbook_ != nullptr && !workbook_->path().empty()) {
    const std::string path = workbook_->path();
    const Worksheet* stopped_on = workbook_->ActiveWorksheet();
    const std::string sheet = stopped_on != nullptr ? stopped_on->name() : std::string();
    const CellRef cell = stopped_on != nullptr ? stopped_on->active_cell : CellRef{1, 1};
    if (OpenWorkbook(path) && !sheet.empty()) {
      if (Worksheet* again = workbook_->FindWorksheet(sheet)) {
        workbook_->Activate(*again);
        again->active_cell = cell;
        again->selection = RangeRef{cell, cell};
      }
    }
  }
  return outcome;
}

bool DesktopSession::SaveWorkbook() {
  if (workbook_ == nullptr || workbook_->path().empty()) return true;
  // A file gone meanwhile is said by the caller, which closes the workbook.
  const auto changed_meanwhile = [this] {
    if (!Gone()) ui_.Message(ChangedByAnotherProgramMessage(workbook_->path()), "Velantis", MsgIcon::Exclamation);
    return false;
  };
  if (ChangedOnDisk()) return changed_meanwhile();
  try {
    // The save itself checks the file once more, just before it replaces it.
    workbook_->Save();
  } catch (const FileChangedMeanwhile&) {
    return changed_meanwhile();
  } catch (const std::exception& e) {
    if (Gone()) return false;
    ui_.Message(NotSavedMessage(workbook_->path(), e.what()), "Velantis", MsgIcon::Critical);
    return false;
  }
  return true;
}

void DesktopSession::SayWhatTheSaveKeptAsItWas() {
  if (workbook_ == nullptr || workbook_->path().empty()) return;
  // Entries of the file whose names are no part names were not written back, charts naming a
  // sheet the workbook lacks were kept as they were, and footers too long for the program's part
  // were kept without it: said once, here.
  std::vector<std::string> lines = workbook_->EntriesLeftOutLines();
  for (std::string& line : ChartsNamingMissingSheetsLines(*workbook_)) lines.push_back(std::move(line));
  for (std::string& line : workbook_->FootersKeptAsTheyWereLines()) lines.push_back(std::move(line));
  // Said where the command that stamps the footers saved; a later command of the session that
  // touches no footer (Calculate Correlations, Clear Data) has nothing to say of them.
  workbook_->footers_kept_as_they_were.clear();
  if (!lines.empty()) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    ui_.Message(text, "Velantis", MsgIcon::Information);
  }
}

}  // namespace velantis::gui
