/*
 * Checks how logger workbooks become text files with fields in print zones of 14 characters. The
 * small functions for times, dates and zones are called directly; the rest drives a KorvaneForm,
 * which opens the workbook through an Application and writes the records to the file named in
 * Text2. Messages and file dialogs are answered by a ScriptedUi, so each test announces what it
 * expects before it starts the form. The results are then compared as whole files, together with
 * the count of records and the progress texts.
 */
#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xls_reader.h"
#include "import/logger_converter.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/zip_part_edit.h"

namespace velantis {
namespace {

using testing::ScriptedUi;
using testing::TempFolder;

// Pads a field to the next multiple of 14 and always adds at least one blank. Five characters get
// nine blanks, an empty field gets 14, and a field of exactly 14 gets another 14, because it
// pushes the next one a whole zone on.
std::string Zone(const std::string& field) { return field + std::string(14 - field.size() % 14, ' '); }

// A record as the file holds it: padded zones, the last one included, then a carriage return and
// line feed.
std::string Line(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& f : fields) line += Zone(f);
  return line + "\r\n";
}

TEST(LoggerConverter, TimesAndDates) {
  struct Time {
    const char* in;
    const char* out;
  };
  // Times are hours and minutes written as one number, so leading zeros are gone: "5" is five past
  // midnight and "930" is half past nine.
  for (const Time& t : {Time{"0", "00:00"}, Time{"5", "00:05"}, Time{"45", "00:45"}, Time{"930", "09:30"},
                        Time{"1430", "14:30"}}) {
    EXPECT_EQ(ConvertLoggerTime(t.in).value_or("?"), t.out) << t.in;
  }
  // Five digits or none at all give no value, so the caller can tell a refusal from a time.
  EXPECT_FALSE(ConvertLoggerTime("14305"));
  EXPECT_FALSE(ConvertLoggerTime(""));
  // The digits are month, day, year, and a one-digit month makes five of them: 10508 is 1, 05, 08.
  // The flag selects only the order of the output, day first when true.
  EXPECT_EQ(ConvertLoggerDate("10508", true).value_or("?"), "05/01/08");
  EXPECT_EQ(ConvertLoggerDate("10508", false).value_or("?"), "01/05/08");
  EXPECT_EQ(ConvertLoggerDate("123108", true).value_or("?"), "31/12/08");
  EXPECT_EQ(ConvertLoggerDate("123108", false).value_or("?"), "12/31/08");
  // Only five or six digits make a date here; four and seven are both refused.
  EXPECT_FALSE(ConvertLoggerDate("1231", true));
  EXPECT_FALSE(ConvertLoggerDate("1231081", false));
}

TEST(LoggerConverter, PrintZonesOfFourteen) {
  std::string line;
  // The flag is true for the field that begins the line and false for those that follow it.
  AppendPrintZoneField(line, std::string(13, 'a'), true);
  AppendPrintZoneField(line, std::string(14, 'b'), false);  // 14 characters push the next zone on
  AppendPrintZoneField(line, "c", false);
  EndPrintZoneLine(line);
  // The last zone is padded as well, 13 blanks after "c". Ending the line adds no line break,
  // which Line above has to add itself.
  EXPECT_EQ(line, std::string(13, 'a') + " " + std::string(14, 'b') + std::string(14, ' ') + "c" +
                      std::string(13, ' '));
}

// The text file of MakeWorkbook's records with day-first dates: the two invalid records of the
// first sheet left out.
std::string ConvertedRecords() {
  // Numbers carry a blank on both sides, or a minus in place of the first; the text cell "7.25" is
  // written as it stands, and an empty cell leaves a blank zone. In the last record 100000 and
  // 1234567 have too many digits for a time and a date, so they stay plain numbers.
  return Line({" 1 ", " 2.5 ", "-3 ", "", "7.25", "09:30", "05/01/08"}) +
         Line({" 2 ", " 3 ", " 4 ", " 5 ", " 6 ", "14:30", "31/12/08"}) +
         Line({" 5 ", " 1 ", " 1 ", " 1 ", " 1 ", "00:45", "01/07/08"}) +
         Line({" 6 ", " 1 ", " 1 ", " 1 ", " 1 ", " 100000 ", " 1234567 "});
}

class ConverterTest : public ::testing::Test {
 protected:
  // Three sheets: "First" with four records (one with a text cell, one with a date), "Empty"
  // without a header but with rows below, "Third" with two records.
  std::string MakeWorkbook(const std::string& name) {
    Workbook wb;
    Worksheet& first = wb.AddWorksheet("First");
    // Record 3 is refused for the text "n/a". The record in row 5 is valid by its values and is
    // refused only because of the style set below.
    first.SetValues(1, 1, {{"No", "U", "D", "T", "X", "Time", "Date"},
                           {1, 2.5, -3, CellValue(), "7.25", 930, 10508},
                           {2, 3, 4, 5, 6, 1430, 123108},
                           {3, "n/a", 1, 1, 1, 5, 10508},
                           {4, 1, 1, 1, 1, 5, 10508}});
    // A date format alone turns the number 1 in row 5, column 3 into a date, which is not accepted
    // as a measured value.
    CellStyle date;
    date.number_format = "dd/mm/yyyy";
    first.SetStyle(5, 3, date);
    Worksheet& empty = wb.AddWorksheet("Empty", SheetPosition::After(first));
    // Row 1 stays blank while row 2 is filled. The nines appear in no expected output, so the
    // sheet must be passed over.
    empty.SetValues(2, 1, {{9, 9, 9, 9, 9, 9, 9}});
    Worksheet& third = wb.AddWorksheet("Third", SheetPosition::After(empty));
    // The blank row after record 6 ends the sheet: record 7 below it is neither written nor
    // counted in the progress.
    third.SetValues(1, 1, {{"h"}, {5, 1, 1, 1, 1, 45, 70108}, {6, 1, 1, 1, 1, 100000, 1234567}, {CellValue()},
                           {7, 1, 1, 1, 1, 1, 1}});
    const std::string path = (folder / name).string();
    wb.SaveAs(path);
    return path;
  }

  // A loaded form with both file names filled in, ready for the OK button. It works on the
  // fixture's Application, so workbooks opened by it can be inspected there afterwards.
  KorvaneForm Form(const std::string& workbook, const std::string& ascii) {
    KorvaneForm form(app);
    form.Load();
    form.Text1 = workbook;
    form.Text2 = ascii;
    return form;
  }

  // The order matters: app is built from ui, and members are constructed in the order of their
  // declaration and destroyed in reverse.
  TempFolder folder;
  ScriptedUi ui;
  Application app{ui};
};

TEST_F(ConverterTest, AllSheetsInPrintZonesWithInvalidRecordsLeftOut) {
  const std::string path = MakeWorkbook("logger.xlsx");
  KorvaneForm form = Form(path, (folder / "logger.txt").string());
  // The messages follow the order of the records: first the text in record 3, then the date in the
  // record after it.
  ui.ExpectMessage("Velantis", "Invalid Value in cell ! (not a number)");
  ui.ExpectMessage("Velantis", "Invalid Value in cell ! (date)");
  std::vector<std::string> progress;
  form.progress = [&](const std::string& text) { progress.push_back(text); };
  ASSERT_TRUE(form.OKButton_Click());
  EXPECT_EQ(TempFolder::ReadFile(folder / "logger.txt"),
            ConvertedRecords());
  // Two records of the first sheet and two of the third; the refused ones do not count.
  EXPECT_EQ(form.records_written(), 4);
  // Progress is reported for refused records too: four in First, none in Empty and two in Third.
  // The row in the text counts records, so the header is not included.
  ASSERT_EQ(progress.size(), 6u);
  EXPECT_EQ(progress[0], "Converting Sheet: First Row: 1");
  EXPECT_EQ(progress[5], "Converting Sheet: Third Row: 2");
  // The offending cell of the date is the active cell of its sheet, now in front.
  Workbook* wb = app.FindWorkbook("logger.xlsx");
  ASSERT_NE(wb, nullptr);
  EXPECT_EQ(wb->ActiveSheet()->name(), "First");
  EXPECT_EQ(wb->GetWorksheet("First").active_cell, (CellRef{5, 3}));
  // No partial file may remain beside the finished one.
  EXPECT_FALSE(std::filesystem::exists(folder / "logger.txt.part"));
}

// The logger workbook is only read: sheets named as loggers' export tools and scripts name them,
// names no saved workbook may hold, are converted whole, and the progress names each as the file
// holds it.
TEST_F(ConverterTest, SheetsNamedAsNoSavedWorkbookMayNameThemAreConvertedWhole) {
  struct Case {
    const char* first;  // the names of the sheets First and Third in the file, as XML
    const char* third;
    std::string first_held;  // and as the file holds them
    std::string third_held;
  };
  // The names include slashes, brackets, more than 31 characters, two that differ only in letter
  // case, outer apostrophes and control characters. The last case has an empty name, and a third
  // sheet named like the second.
  const Case cases[] = {
      {"Data 01/01/2021", "Data 02/01/2021", "Data 01/01/2021", "Data 02/01/2021"},
      {"Hourly export of the mast logger, 10 min", "Mast [1]", "Hourly export of the mast logger, 10 min", "Mast [1]"},
      {"mast", "MAST", "mast", "MAST"},
      {"'edge'", "a&#9;b&#1;", "'edge'", "a\tb\x01"},
      {"", "Empty", "", "Empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_held + " / " + c.third_held);
    const std::string path = MakeWorkbook("logger.xlsx");
    // The names are put into the XML of a workbook that was saved normally, since saving one with
    // such names is not possible.
    testing::ReplaceInZipPart(path, "xl/workbook.xml", "name=\"First\"", std::string("name=\"") + c.first + "\"");
    testing::ReplaceInZipPart(path, "xl/workbook.xml", "name=\"Third\"", std::string("name=\"") + c.third + "\"");
    // Read after both renamings, so the comparison at the end covers only what the conversion
    // does.
    const std::string bytes = TempFolder::ReadFile(path);
    // A new Application for each case: a workbook already open under the same file name is used
    // instead of the file, so a shared one would convert the first case's sheets again.
    Application one_run{ui};
    KorvaneForm form(one_run);
    form.Load();
    form.Text1 = path;
    // The distance from the start of the array is the case's index, which holds because c is a
    // reference into it. A separate output name for each case avoids the question about
    // overwriting.
    const std::string ascii = "logger-" + std::to_string(&c - cases) + ".txt";
    form.Text2 = (folder / ascii).string();
    ui.ExpectMessage("Velantis", "Invalid Value in cell ! (not a number)");
    ui.ExpectMessage("Velantis", "Invalid Value in cell ! (date)");
    std::vector<std::string> progress;
    form.progress = [&](const std::string& text) { progress.push_back(text); };
    ASSERT_TRUE(form.OKButton_Click());
    EXPECT_EQ(form.records_written(), 4);
    EXPECT_EQ(TempFolder::ReadFile(folder / ascii),
              ConvertedRecords());
    ASSERT_EQ(progress.size(), 6u);
    EXPECT_EQ(progress[0], "Converting Sheet: " + c.first_held + " Row: 1");
    EXPECT_EQ(progress[5], "Converting Sheet: " + c.third_held + " Row: 2");
    EXPECT_EQ(TempFolder::ReadFile(path), bytes) << "the logger workbook was changed";
  }
}

TEST_F(ConverterTest, AmericanDatesAndCancelInTheThirdSheet) {
  const std::string path = MakeWorkbook("logger.xlsx");
  KorvaneForm form = Form(path, (folder / "out.txt").string());
  // Option1 false writes the month first: 10508 becomes 01/05/08 and 70108 becomes 07/01/08.
  form.Option1 = false;
  ui.ExpectMessage("Velantis", "Invalid Value in cell ! (not a number)");
  ui.ExpectMessage("Velantis", "Invalid Value in cell ! (date)");
  // Cancelling takes effect for the record just announced: record 6 is not written. The click
  // still returns true, and the three records before it stay in the file.
  form.progress = [&](const std::string& text) {
    if (text == "Converting Sheet: Third Row: 2") form.ConvertCancelled = true;
  };
  ASSERT_TRUE(form.OKButton_Click());
  EXPECT_EQ(TempFolder::ReadFile(folder / "out.txt"),
            Line({" 1 ", " 2.5 ", "-3 ", "", "7.25", "09:30", "01/05/08"}) +
                Line({" 2 ", " 3 ", " 4 ", " 5 ", " 6 ", "14:30", "12/31/08"}) +
                Line({" 5 ", " 1 ", " 1 ", " 1 ", " 1 ", "00:45", "07/01/08"}));
}

TEST_F(ConverterTest, ChecksBeforeConverting) {
  const std::string path = MakeWorkbook("logger.xlsx");
  folder.WriteFile("exists.txt", "keep me");
  struct Case {
    std::string workbook, ascii, title, message;
    MsgAnswer answer;
  };
  // A name made of blanks counts as no name. Declining to overwrite ends the click just as the
  // errors do.
  const Case cases[] = {
      {path, "  ", "Velantis", "You must give a name for the ASCII file.", MsgAnswer::Ok},
      {path, (folder / "exists.txt").string(), "Velantis: Overwrite file ?",
       "The file " + (folder / "exists.txt").string() + " exists\r\n\r\nOverwrite it ?", MsgAnswer::No},
      {" ", (folder / "a.txt").string(), "Velantis", "You didn't select a file !", MsgAnswer::Ok},
      {(folder / "none.xls").string(), (folder / "a.txt").string(), "Velantis",
       "There is an error in the Excel file name !", MsgAnswer::Ok},
  };
  for (const Case& c : cases) {
    KorvaneForm form = Form(c.workbook, c.ascii);
    ui.ExpectMessage(c.title, c.message, c.answer);
    EXPECT_FALSE(form.OKButton_Click()) << c.message;
    // Checked inside the loop so that a message that never appeared is blamed on its own case.
    ui.VerifyAllShown();
  }
  EXPECT_EQ(TempFolder::ReadFile(folder / "exists.txt"), "keep me");
  EXPECT_FALSE(std::filesystem::exists(folder / "a.txt"));
  // The workbook itself as the ASCII file: refused without a question, the workbook kept.
  KorvaneForm self = Form(path, path);
  ui.ExpectMessage("Velantis", "The ASCII file " + path +
                                   " is the workbook itself: the output would take the workbook's place (or be lost "
                                   "under its save).\r\n\r\nName another file; nothing was written.");
  EXPECT_FALSE(self.OKButton_Click());
  // The converted text of this workbook would be four lines of 100 bytes, so a size above 1000
  // shows that the workbook was not replaced by it.
  EXPECT_TRUE(std::filesystem::file_size(path) > 1000);
}

TEST_F(ConverterTest, BrowseProposesTheTextFileAndAnOpenWorkbookIsUsed) {
  KorvaneForm form(app);
  form.Load();
  // Choosing a workbook also fills in the output name, with .txt in place of the .xls extension.
  ui.ExpectFile("Select the Excel file", std::string("/data/site.xls"));
  form.Browse_Click();
  EXPECT_EQ(form.Text2, "/data/site.txt");
  ui.ExpectFile("Select the Excel file", std::string("/data/SITE.XLS"));
  form.Browse_Click();
  EXPECT_EQ(form.Text2, "/data/SITE.XLS");

  // A workbook of the same file name already open is converted, not the file at the path.
  const std::string path = MakeWorkbook("logger.xlsx");
  Workbook& open = app.AddWorkbook();
  // Nothing has to exist at this path: the match goes by file name alone, so the folders may
  // differ.
  open.set_path("/elsewhere/logger.xlsx");
  open.AddWorksheet("Only").SetValues(1, 1, {{"h"}, {8, 1, 1, 1, 1, 1, 1}});
  KorvaneForm again = Form(path, (folder / "open.txt").string());
  ASSERT_TRUE(again.OKButton_Click());
  // No messages were announced, although the file at the path would raise two. The date 1 has too
  // few digits and stays a number, while the time 1 becomes 00:01.
  EXPECT_EQ(TempFolder::ReadFile(folder / "open.txt"), Line({" 8 ", " 1 ", " 1 ", " 1 ", " 1 ", "00:01", " 1 "}));
}

TEST_F(ConverterTest, LegacyWorkbookDatesAreRefused) {
  const std::string path = std::string(VELANTIS_SOURCE_DIR) + "/tests/data/host_logger_small.xls";
  // The file is read separately to count its records, so the number of expected messages follows
  // the data. Rows and columns count from zero here, and row 0 is the header.
  const XlsWorkbook xls = ReadXlsWorkbook(path);
  const XlsSheet* logger = xls.Find("LOGGER");
  ASSERT_NE(logger, nullptr);
  int records = 0;
  while (!logger->Value(records + 1, 0).IsEmpty()) ++records;
  // Without at least one record the remaining checks would hold for a conversion that does
  // nothing.
  ASSERT_GT(records, 0);
  for (int i = 0; i < records; ++i) ui.ExpectMessage("Velantis", "Invalid Value in cell ! (date)");
  KorvaneForm form = Form(path, (folder / "legacy.txt").string());
  ASSERT_TRUE(form.OKButton_Click());
  EXPECT_EQ(form.records_written(), 0);
  EXPECT_EQ(TempFolder::ReadFile(folder / "legacy.txt"), "");
}

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

// Texts that look like dates or times are refused as dates, other texts as not numbers; texts as
// long as a cell holds (32,000 characters) are judged as quickly and without running out of
// stack.
TEST(LoggerConverterTexts, DateLikeTextsIncludingCellsOfThirtyTwoThousandCharacters) {
  struct Case {
    std::string text;
    bool date;
  };
  // Minutes and seconds need two digits, so "1/2/3 4:05" is a date and "1/2/3 4:5" is not. Two
  // parts are enough, as in "2020-1", but a first part of five digits is too long. Blanks around
  // the text do not count, however many there are.
  const std::vector<Case> cases = {
      {" 31/12/2020 ", true},
      {"12:30 pm", true},
      {"7:05:09", true},
      {"1/2/3 4:05", true},
      {"1/2/3 4:5", false},
      {"12345/1", false},
      {"2020-1", true},
      {"12:3", false},
      {std::string(32000, ' ') + "x", false},
      {std::string(32000, ' ') + "1/2", true},
      {"1/2" + std::string(32000, ' '), true},
      {std::string(32000, '7'), false},
  };
  TempFolder folder;
  ScriptedUi ui;
  Application app{ui};
  Workbook wb;
  Worksheet& ws = wb.AddWorksheet("Logger");
  ws.SetValues(1, 1, {{"No", "U", "D", "T", "X", "Time", "Date"}});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Row 1 holds the headings, so case 0 goes into row 2.
    const int row = int(i) + 2;
    // The text is the only questionable cell of its record, so each case raises exactly one
    // message, in the order of the list.
    ws.SetValues(row, 1, {{double(i + 1), cases[i].text, 1, 1, 1, 930, 10508}});
    ui.ExpectMessage("Velantis", cases[i].date ? "Invalid Value in cell ! (date)" : "Invalid Value in cell ! (not a number)");
  }
  const std::string path = (folder / "long.xlsx").string();
  wb.SaveAs(path);
  KorvaneForm form(app);
  form.Load();
  form.Text1 = path;
  form.Text2 = (folder / "long.txt").string();
  ASSERT_TRUE(form.StartConverting());
  // Each record holds a refused text, so not one may be written, yet the conversion as a whole
  // still succeeds.
  EXPECT_EQ(form.records_written(), 0);
}

}  // namespace
}  // namespace velantis
