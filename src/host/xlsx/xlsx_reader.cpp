#include "host/xlsx/xlsx_reader.h"

#include "host/model/host_error.h"
#include "host/model/workbook.h"

namespace velantis {

std::unique_ptr<Workbook> LoadWorkbookXlsx(const std::string& path, Application* app) {
  throw HostError("Opening '" + path + "' is not available in this build yet.");
}

}  // namespace velantis
