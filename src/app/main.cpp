// The velantis command line: one subcommand per menu item of the add-in, started through the
// same menu controls, plus `new`, `options`, `language`, `macro`.

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "host/files/folders.h"
#include "host/process/command_heap.h"
#include "host/ui/json_line_ui.h"
#include "host/files/settings_store.h"
#include "host/process/stop_signals.h"
#include "host/process/version.h"
#include "host/text/terminal_text.h"

namespace velantis {

// Runs the subcommand that was parsed; an error that escapes it ends the command with a message.
int RunParsedCommand(std::vector<CliCommand>& commands, const GlobalCliOptions& globals) {
  try {
    for (CliCommand& command : commands) {
      if (command.sub->parsed()) return command.run(globals);
    }
  } catch (const SettingsFileError& e) {
    std::cerr << "[Velantis: Settings] " << VisibleControls(e.what()) << '\n';
    return kExitStopped;
  } catch (const std::exception& e) {
    std::cerr << "[Velantis] The command stopped on an unexpected error: " << VisibleControls(e.what()) << '\n';
    return kExitStopped;
  }
  return kExitUsage;
}

// After a command line that could not be read: a file name that starts with a dash was taken
// for an option (`velantis run -dash.xlsx` says only that the workbook is missing), so the way to
// name such a file is shown. A word counts as a file name when such a file exists or it ends in a
// workbook's extension.
void ExplainNamesStartingWithADash(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string typed = argv[i];
    if (typed == "--") return;
    const std::string word = VisibleControls(typed, LineLayout::Shown);
    if (word.size() < 2 || word[0] != '-' || word.rfind("--", 0) == 0) continue;
    std::string lower = word;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto ends_with = [&](const std::string& end) {
      return lower.size() > end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
    };
    std::error_code ec;
    if (!(ends_with(".xlsx") || ends_with(".xlsm") || ends_with(".xls") || std::filesystem::exists(typed, ec))) continue;
    std::cerr << "The name " << word << " starts with a dash, so it was read as an option, not as a file name: "
              << "put -- before it (velantis COMMAND -- " << word << ") or write it as ./" << word << ".\n";
  }
}

}  // namespace velantis

int main(int argc, char** argv) {
  using namespace velantis;
  // The folders named in the environment mean what they meant where the program was started.
  Folders::MakeFolderVariablesAbsolute();
  PrepareCommandHeap();
  // Ctrl-C, a kill or a closed terminal stop the command and take its working folder with it.
  InstallStopSignalHandlers();
  CLI::App app{"Velantis: wind-resource analysis of met-mast and lidar measurements.\n"
               "Every command works on a Velantis workbook (.xlsx); `velantis new FILE.xlsx` "
               "makes one."};
  app.set_version_flag("--version", ProgramVersion());
  GlobalCliOptions globals;
  app.add_flag("--batch", globals.batch, "Never ask: every question takes its default answer");
  app.add_flag("-y,--yes", globals.yes, "Answer Yes (or OK) to every question");
  app.add_flag("-q,--quiet", globals.quiet, "Do not print progress texts");
  app.add_flag("--json-ui", globals.json_ui,
               "Ask every question as a JSON line on standard output and read the answer from standard "
               "input (the protocol of the Calc extension; docs/json-ui-protocol.md)");
  app.require_subcommand(1);
  // The global flags may also follow the subcommand: `velantis run book.xlsx --batch`.
  app.fallthrough();

  std::vector<CliCommand> commands = DefineCliCommands(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // CLI11's own message (as app.exit prints it), naming the words of the command line as typed,
    // a file name's control characters shown.
    if (e.get_exit_code() != 0) std::cerr << VisibleControls(CLI::FailureMessage::simple(&app, e)) << std::flush;
    ExplainNamesStartingWithADash(argc, argv);
    return kExitUsage;
  }

  const int code = RunParsedCommand(commands, globals);
  // The command's outcome stands: a stop signal from here on waits until the program has ended.
  StopSignalHold ending;
  if (globals.json_ui) WriteJsonUiEnd(std::cout, code);
  std::exit(code);
}
