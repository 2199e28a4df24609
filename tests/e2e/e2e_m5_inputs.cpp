#include "e2e/e2e_m5_inputs.h"

#include <cstdlib>

#include "test_paths.h"

#include "e2e/e2e_workbook_reader.h"
#include "host/text/vb_date.h"

namespace velantis::e2e {

namespace fs = std::filesystem;

fs::path M5DataFile() {
  // A checkout elsewhere (a second working tree) names the data folder in VELANTIS_SHARED_DATA.
  if (const char* folder = std::getenv("VELANTIS_SHARED_DATA"); folder != nullptr && *folder != '\0')
    return fs::path(folder) / "m5-2013.txt";
  return fs::path(VELANTIS_SOURCE_DIR) / ".." / "shared" / "data" / "m5-2013.txt";
}

void FillInputForM5(const fs::path& book, const fs::path& data) {
  SavedWorkbook wb(book);
  Worksheet& input = wb.sheet("Input");
  input.SetValue(3, 1, fs::canonical(data).string());
  input.SetValue(3, 2, "7;6;5;4;3");     // wind speed
  input.SetValue(3, 3, "15;14;13");      // wind direction
  input.SetValue(3, 4, "12;11;10;9;8");  // wind speed SDV
  input.SetValue(3, 5, "16");            // temperature
  input.SetValue(3, 8, "17");            // air pressure
  input.SetValue(3, 9, "18");            // humidity
  input.SetValue(3, 16, "2");            // time
  input.SetValue(3, 17, "1");            // date
  input.SetValue(3, 18, "1");            // lines to skip
  input.SetValue(3, 21, "NWTC M5 met mast");
  input.SetValue(4, 21, "2013");
  input.SetValue(6, 21, DateSerial(2013, 1, 1));
  input.SetValue(7, 21, DateSerial(2013, 12, 31) + TimeSerial(23, 50, 0));
  input.SetValue(9, 21, 10);
  input.SetValue(14, 21, "10;38;55;87;122");
  input.SetValue(15, 21, kM5Elevation);
  wb.workbook().Save();
}

}  // namespace velantis::e2e
