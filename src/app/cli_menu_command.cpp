// `velantis menu`: the "Vel&antis" menu as the add-in builds it with the current settings, as
// JSON. The Calc extension is generated from it at build time (items, order, separators) and asks
// it again at run time for what changes with the settings (the language caption, the converter's
// visibility), so the two menus never diverge.

#include <CLI/CLI.hpp>

#include <iostream>
#include <nlohmann/json.hpp>

#include "app/cli_commands.h"
#include "app/cli_session.h"

namespace velantis {
namespace {

struct MenuEntry {
  CommandBarControl* Connect::*item;
  const char* variable;
  const char* command;  // the velantis subcommand that the item starts
};

// Every control variable of the add-in and the subcommand that clicks it.
constexpr MenuEntry kMenuEntries[] = {
    {&Connect::MenuItemA, "MenuItemA", "run"},
    {&Connect::MenuItemB, "MenuItemB", "run-english"},
    {&Connect::MenuItem2, "MenuItem2", "correlate"},
    {&Connect::MenuItem2b, "MenuItem2b", "super-correlate"},
    {&Connect::MenuItem6b, "MenuItem6b", "language"},
    {&Connect::MenuItem6, "MenuItem6", "language"},
    {&Connect::MenuItem3, "MenuItem3", "clear"},
    {&Connect::MenuItem4, "MenuItem4", "import"},
    {&Connect::MenuItem4b, "MenuItem4b", "options"},
    {&Connect::MenuItem5, "MenuItem5", "convert"},
};

const char* KindName(ControlType type) {
  switch (type) {
    case ControlType::Button: return "button";
    case ControlType::Popup: return "popup";
    case ControlType::DropDown: return "dropdown";
  }
  return "button";
}

nlohmann::json MenuJson(Connect& connect) {
  nlohmann::json menu{{"caption", connect.AddinMenu ? connect.AddinMenu->caption : ""},
                      {"greek_results", connect.GreekResults},
                      {"items", nlohmann::json::array()}};
  if (connect.AddinMenu == nullptr) return menu;
  for (const auto& control : connect.AddinMenu->controls()) {
    nlohmann::json item{{"caption", control->caption},
                        {"kind", KindName(control->type())},
                        {"face_id", control->face_id},
                        {"begin_group", control->begin_group},
                        {"visible", control->visible}};
    for (const MenuEntry& entry : kMenuEntries) {
      if (connect.*entry.item == control.get()) {
        item["variable"] = entry.variable;
        item["command"] = entry.command;
      }
    }
    if (control->type() == ControlType::DropDown) {
      item["list"] = control->list;
      item["list_index"] = control->list_index;
    }
    menu["items"].push_back(item);
  }
  return menu;
}

}  // namespace

CliCommand DefineMenuCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand("menu", "Print the Velantis menu (items, captions, visibility) as JSON");
  return {sub, [](const GlobalCliOptions& g) {
            CliSession session(ConsoleUiOptions{true, false, true});
            session.ConnectAddin();
            std::cout << MenuJson(session.connect()).dump(2) << '\n';
            return kExitDone;
          }};
}

}  // namespace velantis
