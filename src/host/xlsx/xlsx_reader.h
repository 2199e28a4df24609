#pragma once

// Loading an .xlsx workbook (libzip + pugixml): values, formulas with cached values, number
// formats, fonts, fills, borders, alignment, merged cells, sizes, notes, hidden sheets, and the
// charts, pictures and drop-downs that our own writer wrote.

#include <memory>
#include <string>
#include <vector>

#include "host/model/workbook.h"

namespace velantis {

class Application;

// A workbook a command may save is refused when a sheet's name is one no workbook may hold or
// another sheet's; one only read keeps every name as the file holds it (WorkbookUse). Of two
// sheets of one name the refusal asks to rename the one not named as in `own_sheets` (the names,
// spelled exactly, of the sheets the program makes itself).
// Throws HostError with a message naming the file when it is missing, not a zip, not a
// spreadsheet, or damaged. Never crashes on foreign content: what it cannot read it skips.
std::unique_ptr<Workbook> LoadWorkbookXlsx(const std::string& path, Application* app = nullptr,
                                           WorkbookUse use = WorkbookUse::MaySave,
                                           const std::vector<std::string>& own_sheets = {});

// Why the workbook at `path` could not be opened, from the reader's message `why`, for a message
// of a front end that names the file itself ("The workbook file "PATH" cannot be opened: " and
// this): the reader's own words name the file too, and the file is named once.
std::string WhyNotOpened(const std::string& why, const std::string& path);

}  // namespace velantis
