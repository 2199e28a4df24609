#include <CLI/CLI.hpp>

#include "app/cli_commands.h"
#include "app/cli_session.h"

namespace velantis {

CliCommand DefineOptionsCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand(
      "options", "Show or change the Advanced Options (menu: Advanced Options...)");
  return {sub, [](const GlobalCliOptions& g) {
            CliSession session(ConsoleUiOptions{g.batch, g.yes, g.quiet});
            session.ConnectAddin();
            return session.ClickAndFinish(session.connect().MenuItem4b, "Advanced Options");
          }};
}

}  // namespace velantis
