#pragma once

// The desktop's words for a workbook file that a command cannot save into, or that is gone: what
// happened, whether anything was saved, and what the user can do, in this window (File > Open...,
// File > New Workbook...) or outside it (a file manager, a terminal). Each names the file once.

#include <string>

namespace velantis::gui {

// A command that would change the workbook at `path` was not started; `refused` is what
// WhyFileCannotBeReplaced gave.
std::string NotStartedMessage(const std::string& path, const std::string& refused);
// The command's results were not saved into `path`; `error` is what the save threw.
std::string NotSavedMessage(const std::string& path, const std::string& error);
// The workbook's file is no longer at `path` (deleted, renamed or moved): while a command ran,
// whose results were not saved, or before one, which was not started.
std::string WorkbookGoneMessage(const std::string& path, bool while_command_ran);
// The notice of the Advanced Options window shown for a workbook that cannot be saved: the
// options are shown, not changed, and how to change them.
std::string LookOnlyNotice(const std::string& path, const std::string& refused);

}  // namespace velantis::gui
