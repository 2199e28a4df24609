/*
 * Keeps a tree of menu controls and runs their handlers. CommandBars owns the bars, a bar owns its
 * controls, and a control owns those below it. Bars and controls add and search through the same
 * Insert and Find templates.
 */
#include "host/ui/command_bars.h"

#include <stdexcept>

namespace velantis {
namespace {

// `before` counts from 1; 0 or a position past the end appends. The reference is taken before
// ownership moves into the list, which holds pointers, so later insertions leave it valid.
template <class List>
CommandBarControl& Insert(List& list, ControlType type, bool temporary, int before) {
  auto control = std::make_unique<CommandBarControl>(type, temporary);
  CommandBarControl& added = *control;
  if (before >= 1 && before <= static_cast<int>(list.size())) {
    list.insert(list.begin() + (before - 1), std::move(control));
  } else {
    list.push_back(std::move(control));
  }
  return added;
}

// Compares the caption exactly, "&" included, and looks at direct children only; the first match
// wins, null when there is none.
template <class List>
CommandBarControl* Find(const List& list, const std::string& caption) {
  for (const auto& c : list) {
    if (c->caption == caption) return c.get();
  }
  return nullptr;
}

}  // namespace

CommandBarControl& CommandBarControl::Add(ControlType type, bool temporary, int before) {
  return Insert(controls_, type, temporary, before);
}

CommandBarControl* CommandBarControl::FindByCaption(const std::string& caption) const {
  return Find(controls_, caption);
}

void CommandBarControl::Execute() {
  if (type_ == ControlType::Button && on_click) {
    bool cancel_default = false;
    on_click(*this, cancel_default);
  } else if (type_ == ControlType::DropDown && on_change) {
    on_change(*this);
  }
}

void CommandBarControl::Choose(int index) {
  // Set before the handler runs, so on_change sees the new choice; 0 or less keeps the old one and
  // still runs the handler.
  if (index > 0) list_index = index;
  Execute();
}

CommandBarControl& CommandBar::Add(ControlType type, bool temporary, int before) {
  return Insert(controls_, type, temporary, before);
}

void CommandBar::Remove(const CommandBarControl& control) {
  for (auto it = controls_.begin(); it != controls_.end(); ++it) {
    if (it->get() == &control) {
      // Destroys the control, so the caller's reference must not be used afterwards.
      controls_.erase(it);
      return;
    }
  }
}

CommandBarControl* CommandBar::FindByCaption(const std::string& caption) const {
  return Find(controls_, caption);
}

CommandBars::CommandBars() {
  auto menu_bar = std::make_unique<CommandBar>("Worksheet Menu Bar");
  for (const char* caption : {"&File", "&Edit", "&View", "&Insert", "F&ormat", "&Tools", "&Data",
                              "&Window", "&Help"}) {
    menu_bar->Add(ControlType::Popup, false).caption = caption;
  }
  bars_.push_back(std::move(menu_bar));
}

CommandBar& CommandBars::operator[](int index) {
  if (index < 1 || index > Count()) throw std::out_of_range("no command bar " + std::to_string(index));
  return *bars_[static_cast<size_t>(index - 1)];
}

}  // namespace velantis
