// An .xls of the product workbook written by LibreOffice: the reader cannot build a workbook from
// it, and says so with the file's name and the real cause (not "damaged").
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/xlsx/xls_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/fixed_fonts.h"
#include "support/temp_folder.h"
#include "workbook/template.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;

TEST(XlsReaderForeignFiles, ALibreOfficeXlsOfTheProductWorkbookIsNamedWithTheCause) {
  if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  testing::TempFolder dir;
  const fs::path xlsx = dir / "product.xlsx";
  SaveWorkbookXlsx(*NewProductWorkbook(), xlsx.string());
  const std::string cmd = "cd '" + dir.path().string() + "' && " + testing::FixedFontsShellPrefix(dir.path()) + "timeout 900 /usr/bin/soffice -env:UserInstallation=file://" +
                          (dir / "lo-profile").string() + " --headless --norestore --convert-to xls --outdir '" +
                          dir.path().string() + "' '" + xlsx.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const fs::path xls = dir / "product.xls";
  ASSERT_TRUE(fs::exists(xls)) << "LibreOffice did not convert the workbook";
  try {
    const XlsWorkbook wb = ReadXlsWorkbook(xls.string());
    // A reader that can read it is fine too: then the sheets must be there.
    EXPECT_GE(wb.sheets.size(), 4u);
  } catch (const HostError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(xls.string()), std::string::npos) << what;
    EXPECT_EQ(what.find("damaged"), std::string::npos) << what;
    EXPECT_NE(what.find("Save it as an .xlsx workbook"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace velantis
