#include "app/cli_commands.h"

#include <CLI/CLI.hpp>

#include <memory>

#include "app/cli_session.h"

namespace velantis {
namespace {

ConsoleUiOptions UiOptions(const GlobalCliOptions& g) {
  return ConsoleUiOptions{g.batch, g.yes, g.quiet};
}

// A subcommand that stands for a menu item working on a workbook.
CliCommand MenuCommand(CLI::App& app, const char* name, const char* help, const char* what,
                       CommandBarControl* Connect::*item) {
  auto workbook = std::make_shared<std::string>();
  CLI::App* sub = app.add_subcommand(name, help);
  sub->add_option("workbook", *workbook, "The Velantis workbook (.xlsx)")->required();
  return {sub, [workbook, what, item](const GlobalCliOptions& g) {
            CliSession session(UiOptions(g));
            session.ConnectAddin();
            if (!session.OpenWorkbook(*workbook)) return kExitStopped;
            return session.ClickAndFinish(session.connect().*item, what);
          }};
}

}  // namespace

std::vector<CliCommand> DefineCliCommands(CLI::App& app) {
  std::vector<CliCommand> commands;

  {
    auto file = std::make_shared<std::string>();
    auto sample = std::make_shared<bool>(false);
    CLI::App* sub = app.add_subcommand("new", "Write a new, empty Velantis workbook");
    sub->add_option("workbook", *file, "The file to create (.xlsx)")->required();
    sub->add_flag("--sample", *sample, "Fill the workbook's inputs for the bundled sample data");
    commands.push_back({sub, [file, sample](const GlobalCliOptions& g) {
                          CliSession session(UiOptions(g));
                          session.ConnectAddin();
                          std::vector<std::string> arguments;
                          if (*sample) arguments.push_back("--sample");
                          AddinContext ctx{session.app(), session.settings(), session.connect(),
                                           *file, arguments};
                          const CommandOutcome outcome =
                              StartProcedure("NewWorkbook", "Making a new workbook", ctx);
                          return outcome == CommandOutcome::Done ? kExitDone : kExitStopped;
                        }});
  }
  commands.push_back(MenuCommand(app, "run", "Run the analysis of the workbook (menu: Run)", "Run",
                                 &Connect::MenuItemA));
  commands.push_back(MenuCommand(app, "run-english",
                                 "Run with results in English this once (menu: Run in English)",
                                 "Run in English", &Connect::MenuItemB));
  commands.push_back(MenuCommand(app, "correlate",
                                 "Calculate the site correlations (menu: Calculate Correlations)",
                                 "Calculate Correlations", &Connect::MenuItem2));
  commands.push_back(MenuCommand(app, "super-correlate",
                                 "Calculate SUPER correlations (menu: Calculate SUPER Correlations)",
                                 "Calculate SUPER Correlations", &Connect::MenuItem2b));
  commands.push_back(MenuCommand(app, "clear", "Clear the result sheets (menu: Clear Data)",
                                 "Clear Data", &Connect::MenuItem3));
  commands.push_back(MenuCommand(app, "import", "Import settings into the workbook (menu: Import...)",
                                 "Import", &Connect::MenuItem4));
  commands.push_back(DefineOptionsCommand(app));

  {
    auto language = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand(
        "language", "Choose the language of the results (menu: Results in English / Greek)");
    sub->add_option("language", *language, "english or greek; without it the language toggles")
        ->check(CLI::IsMember({"english", "greek"}, CLI::ignore_case));
    commands.push_back({sub, [language](const GlobalCliOptions& g) {
                          CliSession session(UiOptions(g));
                          session.ConnectAddin();
                          Connect& c = session.connect();
                          const bool want_greek = *language == "greek" || *language == "Greek" ||
                                                  *language == "GREEK";
                          if (c.MenuItem6b != nullptr) {
                            if (language->empty() || want_greek != c.GreekResults) {
                              c.MenuItem6b->Execute();
                            } else {
                              session.ui().ShowStatus(c.GreekResults
                                                          ? "The results are already in Greek."
                                                          : "The results are already in English.");
                            }
                          } else if (c.MenuItem6 != nullptr) {
                            const bool greek = language->empty() ? !c.GreekResults : want_greek;
                            c.MenuItem6->Choose(greek ? 2 : 1);
                          }
                          return kExitDone;
                        }});
  }

  {
    CLI::App* sub = app.add_subcommand(
        "convert", "Convert D.V. data files (menu: Convert D.V. data files...)");
    commands.push_back({sub, [](const GlobalCliOptions& g) {
                          CliSession session(UiOptions(g));
                          session.ConnectAddin();
                          CommandBarControl* item = session.connect().MenuItem5;
                          if (item == nullptr || !item->visible) {
                            return session.Fail(
                                "The converter of D.V. data files is not enabled: its menu item "
                                "is shown only when the setting DVdatafiles is 1.");
                          }
                          return session.ClickAndFinish(item, "Convert D.V. data files");
                        }});
  }

  {
    auto name = std::make_shared<std::string>();
    auto workbook = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand(
        "macro", "Run a routine that the workbook's drop-downs call");
    sub->add_option("name", *name, "SelectDirRoutine, PowerCurveCopyRoutine or ListBoxPrepRoutine")
        ->required()
        ->check(CLI::IsMember({"SelectDirRoutine", "PowerCurveCopyRoutine", "ListBoxPrepRoutine",
                               "MyRoutine"}));
    sub->add_option("workbook", *workbook, "The Velantis workbook (.xlsx)")->required();
    commands.push_back({sub, [name, workbook](const GlobalCliOptions& g) {
                          CliSession session(UiOptions(g));
                          session.ConnectAddin();
                          if (!session.OpenWorkbook(*workbook)) return kExitStopped;
                          Connect& c = session.connect();
                          if (*name == "SelectDirRoutine") c.SelectDirRoutine();
                          if (*name == "PowerCurveCopyRoutine") c.PowerCurveCopyRoutine();
                          if (*name == "ListBoxPrepRoutine") c.ListBoxPrepRoutine();
                          if (*name == "MyRoutine") c.MyRoutine();
                          return session.Finish(c.last_outcome());
                        }});
  }
  return commands;
}

}  // namespace velantis
