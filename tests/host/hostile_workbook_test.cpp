// Workbooks made to hurt: absurd numbers, names and sizes in the file's parts, and values no
// spreadsheet can hold in the model. None crashes, hangs or loses a sheet; what cannot be saved
// is refused with the cell named.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_model_part.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"
#include "support/zip_part_edit.h"

namespace velantis {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::string HostileSaveError(const Workbook& wb, const fs::path& file) {
  try {
    SaveWorkbookXlsx(wb, file.string());
  } catch (const HostError& e) {
    return e.what();
  }
  return "";
}

// A name no workbook may hold, or one another sheet holds, is refused with the sheet named as the
// file holds it: a name given in its place would make the user's formulas name another sheet. The
// advice is one that works for that name: a spreadsheet program may drop a sheet named with [ or an
// edge apostrophe, cannot open a file with a control character or a byte that is no UTF-8 in a
// name, and renames the later of two sheets of one name, pointing its formulas at the other; of
// such a pair the user's sheet is the one to rename, not the program's ("Data" here). Read only to
// be read, the same file keeps every name as it holds it, and is never saved.
TEST(HostileWorkbook, ASheetNameNoWorkbookMayHoldIsRefusedAsTheFileHoldsIt) {
  struct Case {
    const char* name;  // the second sheet's name in the file, as XML
    std::string held;  // the name as the file holds it
    std::string said;
    std::string advice;
    const char* first = "Data";  // the first sheet's name; "Data" is the program's own
  };
  const std::string in_a_spreadsheet_program = "Open the workbook in a spreadsheet program, ";
  const std::string with_its_writer =
      "so do not save the workbook from one: rename the sheet with the program or script that wrote the workbook, to "
      "a name of at most 31 characters, without [ ] \\ : / ? * and without an apostrophe at its start or end, and run "
      "the command again.";
  const Case cases[] = {
      {"DATA", "DATA", "two of its sheets are named \"Data\" and \"DATA\", and no two sheets of a workbook may have one name",
       "A spreadsheet program gives the later of the two another name when it opens the workbook, and formulas that "
       "named that sheet then name the other, so do not save the workbook from one: rename the sheet \"DATA\" (not "
       "\"Data\", a sheet of this program's) with the program or script that wrote the workbook, to a name no other "
       "sheet has, and run the command again."},
      {"Data", "Data", "two of its sheets are named \"Data\", and no two",
       "so do not save the workbook from one: rename the one of them that is not this program's sheet \"Data\" (this "
       "program's is the one that holds its form) with the program or script that wrote the workbook, to a name no "
       "other sheet has, and run the command again."},
      {"DATA", "DATA", "two of its sheets are named \"data\" and \"DATA\", and no two",
       "rename the one of them that is not this program's sheet \"Data\" (this program's is the one that holds its "
       "form) with the program or script that wrote the workbook, to a name no other sheet has, and give the other "
       "the name \"Data\", as this program spells it, and run the command again.",
       "data"},
      {"Notes", "Notes", "two of its sheets are named \"notes\" and \"Notes\"",
       "so do not save the workbook from one: rename one of them with the program or script", "notes"},
      {"Hourly mean wind speed at 80 m in m s-1", "Hourly mean wind speed at 80 m in m s-1",
       "its sheet \"Hourly mean wind speed at 80 m in m s-1\" has a name of 39 characters, more than the 31",
       in_a_spreadsheet_program + "rename the sheet to a name of at most 31 characters, without [ ] \\ : / ? * and "
                                  "without an apostrophe at its start or end, save it, and run the command again."},
      {"a[b]", "a[b]", "the name of its sheet \"a[b]\" holds the character [, which a sheet's name may not hold.",
       "A spreadsheet program may leave such a sheet out when it opens the workbook, cells and all, " + with_its_writer},
      {"Data 01/01/2021, hourly export of the logger", "Data 01/01/2021, hourly export of the logger",
       "the name of its sheet \"Data 01/01/2021, hourly export of the logger\" holds the character /,", with_its_writer},
      {"x\\y", "x\\y", "the name of its sheet \"x\\y\" holds the character \\,", with_its_writer},
      {"'quoted", "'quoted", "the name of its sheet \"'quoted\" begins with an apostrophe", with_its_writer},
      {"Tom's data'", "Tom's data'", "the name of its sheet \"Tom's data'\" ends with an apostrophe", with_its_writer},
      {"&#x202E;a&#10;b?", "\u202Ea\nb?", "the name of its sheet \"\\u202Ea\\x0Ab?\" holds the character ?", with_its_writer},
      {"mast&#1;80m", "mast\x01" "80m", "the name of its sheet \"mast\\x0180m\" holds the control character \\x01, which no "
                                      "workbook file may hold.",
       "A spreadsheet program cannot open such a workbook: rename the sheet with the program or script"},
      {"mast&#xFFFE;80m", "mast\xEF\xBF\xBE" "80m",
       "the name of its sheet \"mast\\uFFFE80m\" holds the character U+FFFE, which no workbook file may hold.",
       "A spreadsheet program cannot open such a workbook: rename the sheet with the program or script"},
      {"mast\xFF" "80m", "mast\xFF" "80m",
       "the name of its sheet \"mast\\xFF80m\" holds the byte \\xFF, which is not UTF-8 text, as every name a workbook "
       "file holds must be.",
       "A spreadsheet program cannot open such a workbook: rename the sheet with the program or script"},
      {"", "", "one of its sheets has no name.",
       in_a_spreadsheet_program + "give the sheet a name of at most 31 characters, without [ ] \\ : / ? * and without "
                                  "an apostrophe at its start or end (the program may have named it already), save it"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder / "names.xlsx";
    Workbook wb;
    wb.AddWorksheet(c.first).SetValue(1, 1, 1.0);
    wb.AddWorksheet("Other", SheetPosition::After(wb.GetWorksheet(c.first))).SetValue(1, 1, 2.0);
    SaveWorkbookXlsx(wb, file.string());
    testing::ReplaceInZipPart(file, "xl/workbook.xml", "name=\"Other\"", std::string("name=\"") + c.name + "\"");
    try {
      LoadWorkbookXlsx(file.string(), nullptr, WorkbookUse::MaySave, {"Data"});
      ADD_FAILURE() << "read";
    } catch (const HostError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("The workbook file '" + file.string() + "' cannot be opened: ", 0), 0U) << what;
      EXPECT_NE(what.find(c.said), std::string::npos) << what;
      EXPECT_NE(what.find(c.advice), std::string::npos) << what;
    }
    const auto read = LoadWorkbookXlsx(file.string(), nullptr, WorkbookUse::OnlyRead);
    ASSERT_EQ(read->SheetCount(), 2);
    EXPECT_EQ(read->SheetAt(1).name(), c.first);
    EXPECT_EQ(read->SheetAt(2).name(), c.held);
    EXPECT_EQ(static_cast<const Worksheet&>(read->SheetAt(2)).Value(1, 1), CellValue(2.0));
    EXPECT_NE(HostileSaveError(*read, folder / "again.xlsx").find("was opened only to be read; it is not saved."),
              std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "again.xlsx"));
  }
}

TEST(HostileWorkbook, AbsurdNumbersOfTheSheetPartsAreKeptInRange) {
  TempFolder folder;
  const fs::path file = folder / "panes.xlsx";
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Data");
  ws.SetValue(1, 1, 5.0);
  ws.SetValue(2, 1, 6.0);
  ws.freeze_panes = CellRef{2, 2};
  SaveWorkbookXlsx(wb, file.string());
  testing::ReplaceInZipPart(file, "xl/worksheets/sheet1.xml", "xSplit=\"1\"", "xSplit=\"2147483647\"");
  testing::ReplaceInZipPart(file, "xl/worksheets/sheet1.xml", "ySplit=\"1\"", "ySplit=\"1e308\"");
  testing::ReplaceInZipPart(file, "xl/worksheets/sheet1.xml", "<v>6</v>", "<v>inf</v>");
  auto loaded = LoadWorkbookXlsx(file.string());
  const Worksheet& back = loaded->GetWorksheet("Data");
  ASSERT_TRUE(back.freeze_panes.has_value());
  EXPECT_EQ(back.freeze_panes->col, kMaxColumns);
  EXPECT_EQ(back.freeze_panes->row, kMaxRows);
  EXPECT_EQ(back.Value(1, 1).Number(), 5.0);
  EXPECT_FALSE(back.Value(2, 1).IsNumber() && !std::isfinite(back.Value(2, 1).Number()));
  EXPECT_EQ(HostileSaveError(*loaded, folder / "again.xlsx"), "");
}

// A number cell whose file text is no finite number keeps that text: whoever reads the cell sees
// that it holds no number, instead of a 0.
TEST(HostileWorkbook, NumberCellsThatHoldNoFiniteNumberKeepTheirText) {
  TempFolder folder;
  for (const char* text : {"inf", "-inf", "nan", "1e309", "-1E400"}) {
    const fs::path file = folder / "numbers.xlsx";
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Input");
    ws.SetValue(1, 1, 5.0);
    ws.SetValue(2, 1, 6.0);
    SaveWorkbookXlsx(wb, file.string());
    testing::ReplaceInZipPart(file, "xl/worksheets/sheet1.xml", "<v>6</v>", std::string("<v>") + text + "</v>");
    auto loaded = LoadWorkbookXlsx(file.string());
    const Worksheet& back = loaded->GetWorksheet("Input");
    EXPECT_EQ(back.Value(1, 1), CellValue(5.0)) << text;
    EXPECT_EQ(back.Value(2, 1), CellValue(text)) << text;
    EXPECT_EQ(HostileSaveError(*loaded, folder / "again.xlsx"), "") << text;
  }
}

TEST(HostileWorkbook, AbsurdPositionsAndSizesInThePrivatePartAreKeptInRange) {
  TempFolder folder;
  const fs::path file = folder / "picture.xlsx";
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Data");
  ws.SetValue(1, 1, 1.0);
  ws.AddChart(10, 20, 300, 200, "Chart A");
  SaveWorkbookXlsx(wb, file.string());
  testing::ReplaceInZipPart(file, kModelPartName, "\"left\":10.0", "\"left\":1e308");
  testing::ReplaceInZipPart(file, kModelPartName, "\"width\":300.0", "\"width\":1e308");
  auto loaded = LoadWorkbookXlsx(file.string());
  const ChartObject* chart = loaded->GetWorksheet("Data").FindChart("Chart A");
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(std::isfinite(chart->left) && chart->left <= 2.0e7);
  EXPECT_TRUE(std::isfinite(chart->width) && chart->width <= 2.0e7);
  // The save of what was read ends (it used to loop for ever on a size of 1e308).
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(HostileSaveError(*loaded, folder / "again.xlsx"), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(HostileWorkbook, NonFiniteNumbersAreRefusedWithTheCellNamed) {
  TempFolder folder;
  const fs::path file = folder / "book.xlsx";
  {
    Workbook wb;
    wb.AddWorksheet("Results").SetValue(1, 1, 1.0);
    SaveWorkbookXlsx(wb, file.string());
  }
  struct Case {
    double value;
    const char* what;
  };
  for (const Case& c : {Case{std::numeric_limits<double>::infinity(), "infinite"},
                        Case{-std::numeric_limits<double>::infinity(), "infinite"},
                        Case{std::numeric_limits<double>::quiet_NaN(), "NaN"}}) {
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Results");
    ws.SetValue(3, 4, c.value);
    const std::string error = HostileSaveError(wb, file);
    EXPECT_NE(error.find("Results!D3 holds a number that is not finite (" + std::string(c.what) + ")"), std::string::npos)
        << error;
    // A formula whose cached value is not finite is refused the same way.
    Workbook wf;
    wf.AddWorksheet("Results").SetFormula(2, 2, "=A1/0", c.value);
    EXPECT_NE(HostileSaveError(wf, file).find("Results!B2"), std::string::npos);
  }
  // The file on disk is the one saved before.
  EXPECT_EQ(LoadWorkbookXlsx(file.string())->GetWorksheet("Results").Value(1, 1).Number(), 1.0);
}

TEST(HostileWorkbook, TextsLongerThanACellHoldsAreRefusedWithTheCellNamed) {
  TempFolder folder;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Log");
  ws.SetValue(1, 1, std::string(32767, 'a'));  // the longest a cell holds: saved
  EXPECT_EQ(HostileSaveError(wb, folder / "fits.xlsx"), "");
  EXPECT_EQ(LoadWorkbookXlsx((folder / "fits.xlsx").string())->GetWorksheet("Log").Value(1, 1).Text().size(), 32767u);
  ws.SetValue(2, 3, std::string(32768, 'b'));
  const std::string error = HostileSaveError(wb, folder / "long.xlsx");
  EXPECT_NE(error.find("Log!C2 has 32768 characters; a cell holds at most 32767"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(folder / "long.xlsx"));
}

TEST(HostileWorkbook, AMergeOverMostOfTheSheetIsSavedAndReadBack) {
  TempFolder folder;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Data");
  ws.SetValue(1, 1, 1.0);
  ws.Merge(*ParseRangeAddress("BH100:XFD1048576"));
  ws.Merge(*ParseRangeAddress("A2:C3"));
  const fs::path file = folder / "merged.xlsx";
  ASSERT_EQ(HostileSaveError(wb, file), "");
  EXPECT_LT(fs::file_size(file), 1u << 20);
  auto loaded = LoadWorkbookXlsx(file.string());
  const auto& merged = loaded->GetWorksheet("Data").MergedRanges();
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(RangeAddress(merged[0]), "BH100:XFD1048576");
  EXPECT_EQ(RangeAddress(merged[1]), "A2:C3");
}

TEST(HostileWorkbook, CellsFarOutCostWhatTheyHold) {
  // One value in the last cell, and a column of values in the last column: stored, cleared,
  // saved and read in a time that follows the cells (the whole sheet has 17 billion cells).
  TempFolder folder;
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("TempData");
  ws.SetValue(1, 1, 1.0);
  ws.SetValue(kMaxRows, kMaxColumns, 2.0);
  for (int r = 1; r <= 2000; ++r) ws.SetValue(r * 50, kMaxColumns - 1, double(r));
  EXPECT_EQ(ws.StoredCellCount(), 2002u);
  EXPECT_EQ(RangeAddress(*ws.UsedRange()), "A1:XFD1048576");
  const fs::path file = folder / "far.xlsx";
  ASSERT_EQ(HostileSaveError(wb, file), "");
  auto loaded = LoadWorkbookXlsx(file.string());
  Worksheet& back = loaded->GetWorksheet("TempData");
  EXPECT_EQ(back.Value(kMaxRows, kMaxColumns).Number(), 2.0);
  EXPECT_EQ(back.Value(100000, kMaxColumns - 1).Number(), 2000.0);
  back.AllCells().Clear();
  EXPECT_EQ(back.StoredCellCount(), 0u);
  EXPECT_FALSE(back.UsedRange().has_value());
}

// A sheet of the file that cannot be read is left out; the print areas and the active tab,
// which count the file's sheets, still land on the sheets they belong to.
TEST(HostileWorkbook, ASheetNamedByAMissingRelationshipIsRefusedNotDropped) {
  // A save would lose the sheet (and could move its print area onto another): the file is damaged.
  TempFolder folder;
  const fs::path file = folder / "skipped.xlsx";
  Workbook wb;
  Worksheet& a = wb.AddWorksheet("A");
  Worksheet& b = wb.AddWorksheet("B", SheetPosition::After(a));
  Worksheet& c = wb.AddWorksheet("C", SheetPosition::After(b));
  for (Worksheet* ws : {&a, &b, &c}) ws->SetValue(1, 1, 1.0);
  c.page_setup.print_area = "$A$1:$D$20";
  wb.Activate(c);
  SaveWorkbookXlsx(wb, file.string());
  testing::ReplaceInZipPart(file, "xl/workbook.xml", "r:id=\"rId2\"", "r:id=\"rId99\"");
  try {
    LoadWorkbookXlsx(file.string());
    ADD_FAILURE() << "the workbook was read without its sheet B";
  } catch (const HostError& e) {
    EXPECT_EQ(std::string(e.what()), "The workbook file '" + file.string() +
                                         "' is damaged: xl/workbook.xml refers to the relationship 'rId99', which "
                                         "xl/_rels/workbook.xml.rels does not hold.");
  }
}

// A note whose text is no UTF-8 (another program wrote its bytes as they came) is refused when a
// workbook a command may save is opened, in words naming the cell; a save would stop on it
// anyway, in the words of the JSON library. Read only to be read, the workbook opens.
TEST(HostileWorkbook, ANoteThatIsNoUtf8TextIsRefusedWhenTheWorkbookIsOpened) {
  TempFolder folder;
  const fs::path file = folder / "note.xlsx";
  Workbook wb;
  wb.AddWorksheet("Input").SetNote(40, 3, "logger NOTE of the north mast");
  SaveWorkbookXlsx(wb, file.string());
  testing::ReplaceInZipPart(file, "xl/comments1.xml", "NOTE", "N\xFFTE");
  try {
    LoadWorkbookXlsx(file.string(), nullptr, WorkbookUse::MaySave);
    ADD_FAILURE() << "read";
  } catch (const HostError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The workbook file '" + file.string() + "' cannot be opened: the note of cell C40 of its sheet \"Input\" "
              "holds the byte \\xFF, which is not UTF-8 text, as every text a workbook file holds must be. A spreadsheet "
              "program cannot open such a workbook: correct the note with the program or script that wrote the "
              "workbook, and run the command again.");
  }
  const auto read = LoadWorkbookXlsx(file.string(), nullptr, WorkbookUse::OnlyRead);
  EXPECT_EQ(read->GetWorksheet("Input").Note(40, 3), "logger N\xFFTE of the north mast");
}

}  // namespace
}  // namespace velantis
