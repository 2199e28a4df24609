#pragma once

// The Velantis menu of the desktop window, built from the add-in's menu model: the same captions
// (with their & accelerators), hidden items left out, a separator where a control begins a
// group, a drop-down as a submenu of exclusive choices. Face ids are not shown.

#include <functional>

class QMenu;

namespace velantis {
class CommandBarControl;
}

namespace velantis::gui {

// What choosing an item does: the control chosen and, for a drop-down, the 1-based list index.
using ChooseControl = std::function<void(CommandBarControl& control, int list_index)>;

// Replaces the actions of `menu` by the visible children of the popup `model`.
void FillAddinMenu(QMenu& menu, const CommandBarControl& model, const ChooseControl& choose);

}  // namespace velantis::gui
