// The .xlsx reader (with the program's private model part), followed by a save of what was read:
// every number a workbook holds must be range-checked on the way in.
#include "fuzz_support.h"
#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = velantis::fuzz::WriteScratchFile("in.xlsx", velantis::fuzz::AsText(data, size));
  std::unique_ptr<velantis::Workbook> wb;
  try {
    wb = velantis::LoadWorkbookXlsx(file.string());
  } catch (const velantis::HostError&) {
    return 0;
  }
  try {
    velantis::SaveWorkbookXlsx(*wb, (velantis::fuzz::ScratchFolder() / "out.xlsx").string());
  } catch (const velantis::HostError&) {
  }
  return 0;
}
