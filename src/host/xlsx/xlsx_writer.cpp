#include "host/xlsx/xlsx_writer.h"

#include "host/model/host_error.h"
#include "host/model/workbook.h"

namespace velantis {

void SaveWorkbookXlsx(const Workbook& wb, const std::string& path) {
  throw HostError("Saving '" + path + "' is not available in this build yet.");
}

}  // namespace velantis
