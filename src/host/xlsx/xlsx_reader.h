#pragma once

// Loading an .xlsx workbook (libzip + pugixml): values, formulas with cached values, number
// formats, fonts, fills, borders, alignment, merged cells, sizes, notes, hidden sheets, and the
// charts, pictures and drop-downs that our own writer wrote.

#include <memory>
#include <string>

namespace velantis {

class Application;
class Workbook;

// Throws HostError with a message naming the file when it is missing, not a zip, not a
// spreadsheet, or damaged. Never crashes on foreign content: what it cannot read it skips.
std::unique_ptr<Workbook> LoadWorkbookXlsx(const std::string& path, Application* app = nullptr);

}  // namespace velantis
