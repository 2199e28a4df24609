/*
 * Defines the program's subcommands with CLI11 and pairs each with a callback that does its work
 * after parsing. The callbacks defined here build a session, connect the add-in and, where a
 * workbook is needed, open it before the menu item or routine is started; the outcome becomes the
 * exit code. Parsed values live in shared storage held by both the option setup and the callback.
 * Options reach the add-in as short texts placed in its argument list before the item is clicked.
 */
#include "app/cli_commands.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/cli_session.h"
#include "app/drop_down_pick.h"
#include "app/cli_viewers.h"
#include "host/files/output_file.h"

namespace velantis {
namespace {

// The JSON switch is not part of these options; callers hand it to the session separately.
ConsoleUiOptions UiOptions(const GlobalCliOptions& g) {
  return ConsoleUiOptions{g.batch, g.yes, g.quiet};
}

// A subcommand that stands for a menu item working on a workbook. With `viewer_option` it takes
// --viewer-png: the picture of the time-series viewer's view after loading.
CliCommand MenuCommand(CLI::App& app, const char* name, const char* help, const char* what,
                       CommandBarControl* Connect::*item, bool viewer_option = false) {
  // CLI11 keeps a reference to the option's target and fills it while parsing, long after this
  // function has returned. The callback's copy of the shared pointer keeps the target alive until
  // then; a plain local would be gone.
  auto workbook = std::make_shared<std::string>();
  auto viewer_png = std::make_shared<std::string>();
  CLI::App* sub = app.add_subcommand(name, help);
  sub->add_option("workbook", *workbook, "The Velantis workbook (.xlsx)")->required();
  // Without this option the picture name stays empty, and the tests for it in the callback skip
  // all picture handling.
  if (viewer_option) {
    sub->add_option("--viewer-png", *viewer_png, "Write the time-series viewer's view as this PNG picture");
  }
  // The menu item is passed as a pointer to member because the Connect object exists only once the
  // callback has built its session. The label is captured as a bare pointer, so callers must pass
  // text that outlives the callback, such as a literal.
  return {sub, [workbook, viewer_png, what, item](const GlobalCliOptions& g) {
            CliSession session(UiOptions(g), g.json_ui);
            // A relative name is resolved against the folder that is current at this moment, so
            // view.png becomes a full path there.
            if (!viewer_png->empty()) session.app().viewer_picture = std::filesystem::absolute(*viewer_png).string();
            // Declared after the session: the windows' viewers end before the application.
            CliViewers viewers(session.app(), g.batch, !viewer_png->empty());
            // Comes before opening the workbook and before the click, which reads its menu item
            // from the connected add-in.
            session.ConnectAddin();
            if (!session.OpenWorkbook(*workbook)) return kExitStopped;
            // The picture's name passes the check of every output file before the command starts.
            if (!viewer_png->empty()) {
              // Has to wait until the workbook is open, since the check compares against the
              // active workbook's path. It can end in two ways: a refusal text is reported through
              // Fail, while a plain "may not write" just returns the stopped code.
              const OutputNameCheck check =
                  CheckOutputName(session.ui(), session.app().viewer_picture, session.app().ActiveWorkbook()->path(),
                                  "The picture of --viewer-png, " + *viewer_png + ",", *viewer_png);
              if (!check.refusal.empty()) return session.Fail(check.refusal);
              if (!check.may_write) return kExitStopped;
            }
            const int code = session.ClickAndFinish(session.connect().*item, what);
            // The command has saved and ended; its viewers live on in windows of their own. Results
            // that were not saved open none.
            if (viewers.HasWindows() && (code == kExitDone || code == kExitFailedSteps)) {
              // The session is ended with the command's code before the windows are shown, and
              // that same code is returned once they are closed, so closing windows does not
              // change the exit code.
              session.EndBeforeWindows(code);
              viewers.ShowUntilClosed();
            }
            return code;
          }};
}

}  // namespace

// Each entry holds a subcommand pointer owned by the CLI11 app, so the list must not be used after
// the app is gone.
std::vector<CliCommand> DefineCliCommands(CLI::App& app) {
  std::vector<CliCommand> commands;

  {
    auto file = std::make_shared<std::string>();
    auto sample = std::make_shared<bool>(false);
    CLI::App* sub = app.add_subcommand("new", "Write a new, empty Velantis workbook");
    sub->add_option("workbook", *file, "The file to create (.xlsx)")->required();
    sub->add_flag("--sample", *sample, "Fill the workbook's inputs for the bundled sample data");
    commands.push_back({sub, [file, sample](const GlobalCliOptions& g) {
                          CliSession session(UiOptions(g), g.json_ui);
                          session.ConnectAddin();
                          std::vector<std::string> arguments;
                          if (*sample) arguments.push_back("--sample");
                          // No workbook is opened and no menu item clicked here, as the file is
                          // still to be created. The procedure is started directly, with the
                          // target path and the optional sample switch in its context.
                          AddinContext ctx{session.app(), session.settings(), session.connect(),
                                           *file, arguments};
                          const CommandOutcome outcome =
                              StartProcedure("NewWorkbook", "Making a new workbook", ctx);
                          // Any outcome other than Done, including a partly successful one, is
                          // reported as stopped.
                          return outcome == CommandOutcome::Done ? kExitDone : kExitStopped;
                        }});
  }
  // The final true adds the picture option. Of the menu commands defined this way, the two run
  // commands and correlate have it; super-correlate and clear do not.
  commands.push_back(MenuCommand(app, "run", "Run the analysis of the workbook (menu: Run)", "Run",
                                 &Connect::MenuItemA, true));
  commands.push_back(MenuCommand(app, "run-english",
                                 "Run with results in English this once (menu: Run in English)",
                                 "Run in English", &Connect::MenuItemB, true));
  commands.push_back(MenuCommand(app, "correlate",
                                 "Calculate the site correlations (menu: Calculate Correlations)",
                                 "Calculate Correlations", &Connect::MenuItem2, true));
  commands.push_back(MenuCommand(app, "super-correlate",
                                 "Calculate SUPER correlations (menu: Calculate SUPER Correlations)",
                                 "Calculate SUPER Correlations", &Connect::MenuItem2b));
  commands.push_back(MenuCommand(app, "clear", "Clear the result sheets (menu: Clear Data)",
                                 "Clear Data", &Connect::MenuItem3));
  {
    struct ImportArgs {
      std::string workbook, from;
      // These starting values are the defaults the help texts promise: a flag that is not given
      // leaves its member untouched.
      bool input = true, belvanne = true, powercurve = false;
    };
    auto args = std::make_shared<ImportArgs>();
    CLI::App* sub = app.add_subcommand("import", "Import settings into the workbook (menu: Import...)");
    sub->add_option("workbook", args->workbook, "The Velantis workbook (.xlsx) that receives the settings")
        ->required();
    sub->add_option("--from", args->from, "The Velantis workbook (.xlsx, .xlsm or .xls) to import from");
    // The exclamation mark makes the second spelling a negated flag, so --no-input stores false in
    // the same member.
    sub->add_flag("--input,!--no-input", args->input, "Import the Input sheet (default: yes)");
    sub->add_flag("--belvanne,!--no-belvanne", args->belvanne, "Import the Belvanne sheet (default: yes)");
    sub->add_flag("--powercurve,!--no-powercurve", args->powercurve, "Import the PowerCurve sheet (default: no)");
    commands.push_back({sub, [args](const GlobalCliOptions& g) {
                          CliSession session(UiOptions(g), g.json_ui);
                          session.ConnectAddin();
                          if (!session.OpenWorkbook(args->workbook)) return kExitStopped;
                          // Must be filled before the click below, which starts the command that
                          // takes them. For --from a.xlsx --no-belvanne the list gains
                          // "from:a.xlsx", "input:1", "belvanne:0" and "powercurve:0". The source
                          // is left out when not given, whereas the three choices are passed every
                          // time.
                          std::vector<std::string>& a = session.connect().command_arguments;
                          if (!args->from.empty()) a.push_back("from:" + args->from);
                          a.push_back(std::string("input:") + (args->input ? "1" : "0"));
                          a.push_back(std::string("belvanne:") + (args->belvanne ? "1" : "0"));
                          a.push_back(std::string("powercurve:") + (args->powercurve ? "1" : "0"));
                          return session.ClickAndFinish(session.connect().MenuItem4, "Import");
                        }});
  }
  commands.push_back(DefineOptionsCommand(app));
  commands.push_back(DefineMenuCommand(app));

  {
    auto language = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand(
        "language", "Choose the language of the results (menu: Results in English / Greek)");
    // Not required: an empty text is how the callback recognises a request to toggle. No workbook
    // is involved in this command.
    sub->add_option("language", *language, "english or greek; without it the language toggles")
        ->check(CLI::IsMember({"english", "greek"}, CLI::ignore_case));
    commands.push_back({sub, [language](const GlobalCliOptions& g) {
                          CliSession session(UiOptions(g), g.json_ui);
                          session.ConnectAddin();
                          Connect& c = session.connect();
                          const bool want_greek = *language == "greek" || *language == "Greek" ||
                                                  *language == "GREEK";
                          // The language control comes in two shapes. MenuItem6b acts as a toggle,
                          // so it may be executed only when the language really has to change;
                          // MenuItem6 takes the wanted entry directly.
                          if (c.MenuItem6b != nullptr) {
                            // With English in force, "greek" executes the toggle, "english" only
                            // shows a status line, and no argument toggles in either state.
                            if (language->empty() || want_greek != c.GreekResults) {
                              c.MenuItem6b->Execute();
                            } else {
                              session.ui().ShowStatus(c.GreekResults
                                                          ? "The results are already in Greek."
                                                          : "The results are already in English.");
                            }
                          } else if (c.MenuItem6 != nullptr) {
                            // Without an argument the opposite of the current language is chosen;
                            // entry 2 stands for Greek and entry 1 for English.
                            const bool greek = language->empty() ? !c.GreekResults : want_greek;
                            c.MenuItem6->Choose(greek ? 2 : 1);
                          }
                          // A choice that could not be saved is no choice made.
                          return c.last_outcome() == CommandOutcome::Stopped ? kExitStopped : kExitDone;
                        }});
  }

  {
    struct ConvertArgs {
      std::string excel, ascii;
      bool american = false;
    };
    auto args = std::make_shared<ConvertArgs>();
    CLI::App* sub = app.add_subcommand(
        "convert", "Convert D.V. data files (menu: Convert D.V. data files...)");
    sub->add_option("--excel", args->excel, "The logger workbook (.xls or .xlsx) to convert");
    sub->add_option("--ascii", args->ascii, "The ASCII data file to write (default: the workbook's name, .txt)");
    sub->add_flag("--american", args->american, "Write dates as mm/dd/yy (default: dd/mm/yy)");
    commands.push_back({sub, [args](const GlobalCliOptions& g) {
                          CliSession session(UiOptions(g), g.json_ui);
                          session.ConnectAddin();
                          // Only what was given is passed on: --excel log.xls --american yields
                          // "excel:log.xls" and "american", with no entry for the ASCII file.
                          std::vector<std::string>& a = session.connect().command_arguments;
                          if (!args->excel.empty()) a.push_back("excel:" + args->excel);
                          if (!args->ascii.empty()) a.push_back("ascii:" + args->ascii);
                          if (args->american) a.push_back("american");
                          CommandBarControl* item = session.connect().MenuItem5;
                          // The item can be absent or hidden depending on a setting, so it is
                          // tested first and the user is told which setting governs it.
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
    // Positional values are filled in the order they are defined, so the routine's name comes
    // before the workbook on the command line.
    sub->add_option("name", *name, "SelectDirRoutine, PowerCurveCopyRoutine or ListBoxPrepRoutine")
        ->required()
        ->check(CLI::IsMember({"SelectDirRoutine", "PowerCurveCopyRoutine", "ListBoxPrepRoutine",
                               "MyRoutine"}));
    // A pair makes the option take two values, the cell and then the text. An empty cell name
    // means that no pick was given.
    auto pick = std::make_shared<std::pair<std::string, std::string>>();
    sub->add_option("--pick", *pick,
                    "The entry TEXT picked in the drop-down whose choice CELL (such as Belvanne!H7) "
                    "shows, taken as the workbook's choice before the routine runs; it must be one "
                    "of the list's entries")
        ->type_name("CELL TEXT");
    sub->add_option("workbook", *workbook, "The Velantis workbook (.xlsx)")->required();
    commands.push_back({sub, [name, workbook, pick](const GlobalCliOptions& g) {
                          CliSession session(UiOptions(g), g.json_ui);
                          session.ConnectAddin();
                          // The picked entry is taken before the workbook's checks: it replaces
                          // what the file held in its cell.
                          std::function<std::string(Workbook&)> take_pick;
                          // Left empty when there is no pick. The lambda captures by reference, so
                          // it must not be kept beyond this callback.
                          if (!pick->first.empty()) {
                            take_pick = [&](Workbook& wb) {
                              return TakePickedEntry(wb, pick->first, pick->second, *name);
                            };
                          }
                          if (!session.OpenWorkbook(*workbook, true, take_pick)) return kExitStopped;
                          Connect& c = session.connect();
                          // The membership check on the option has already limited the name to the
                          // four tested here, so exactly one branch runs.
                          if (*name == "SelectDirRoutine") c.SelectDirRoutine();
                          if (*name == "PowerCurveCopyRoutine") c.PowerCurveCopyRoutine();
                          if (*name == "ListBoxPrepRoutine") c.ListBoxPrepRoutine();
                          if (*name == "MyRoutine") c.MyRoutine();
                          // The routines are called directly rather than through a menu click, so
                          // their outcome is fetched from the add-in and handed to Finish for the
                          // exit code.
                          return session.Finish(c.last_outcome());
                        }});
  }
  return commands;
}

}  // namespace velantis
