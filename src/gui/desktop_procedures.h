#pragma once

// The procedures of the menu items that show a form: on the desktop they show the form's window
// on its model (the command line fills the same models from its arguments instead). Registering
// replaces the registrations of the same names.

class QWidget;

namespace velantis::gui {

// ShowAdvOptions, ShowImportForm and ShowKorvane, with their windows centred on `parent`. The
// windows are shown modal: the command (and the save of the workbook that follows it) ends when
// the window closes.
void RegisterDesktopProcedures(QWidget* parent);

}  // namespace velantis::gui
