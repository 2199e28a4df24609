// `velantis options`: the Advanced Options editor driven from the command line. The subcommand
// clicks the menu item "Advanced Options...", whose procedure loads the form model and applies
// the requested changes through the form's own handlers (grid, editor, Reset, OK).

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

#include "addin/adv_options_form.h"
#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "host/locale/host_locale.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/text/terminal_text.h"
#include "host/ui/ui.h"

namespace velantis {
namespace {

void PrintTable(const AdvOptionsForm& form, const Locale& locale) {
  const ControlTexts defaults = ControlParameterDefaults(locale);
  for (int r = 0; r < AdvOptionsForm::kRows; ++r) {
    const std::string& value = form.CellText(r, 1);
    const bool changed = IsParameterRow(r) && value != defaults[static_cast<size_t>(r)];
    std::printf("%2d %c %-92s %s\n", r, changed ? '*' : ' ', form.CellText(r, 0).c_str(),
                VisibleControls(value, LineLayout::Shown).c_str());
  }
  std::printf("(* differs from the default value)\n");
}

// Arguments: "defaults" and "set:ROW=VALUE", in the order given.
CommandOutcome ShowAdvOptions(AddinContext& ctx) {
  const Locale locale = LocaleOf(ctx.app);
  AdvOptionsForm form(ControlParameterContext{ctx.app, ctx.settings, locale,
                                              ctx.connect.GreekResults, 0.0f});
  if (!form.Load(ctx.app.ActiveWorkbook() != nullptr)) return CommandOutcome::Stopped;
  bool changed = false;
  for (const std::string& argument : ctx.arguments) {
    if (argument == "defaults") {
      form.DefaultValues_Click();
      changed = true;
    } else if (argument.rfind("set:", 0) == 0) {
      const size_t eq = argument.find('=');
      const int row = std::stoi(argument.substr(4, eq - 4));
      form.SetRow(row);
      form.FG2_DblClick();
      form.TxtEdit_SetText(argument.substr(eq + 1));
      form.TxtEdit_KeyDown(kKeyEnter);
      changed = true;
    }
  }
  if (!changed) {
    PrintTable(form, locale);
    form.Cancel_Click();
    return CommandOutcome::Done;
  }
  if (!form.OK_Click()) {
    std::cerr << "velantis: row " << form.Row() << " (" << form.CellText(form.Row(), 0)
              << ") was refused; no Advanced Option was changed.\n";
    form.Cancel_Click();
    return CommandOutcome::Stopped;
  }
  PrintTable(form, locale);
  return CommandOutcome::Done;
}

const ProcedureRegistration kShowAdvOptions("ShowAdvOptions", &ShowAdvOptions);

std::string CheckSetting(const std::string& text) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return "expected ROW=VALUE, e.g. 64=30";
  const std::string row = text.substr(0, eq);
  if (row.find_first_not_of("0123456789") != std::string::npos || row.size() > 2 ||
      std::stoi(row) >= kControlParameterRows) {
    return "ROW must be a row number from 0 to 64";
  }
  return "";
}

}  // namespace

CliCommand DefineOptionsCommand(CLI::App& app) {
  struct Args {
    std::string workbook;
    std::vector<std::string> settings;
    bool defaults = false;
  };
  auto args = std::make_shared<Args>();
  CLI::App* sub = app.add_subcommand(
      "options",
      "Show or change the Advanced Options (menu: Advanced Options...). Without changes the 65 "
      "rows are listed; with a workbook its Advanced Options blocks are checked first");
  sub->add_option("workbook", args->workbook,
                  "A Velantis workbook (.xlsx): its Advanced Options block is checked first and takes the changes");
  sub->add_flag("--defaults", args->defaults, "Reset every row to its default value");
  sub->add_option("--set", args->settings, "Set one row: ROW=VALUE (row 0 to 64); repeatable")
      ->check(CLI::Validator(CheckSetting, "ROW=VALUE"))
      // One value per --set: the workbook's name after it is the workbook, never a second value.
      ->allow_extra_args(false);
  return {sub, [args](const GlobalCliOptions& g) {
            CliSession session(ConsoleUiOptions{g.batch, g.yes, g.quiet}, g.json_ui);
            session.ConnectAddin();
            // A change goes into the workbook's Advanced Options block too, so the workbook is
            // saved then; a listing leaves it untouched.
            const bool changes = args->defaults || !args->settings.empty();
            if (!args->workbook.empty() && !session.OpenWorkbook(args->workbook, changes)) {
              return kExitStopped;
            }
            std::vector<std::string>& arguments = session.connect().command_arguments;
            if (args->defaults) arguments.push_back("defaults");
            for (const std::string& s : args->settings) arguments.push_back("set:" + s);
            return session.ClickAndFinish(session.connect().MenuItem4b, "Advanced Options");
          }};
}

}  // namespace velantis
