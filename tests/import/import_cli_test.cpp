// The import and the converter as the command line reaches them: `velantis import` and
// `velantis convert` click the same menu items and fill the forms from their options.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_reader.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"
#include "support/zip_part_edit.h"
#include "workbook/template.h"

namespace velantis {
namespace {

using Result = testing::CliResult;

// Runs commands against a configuration folder of its own, so settings written by one test do not
// reach another. Workbooks live in a second folder, apart from the settings.
class ImportCliTest : public ::testing::Test {
 protected:
  testing::TempFolder config;
  testing::TempFolder files;

  // Each command gets --batch in front, and its exit code and output come back together for the
  // checks.
  Result Velantis(const std::string& arguments) { return testing::RunVelantis(config.path(), "--batch " + arguments); }
};

TEST_F(ImportCliTest, ImportSavesTheTargetWithTheSourceSettings) {
  const std::string target = (files / "target.xlsx").string();
  const std::string source = (files / "source.xlsx").string();
  // The target is a plain product workbook, so whatever differs in it afterwards came from the
  // source.
  NewProductWorkbook()->SaveAs(target);
  auto wb = NewProductWorkbook();
  wb->GetWorksheet("Input").SetValue(3, 1, "imported.txt");
  // This value differs from the target's, so the last check on this sheet would notice if
  // --no-belvanne were ignored.
  wb->GetWorksheet("Belvanne").SetValue(2, 1, "not imported");
  wb->SaveAs(source);

  const Result r = Velantis("import '" + target + "' --from '" + source + "' --no-belvanne");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("Import Successful!"), std::string::npos) << r.output;
  const auto saved = LoadWorkbookXlsx(target);
  EXPECT_EQ(saved->GetWorksheet("Input").Value(3, 1).AsText(), "imported.txt");
  EXPECT_NE(saved->GetWorksheet("Belvanne").Value(2, 1).AsText(), "not imported");

  // A source path that does not exist ends the command with exit code 1 and a message, not with a
  // silent success.
  const Result missing = Velantis("import '" + target + "' --from '" + (files / "none.xlsx").string() + "'");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.output.find("There is an error in the file name !"), std::string::npos) << missing.output;
}

TEST_F(ImportCliTest, ConvertWritesTheAsciiFileWhenTheConverterIsEnabled) {
  // The backslashes are escaped twice, once for C++ and once for JSON: four in this literal are
  // two in the file and one in the key that is read. The value 1 for DVdatafiles switches the
  // converter on for this test.
  config.WriteFile("settings.json",
                   "{\"keys\": {\"HKEY_CURRENT_USER\\\\Software\\\\Velantis\": {\"DVdatafiles\": 1}}}");
  Workbook wb;
  // Row 1 is the header. In the record below, 930 is the time 09:30 and 10508 is month 1, day 05,
  // year 08.
  wb.AddWorksheet("Sheet1").SetValues(1, 1, {{"h"}, {1, 2, 3, 4, 5, 930, 10508}});
  const std::string excel = (files / "logger.xlsx").string();
  wb.SaveAs(excel);
  const Result r = Velantis("convert --excel '" + excel + "' --american");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // No output name was given on the command line, so the text file is looked for beside the
  // workbook, with .txt in place of .xlsx.
  const std::string ascii = testing::TempFolder::ReadFile(files / "logger.txt");
  EXPECT_EQ(ascii.substr(0, 3), " 1 ") << r.output;
  // The five characters of the time and nine blanks fill one zone of 14, after which the date
  // begins. With --american the month comes first, so 10508 reads 01/05/08.
  EXPECT_NE(ascii.find("09:30         01/05/08"), std::string::npos) << ascii;
}

// A file that cannot be read stops the command naming it once, with why.
TEST_F(ImportCliTest, AFileThatCannotBeReadIsNamedOnce) {
  config.WriteFile("settings.json",
                   "{\"keys\": {\"HKEY_CURRENT_USER\\\\Software\\\\Velantis\": {\"DVdatafiles\": 1}}}");
  const std::string target = (files / "target.xlsx").string();
  NewProductWorkbook()->SaveAs(target);
  const std::string damaged = (files / "damaged.xlsx").string();
  // This file begins with the zip signature, so it is taken for a damaged .xlsx. The other one is
  // plain text that merely carries the extension, and it gets a different explanation.
  files.WriteFile("damaged.xlsx", "PK\x03\x04 cut short");
  const std::string text = (files / "notes.xlsx").string();
  files.WriteFile("notes.xlsx", "mast 80 m\n");
  // Counts how often the path occurs in the output. The search resumes one character after each
  // hit, and npos ends it.
  const auto times_named = [&](const std::string& output, const std::string& file) {
    std::size_t n = 0;
    for (std::size_t at = output.find(file); at != std::string::npos; at = output.find(file, at + 1)) ++n;
    return n;
  };
  // The parenthesis is left open on purpose of the search: only this beginning of the explanation
  // has to be found in the output.
  const std::string no_workbook = "it is not a workbook (neither an .xlsx nor an .xls file; it may be a text file";
  struct Row {
    std::string file, arguments, said;
  };
  // Each bad file goes through both commands. They introduce the file in different words, but the
  // reason that follows the colon is the same for both.
  for (const Row& r : {Row{damaged, "convert --excel '" + damaged + "'",
                           "The Excel file " + damaged + " could not be opened: it is not an .xlsx workbook"},
                       Row{damaged, "import '" + target + "' --from '" + damaged + "'",
                           "The file \"" + damaged + "\" could not be opened: it is not an .xlsx workbook"},
                       Row{text, "convert --excel '" + text + "'",
                           "The Excel file " + text + " could not be opened: " + no_workbook},
                       Row{text, "import '" + target + "' --from '" + text + "'",
                           "The file \"" + text + "\" could not be opened: " + no_workbook}}) {
    const Result result = Velantis(r.arguments);
    EXPECT_EQ(result.exit_code, 1) << result.output;
    EXPECT_NE(result.output.find(r.said), std::string::npos) << result.output;
    // Exactly one mention: a second would mean that an outer message repeats a path already given
    // by the inner one.
    EXPECT_EQ(times_named(result.output, r.file), 1u) << result.output;
  }
}

// A source whose user's sheet "input" stands before the program's "Input": the import and the
// listing of its options read "Input", the sheet spelled so. Without a sheet spelled so ("input"
// and "INPUT") neither can tell which is meant: both stop naming the two, the target as it was.
TEST_F(ImportCliTest, OfSheetsAlikeButForLetterCaseTheOneSpelledSoIsRead) {
  const std::string target = (files / "target.xlsx").string();
  NewProductWorkbook()->SaveAs(target);
  // Kept to prove byte for byte that a refused import leaves the target alone.
  const std::string target_bytes = testing::TempFolder::ReadFile(target);
  const std::string other = (files / "other.xlsx").string(), none = (files / "none.xlsx").string();
  {
    auto wb = NewProductWorkbook();
    Worksheet& input = wb->GetWorksheet("Input");
    input.SetValue(3, 1, "mast.txt");
    // The user's sheet goes in front of Input, so a lookup that ignored letter case and took the
    // first match would read user.txt instead of mast.txt.
    wb->AddWorksheet("Extra", SheetPosition::Before(input)).SetValue(3, 1, "user.txt");
    wb->SaveAs(other);
  }
  // Input's Advanced Options block as the program writes it, row 3 at 45; the user's sheet holds a
  // copy of it with 60 there. The settings keep neither.
  ASSERT_EQ(Velantis("options '" + other + "' --set 3=45").exit_code, 0);
  {
    auto wb = LoadWorkbookXlsx(other);
    const Worksheet& input = wb->GetWorksheet("Input");
    Worksheet& users = wb->GetWorksheet("Extra");
    for (int row = 1; row <= 66; ++row)
      for (int col : {54, 55}) users.SetValue(row, col, input.Value(row, col));  // BB:BC
    // Option row 3 sits in worksheet row 5, with its value in column 55. Checking the 45 here
    // makes sure the copy with 60 really differs from it.
    ASSERT_EQ(input.Value(5, 55), CellValue(45.0));
    users.SetValue(5, 55, 60.0);
    wb->SaveAs(other);
  }
  // Without the settings file, the 45 listed below has to come from the workbook itself.
  std::filesystem::remove(config / "settings.json");
  // The name is changed in the package's XML, so the workbook model is never asked to create two
  // sheets whose names differ only in letter case.
  testing::ReplaceInZipPart(other, "xl/workbook.xml", "name=\"Extra\"", "name=\"input\"");
  // The copy is taken between the two renamings: the first file ends up with "input" and "Input",
  // the second with "input" and "INPUT".
  std::filesystem::copy_file(other, none);
  testing::ReplaceInZipPart(none, "xl/workbook.xml", "name=\"Input\"", "name=\"INPUT\"");

  const Result listed = Velantis("options '" + other + "'");
  EXPECT_EQ(listed.exit_code, 0) << listed.output;
  EXPECT_NE(listed.output.find("\n 3 * Reject Wind Speed data, if greater than [m/s]:"), std::string::npos)
      << listed.output;
  // The value closes the line of row 3, directly before row 4 begins. A 60 here would mean that
  // the user's sheet was read.
  EXPECT_NE(listed.output.find(" 45\n 4 "), std::string::npos) << listed.output;

  const std::string alike = "its sheets \"input\" and \"INPUT\" could each be the sheet \"Input\" that the command "
                            "reads (letter case aside), and none is named so exactly.";
  struct Row {
    std::string arguments;
    int exit_code;
    std::string said;
  };
  // The import that succeeds comes last, because it changes the target whose original bytes the
  // refused import is checked against.
  for (const Row& r : {Row{"options '" + none + "'", 1,
                           "The workbook file \"" + none + "\" cannot be opened: " + alike},
                       Row{"import '" + target + "' --from '" + none + "'", 1,
                           "The file \"" + none + "\" could not be opened: " + alike},
                       Row{"import '" + target + "' --from '" + other + "'", 0, "Import Successful!"}}) {
    SCOPED_TRACE(r.arguments);
    const Result result = Velantis(r.arguments);
    EXPECT_EQ(result.exit_code, r.exit_code) << result.output;
    EXPECT_NE(result.output.find(r.said), std::string::npos) << result.output;
    if (r.exit_code != 0) {
      EXPECT_EQ(testing::TempFolder::ReadFile(target), target_bytes);
    }
  }
  // Both values come from the sheet spelled "Input"; the other sheet would have given user.txt and
  // 60.
  const auto saved = LoadWorkbookXlsx(target);
  EXPECT_EQ(saved->GetWorksheet("Input").Value(3, 1).AsText(), "mast.txt");
  EXPECT_EQ(saved->GetWorksheet("Input").Value(5, 55), CellValue(45.0));
}

}  // namespace
}  // namespace velantis
