/*
 * Rebuilds a Qt menu from the add-in's menu model, calling itself for nested popups, and sends
 * each choice to one callback. The actions hold references to the model's controls, so those
 * controls must live as long as the actions can be triggered.
 */
#include "gui/addin_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "gui/gui_text.h"
#include "host/ui/command_bars.h"

namespace velantis::gui {

void FillAddinMenu(QMenu& menu, const CommandBarControl& model, const ChooseControl& choose) {
  menu.clear();
  menu.setTitle(Q(model.caption));
  for (const auto& child : model.controls()) {
    CommandBarControl& control = *child;
    if (!control.visible) continue;
    // Hidden controls are already skipped, so one that begins a group adds no separator; the empty
    // test keeps a separator from opening the menu.
    if (control.begin_group && !menu.isEmpty()) menu.addSeparator();
    switch (control.type()) {
      case ControlType::Button: {
        QAction* action = menu.addAction(Q(control.caption));
        QObject::connect(action, &QAction::triggered, &menu, [&control, choose] { choose(control, 0); });
        break;
      }
      case ControlType::DropDown: {
        QMenu* sub = menu.addMenu(Q(control.caption).trimmed());
        auto* group = new QActionGroup(sub);
        group->setExclusive(true);
        for (size_t i = 0; i < control.list.size(); ++i) {
          const int index = static_cast<int>(i) + 1;
          QAction* action = sub->addAction(Q(control.list[i]));
          action->setCheckable(true);
          // List indexes count from 1, so a list_index of 0 leaves every choice unchecked.
          action->setChecked(control.list_index == index);
          group->addAction(action);
          QObject::connect(action, &QAction::triggered, &menu,
                           [&control, choose, index] { choose(control, index); });
        }
        break;
      }
      case ControlType::Popup: {
        QMenu* sub = menu.addMenu(Q(control.caption));
        FillAddinMenu(*sub, control, choose);
        break;
      }
    }
  }
}

}  // namespace velantis::gui
