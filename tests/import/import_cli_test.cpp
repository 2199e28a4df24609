// The import and the converter as the command line reaches them: `velantis import` and
// `velantis convert` click the same menu items and fill the forms from their options.

#include <gtest/gtest.h>

#include <string>

#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_reader.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"
#include "workbook/template.h"

namespace velantis {
namespace {

using Result = testing::CliResult;

class ImportCliTest : public ::testing::Test {
 protected:
  testing::TempFolder config;
  testing::TempFolder files;

  Result Velantis(const std::string& arguments) { return testing::RunVelantis(config.path(), "--batch " + arguments); }
};

TEST_F(ImportCliTest, ImportSavesTheTargetWithTheSourceSettings) {
  const std::string target = (files / "target.xlsx").string();
  const std::string source = (files / "source.xlsx").string();
  NewProductWorkbook()->SaveAs(target);
  auto wb = NewProductWorkbook();
  wb->GetWorksheet("Input").SetValue(3, 1, "imported.txt");
  wb->GetWorksheet("Belvanne").SetValue(2, 1, "not imported");
  wb->SaveAs(source);

  const Result r = Velantis("import '" + target + "' --from '" + source + "' --no-belvanne");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("Import Successful!"), std::string::npos) << r.output;
  const auto saved = LoadWorkbookXlsx(target);
  EXPECT_EQ(saved->GetWorksheet("Input").Value(3, 1).AsText(), "imported.txt");
  EXPECT_NE(saved->GetWorksheet("Belvanne").Value(2, 1).AsText(), "not imported");

  const Result missing = Velantis("import '" + target + "' --from '" + (files / "none.xlsx").string() + "'");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("There is an error in the file name !"), std::string::npos) << missing.output;
}

TEST_F(ImportCliTest, ConvertWritesTheAsciiFileWhenTheConverterIsEnabled) {
  config.WriteFile("settings.json",
                   "{\"keys\": {\"HKEY_CURRENT_USER\\\\Software\\\\Velantis\": {\"DVdatafiles\": 1}}}");
  Workbook wb;
  wb.AddWorksheet("Sheet1").SetValues(1, 1, {{"h"}, {1, 2, 3, 4, 5, 930, 10508}});
  const std::string excel = (files / "logger.xlsx").string();
  wb.SaveAs(excel);
  const Result r = Velantis("convert --excel '" + excel + "' --american");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const std::string ascii = testing::TempFolder::ReadFile(files / "logger.txt");
  EXPECT_EQ(ascii.substr(0, 3), " 1 ") << r.output;
  EXPECT_NE(ascii.find("09:30         01/05/08"), std::string::npos) << ascii;
}

// A file that cannot be read stops the command naming it once, with why.
TEST_F(ImportCliTest, AFileThatCannotBeReadIsNamedOnce) {
  config.WriteFile("settings.json",
                   "{\"keys\": {\"HKEY_CURRENT_USER\\\\Software\\\\Velantis\": {\"DVdatafiles\": 1}}}");
  const std::string target = (files / "target.xlsx").string();
  NewProductWorkbook()->SaveAs(target);
  const std::string damaged = (files / "damaged.xlsx").string();
  files.WriteFile("damaged.xlsx", "PK\x03\x04 cut short");
  const auto times_named = [&](const std::string& output) {
    std::size_t n = 0;
    for (std::size_t at = output.find(damaged); at != std::string::npos; at = output.find(damaged, at + 1)) ++n;
    return n;
  };
  struct Row {
    std::string arguments, said;
  };
  for (const Row& r : {Row{"convert --excel '" + damaged + "'", "The Excel file " + damaged + " could not be opened: it is "
                                                                 "not an .xlsx workbook"},
                       Row{"import '" + target + "' --from '" + damaged + "'",
                           "The file \"" + damaged + "\" could not be opened: it is not an .xlsx workbook"}}) {
    const Result result = Velantis(r.arguments);
    EXPECT_EQ(result.exit_code, 1) << result.output;
    EXPECT_NE(result.output.find(r.said), std::string::npos) << result.output;
    EXPECT_EQ(times_named(result.output), 1u) << result.output;
  }
}

}  // namespace
}  // namespace velantis
