// The converter of logger workbooks on a workbook file of any content: .xlsx, or .xls when the
// first byte is even and VELANTIS_FUZZ_XLS=1. The .xls library (libfreexl 1.0.6 of Debian) fails
// under the address sanitizer within seconds on mutated .xls files (a stack buffer underflow in
// its character conversion). The program reads .xls files in a child process, so such a fault
// is a message, not a crash; but a child that dies under the sanitizer still leaves the fuzzer's
// crash file behind, and the child's coverage does not reach the fuzzer, so the default run
// feeds .xlsx only and keeps finding faults of our own.
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "host/model/application.h"
#include "import/logger_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool with_xls = std::getenv("VELANTIS_FUZZ_XLS") && std::strcmp(std::getenv("VELANTIS_FUZZ_XLS"), "1") == 0;
  const bool xlsx = (data[0] & 1) != 0 || !with_xls;
  // The workbook opener tells the forms apart by their first bytes, not by the name: without
  // the .xls reader, only zip files (.xlsx) go in.
  if (!with_xls && (size < 5 || std::memcmp(data + 1, "PK\x03\x04", 4) != 0)) return 0;
  const auto file = velantis::fuzz::WriteScratchFile(xlsx ? "logger.xlsx" : "logger.xls",
                                                     velantis::fuzz::AsText(data + 1, size - 1));
  velantis::fuzz::SilentUi ui;
  velantis::Application app(ui);
  velantis::KorvaneForm form(app);
  form.Text1 = file.string();
  form.Text2 = (velantis::fuzz::ScratchFolder() / "logger.txt").string();
  form.Option1 = (data[0] & 2) == 0;
  form.StartConverting();
  return 0;
}
