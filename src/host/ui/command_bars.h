#pragma once

// The host's menus as a model: command bars holding controls (buttons, popups, drop-downs) with
// caption, OnAction, FaceId, BeginGroup and Visible, and the Click and Change events that a menu
// choice raises. The command line and the desktop front end both drive menu items through it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velantis {

enum class ControlType { Button, Popup, DropDown };

class CommandBarControl {
 public:
  CommandBarControl(ControlType type, bool temporary) : type_(type), temporary_(temporary) {}
  CommandBarControl(const CommandBarControl&) = delete;
  CommandBarControl& operator=(const CommandBarControl&) = delete;

  ControlType type() const { return type_; }
  bool temporary() const { return temporary_; }

  std::string caption;
  std::string on_action;
  int face_id = 0;  // 0: none
  bool begin_group = false;
  bool visible = true;

  // Drop-down list: items (1-based index), the selected index (0 = none) and the lines shown.
  std::vector<std::string> list;
  int list_index = 0;
  int drop_down_lines = 0;

  // Popup children, in order.
  CommandBarControl& Add(ControlType type, bool temporary = true, int before = 0);
  const std::vector<std::unique_ptr<CommandBarControl>>& controls() const { return controls_; }
  CommandBarControl* FindByCaption(const std::string& caption) const;

  // Events: a button's Click (the handler may set cancel_default), a drop-down's Change.
  std::function<void(CommandBarControl& ctrl, bool& cancel_default)> on_click;
  std::function<void(CommandBarControl& ctrl)> on_change;
  // What the user's choice raises: Click for a button, Change for a drop-down (after
  // selecting `index` when it is above 0).
  void Execute();
  void Choose(int index);

 private:
  ControlType type_;
  bool temporary_;
  std::vector<std::unique_ptr<CommandBarControl>> controls_;
};

class CommandBar {
 public:
  explicit CommandBar(std::string name) : name(std::move(name)) {}
  std::string name;
  // before: 1-based position to insert at; 0 or beyond the end appends.
  CommandBarControl& Add(ControlType type, bool temporary = true, int before = 0);
  void Remove(const CommandBarControl& control);
  const std::vector<std::unique_ptr<CommandBarControl>>& controls() const { return controls_; }
  CommandBarControl* FindByCaption(const std::string& caption) const;

 private:
  std::vector<std::unique_ptr<CommandBarControl>> controls_;
};

// The host's command bars; bar 1 is the worksheet menu bar with the host's own nine menus.
class CommandBars {
 public:
  CommandBars();
  CommandBar& operator[](int index);  // 1-based; throws std::out_of_range
  int Count() const { return static_cast<int>(bars_.size()); }

 private:
  std::vector<std::unique_ptr<CommandBar>> bars_;
};

}  // namespace velantis
