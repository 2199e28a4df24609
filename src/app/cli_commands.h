#pragma once

// The subcommands of the velantis command line.

#include <functional>
#include <vector>

namespace CLI {
class App;
}

namespace velantis {

struct GlobalCliOptions {
  bool batch = false;
  bool yes = false;
  bool quiet = false;
  bool json_ui = false;  // questions and answers as JSON lines (the Calc extension's protocol)
};

struct CliCommand {
  CLI::App* sub = nullptr;
  std::function<int(const GlobalCliOptions&)> run;
};

// Adds every subcommand to `app`; each entry runs its subcommand after parsing.
std::vector<CliCommand> DefineCliCommands(CLI::App& app);

// The Advanced Options subcommand (its own file).
CliCommand DefineOptionsCommand(CLI::App& app);

// `velantis menu`: the add-in's menu as JSON (its own file).
CliCommand DefineMenuCommand(CLI::App& app);

}  // namespace velantis
