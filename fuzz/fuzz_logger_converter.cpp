// The converter of logger workbooks on a workbook file of any content (.xls, or .xlsx when the
// first byte is odd).
#include "fuzz_support.h"
#include "host/model/application.h"
#include "import/logger_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool xlsx = (data[0] & 1) != 0;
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
