/*
 * Ties the add-in to its host: connection takes in the host's objects and builds the menu from
 * stored settings, and a click then starts a named procedure. OnConnection has to come first,
 * since Start stops at once without an application and a settings store. Within it the language
 * and version flags are settled before the menu, whose items depend on both. Start is the common
 * path of the commands: it refuses a workbook with moved forms, provides the working folder and
 * context, and records the outcome for callers to read afterwards.
 */
#include "addin/connect.h"

#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>

#include "host/ui/command_bars.h"
#include "host/ui/problem_cell.h"
#include "host/files/folders.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/files/settings_store.h"
#include "host/ui/ui.h"
#include "velantis2_number_parse.h"

namespace velantis {
namespace {

const std::string kOnAction = std::string("!<") + kAddinProgId + ">";

}  // namespace

// Skips leading blanks, then takes the longest run of digits with at most one point; the rest of
// the text is ignored. "16.0.4" is cut to "16.0" and gives 16, while "v12" and "-7" give nothing.
std::optional<double> HostVersionNumber(const std::string& version_text) {
  size_t i = 0;
  while (i < version_text.size() && version_text[i] == ' ') ++i;
  size_t end = i;
  bool point = false;
  // The cast matters: std::isdigit is undefined for a negative char, which a non-ASCII byte can
  // be.
  while (end < version_text.size() &&
         (std::isdigit(static_cast<unsigned char>(version_text[end])) ||
          (version_text[end] == '.' && !point))) {
    point = point || version_text[end] == '.';
    ++end;
  }
  const std::string number = version_text.substr(i, end - i);
  if (number.empty() || number == ".") return std::nullopt;
  return numbers::LeadingDouble(number);
}

void Connect::OnConnection(Application& application, CommandBars& command_bars,
                           SettingsStore& settings) {
  connection_problems_.clear();
  settings_ = &settings;
  // Every step runs even when the one before it failed.
  auto step = [this](const char* what, auto&& body) {
    try {
      body();
    } catch (const std::exception& e) {
      connection_problems_.push_back(std::string(what) + ": " + e.what());
    }
  };
  step("results language", [&] {
    if (settings.RegKeyExists(kSettingsRoot, kSettingsKey)) {
      const RegValue language = settings.Read("GreekLanguage");
      GreekResults = ReadsAsTrue(language);
      // A value that is no number says nothing of a language: named, and the results are in English.
      const std::optional<std::string> stored = settings.StoredText("GreekLanguage");
      // Thrown after GreekResults is set, and caught by step, which files it as a connection
      // problem. An absent value, or a stored text of just two quote characters, raises none.
      if (!NumericValue(language) && stored && *stored != "\"\"")
        throw std::runtime_error(settings.InvalidValueText(
            "GreekLanguage", "expected 0 for results in English or -1 for results in Greek; the results are in English"));
    } else {
      settings.RegCreateKey(kSettingsRoot, kSettingsKey);
      settings.Write("GreekLanguage", false);
    }
  });
  ExcelApp = &application;
  // Both flags are cleared first, so a reconnection to a host whose version text has no number
  // does not keep the old ones. "7.0" sets the first, "12.0" and "16.0" the second, "11.0"
  // neither.
  HostIsVersion7 = false;
  HostIsVersion12Plus = false;
  if (std::optional<double> version = HostVersionNumber(application.version)) {
    HostIsVersion7 = *version == 7;
    HostIsVersion12Plus = *version >= 12;
  }
  // Comes last because BuildMenu reads settings_, GreekResults and HostIsVersion12Plus, which are
  // set above.
  step("menu", [&] { BuildMenu(command_bars); });
}

void Connect::BuildMenu(CommandBars& command_bars) {
  CommandBar& bar = command_bars[1];
  // A menu from an earlier connection is replaced rather than doubled.
  while (CommandBarControl* old = bar.FindByCaption(kAddinMenuCaption)) bar.Remove(*old);
  AddinMenu = &bar.Add(ControlType::Popup, true, 10);
  AddinMenu->caption = kAddinMenuCaption;

  auto button = [this](const char* caption, int face_id, bool begin_group, bool visible,
                       void (Connect::*handler)()) {
    CommandBarControl& c = AddinMenu->Add(ControlType::Button);
    c.caption = caption;
    c.on_action = kOnAction;
    c.face_id = face_id;
    c.begin_group = begin_group;
    c.visible = visible;
    // handler is captured by value, as the parameter is gone when the click comes. The captured
    // this means the Connect object has to live as long as the menu can be clicked.
    c.on_click = [this, handler](CommandBarControl&, bool&) { (this->*handler)(); };
    return &c;
  };
  MenuItemA = button("&Run", 432, false, true, &Connect::MenuItemA_Click);
  MenuItemB = button("R&un in English", 610, false, false, &Connect::MenuItemB_Click);
  MenuItem2 = button("&Calculate Correlations", 660, false, true, &Connect::MenuItem2_Click);
  MenuItem2b = button("&Calculate SUPER Correlations", 659, false, false, &Connect::MenuItem2b_Click);
  MenuItem6b = nullptr;
  MenuItem6 = nullptr;
  if (HostIsVersion12Plus) {
    // The caption names the language a click switches to, not the one in force: with GreekResults
    // true it reads "Results in English".
    MenuItem6b = button(GreekResults ? kResultsInEnglish : kResultsInGreek, 610, true, true,
                        &Connect::MenuItem6b_Click);
  } else {
    CommandBarControl& c = AddinMenu->Add(ControlType::DropDown);
    c.caption = "Results in ";
    c.list = {"English", "Greek"};
    c.drop_down_lines = 3;
    // list_index counts from 1 in the order of the list, 1 for English and 2 for Greek;
    // MenuItem6_Change reads it the same way.
    c.list_index = GreekResults ? 2 : 1;
    c.begin_group = true;
    c.visible = true;
    c.on_change = [this](CommandBarControl&) { MenuItem6_Change(); };
    MenuItem6 = &c;
  }
  MenuItem3 = button("C&lear Data", 1786, true, true, &Connect::MenuItem3_Click);
  MenuItem4 = button("&Import...", 23, false, true, &Connect::MenuItem4_Click);

  // Face 351 goes with the defaults, 352 with a set that differs from them. Whole texts are
  // compared, while the menu is built; when a setting cannot be read, 351 stays and the remaining
  // items are still added.
  int options_face = 351;
  try {
    const std::string in_force = RegValueText(settings_->Read("ControlParameters"));
    const std::string defaults = RegValueText(settings_->Read("DefControlParameters"));
    if (in_force != defaults) options_face = 352;
  } catch (const std::exception& e) {
    connection_problems_.push_back(std::string("Advanced Options icon: ") + e.what());
  }
  MenuItem4b = button("Advanced &Options...", options_face, false, false, &Connect::MenuItem4b_Click);

  bool converter_visible = false;
  try {
    converter_visible = IsSwitchOn(settings_->Read("DVdatafiles"));
  } catch (const std::exception& e) {
    connection_problems_.push_back(std::string("converter item: ") + e.what());
  }
  MenuItem5 = button("&Convert D.V. data files...", 173, true, converter_visible,
                     &Connect::MenuItem5_Click);
}

// Clearing the application pointer is enough to make Start end with Stopped. The settings pointer,
// the menu and its control pointers stay until the next connection replaces them.
void Connect::OnDisconnection() { ExcelApp = nullptr; }

void Connect::Start(const std::string& procedure, const std::string& what) {
  if (ExcelApp == nullptr || settings_ == nullptr) {
    last_outcome_ = CommandOutcome::Stopped;
    return;
  }
  // Every command works in a private folder of its own, removed at its end (developers keep it).
  bool keep_folder = false;
  const char* developer = std::getenv("VELANTIS_DEVELOPER");
  if (developer != nullptr && std::string(developer) == "1") keep_folder = true;
  try {
    keep_folder = keep_folder || IsSwitchOn(settings_->Read("DeveloperMode"));
  } catch (const std::exception&) {
    // A damaged settings file is reported by the command itself.
  }
  // The commands read the forms of the workbook: one whose rows or columns were moved is refused
  // (the command line refuses it when it opens the file; a window may hold it open). The converter
  // reads a logger workbook of its own.
  Workbook* wb = ExcelApp->ActiveWorkbook();
  // The converter is exempted by name, so this text has to stay the same as in MenuItem5_Click.
  if (wb != nullptr && !wb->forms_refused.empty() && procedure != "ShowKorvane") {
    // This path returns before the usual clearing below, so what the previous command left is
    // dropped here too.
    last_failed_steps_.clear();
    last_kept_log_.clear();
    if (Worksheet* moved = wb->FindWorksheet(wb->forms_refused_sheet))
      SelectProblemCell(*moved, wb->forms_refused_cell.row, wb->forms_refused_cell.col);
    ExcelApp->ui().Message(wb->forms_refused, "Velantis", MsgIcon::Critical);
    last_outcome_ = CommandOutcome::Stopped;
    return;
  }
  CommandWorkingFolderScope working_folder(keep_folder);
  AddinContext ctx{*ExcelApp, *settings_, *this, command_workbook_path, command_arguments};
  last_failed_steps_.clear();
  last_kept_log_.clear();
  last_outcome_ = StartProcedure(procedure, what, ctx);
  last_kept_log_ = ctx.kept_log;
  // Only Done is lowered to DoneWithFailedSteps. A command that stopped keeps its outcome, and its
  // failed steps are not copied for callers.
  if (last_outcome_ == CommandOutcome::Done && !ctx.failed_steps.empty()) {
    last_outcome_ = CommandOutcome::DoneWithFailedSteps;
  }
  if (last_outcome_ == CommandOutcome::DoneWithFailedSteps) last_failed_steps_ = ctx.failed_steps;
}

void Connect::MenuItemA_Click() {
  Start(GreekResults ? "RunWithGreekResults" : "RunWithEnglishResults", "Run");
}

void Connect::MenuItemB_Click() { Start("RunWithEnglishResults", "Run in English"); }

void Connect::MenuItem2_Click() { Start("CalculateCorrelations", "Calculate Correlations"); }

void Connect::MenuItem2b_Click() {
  Start("CalculateSuperCorrelations", "Calculate SUPER Correlations");
}

bool Connect::SaveLanguageChoice() {
  // Without a settings store there is nothing to write; the choice then holds in this object alone
  // and counts as saved.
  if (settings_ == nullptr) return true;
  settings_->Write("GreekLanguage", GreekResults);
  if (settings_->last_result() == kRegSuccess) return true;
  last_outcome_ = CommandOutcome::Stopped;
  if (ExcelApp != nullptr) {
    ExcelApp->ui().Message("The language of the results could not be saved in the settings file " +
                               settings_->file().string() + ".",
                           "Velantis", MsgIcon::Critical);
  }
  return false;
}

void Connect::MenuItem6b_Click() {
  GreekResults = !GreekResults;
  // Set before saving, because SaveLanguageChoice changes it to Stopped when the write fails.
  last_outcome_ = CommandOutcome::Done;
  if (!SaveLanguageChoice()) return;
  if (MenuItem6b != nullptr) MenuItem6b->caption = GreekResults ? kResultsInEnglish : kResultsInGreek;
  if (ExcelApp != nullptr) {
    ExcelApp->ui().Message(GreekResults ? kGreekFromNextRun : kEnglishFromNextRun, "Velantis",
                           MsgIcon::Information);
  }
}

void Connect::MenuItem6_Change() {
  if (MenuItem6 != nullptr) {
    if (MenuItem6->list_index == 2) GreekResults = true;
    if (MenuItem6->list_index == 1) GreekResults = false;
  }
  last_outcome_ = CommandOutcome::Done;
  SaveLanguageChoice();
}

void Connect::MenuItem3_Click() { Start("ClearResultSheets", "Clear Data"); }

void Connect::MenuItem4_Click() {
  // The probe: the product's workbook is active when it has the sheets "Input" and "Velantis".
  bool found = false;
  if (ExcelApp != nullptr) {
    if (Workbook* wb = ExcelApp->ActiveWorkbook()) {
      Worksheet* input = wb->FindWorksheet("Input");
      if (input != nullptr) {
        // Input is activated with A1 current before the sheet Velantis is looked for, so a
        // workbook with Input alone is left on that sheet although the command stops.
        wb->Activate(*input);
        input->active_cell = {1, 1};
        found = wb->FindWorksheet("Velantis") != nullptr;
      }
    }
  }
  if (!found) {
    if (ExcelApp != nullptr) {
      ExcelApp->ui().Message("Open first the **new** version of Velantis.XLS or a copy of it",
                             "File Velantis.xls NOT found", MsgIcon::Information);
    }
    last_outcome_ = CommandOutcome::Stopped;
    return;
  }
  Start("ShowImportForm", "Import");
}

void Connect::MenuItem4b_Click() { Start("ShowAdvOptions", "Advanced Options"); }

void Connect::MenuItem5_Click() { Start("ShowKorvane", "Convert D.V. data files"); }

// The cast comes first, so the division is not an integer one: 1000, 6 and 5 give 6 / 12 * 1000 *
// 5 / 100 = 25, where an integer 6 / 12 would give 0. The arguments are references but are not
// changed.
double Connect::MyFunction(double& nNum1, int16_t& nNum2, double& nNum3) {
  return static_cast<double>(nNum2) / 12 * nNum1 * nNum3 / 100;
}

void Connect::SelectDirRoutine() { Start("ShowSelectedDirectionTable", "Selected direction table"); }

void Connect::PowerCurveCopyRoutine() { Start("ReadPowerCurve", "Power curve copy"); }

void Connect::ListBoxPrepRoutine() { Start("PreparePowerCurveList", "Power curve list"); }

void Connect::MyRoutine() {
  last_outcome_ = CommandOutcome::Done;
  if (ExcelApp != nullptr) ExcelApp->ui().Message("This is My Subroutine !");
}

}  // namespace velantis
