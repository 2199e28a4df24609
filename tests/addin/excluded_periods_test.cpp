/*
 * Runs WritePeriodsToExclude on a workbook whose Input sheet holds the block of periods in columns
 * BF and BG, then compares the text file it leaves in a temporary folder. The title stands in row
 * 1, the headings in row 2 and the periods from row 3 down. Write returns the abort flag and File
 * reads the result back, so a test fills cells, calls Write and then looks at the file. The last
 * test calls ParseLocaleDate directly, without a workbook.
 */
#include "addin/excluded_periods.h"

#include <gtest/gtest.h>

#include "host/locale/host_locale.h"
#include "host/model/application.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/text/vb_date.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

// Column numbers count from 1: BF is 2 * 26 + 6 = 58.
constexpr int kBF = 58, kBG = 59;
// The whole file when there are no periods. Lines end in CR LF, and the comparisons are byte for
// byte.
const std::string kHeader =
    "Exclude data in between time periods (including both limits):\r\n"
    "dd/mm/yyyy hh:nn:ss - dd/mm/yyyy hh:nn:ss\r\n";

class PeriodsTest : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  testing::ScriptedUi ui;
  // Members are built in the order they are declared, so ui must stand before app, and app before
  // the workbook and sheets taken from it.
  Application app{ui};
  Workbook& wb = app.AddWorkbook();
  Worksheet& input = wb.AddWorksheet("Input");
  Worksheet& other = wb.AddWorksheet("Other");

  // Stores a serial number together with a date format. The format matters: the same kind of
  // number in a General cell is refused as a date.
  void SetDate(int row, int col, double date) {
    input.SetValue(row, col, CellValue(date));
    input.Cells(row, col).SetNumberFormat("d/m/yyyy hh:mm");
  }
  std::string File() { return testing::TempFolder::ReadFile(folder / kPeriodsFileName); }
  bool Write() {
    // Starts as true so that a false result proves the call cleared the flag.
    bool abort = true;
    WritePeriodsToExclude(wb, ui, Locale::Default(), folder.path(), abort);
    return abort;
  }
};

TEST_F(PeriodsTest, MissingBlockIsLaidOutAndTheFileHoldsTheHeader) {
  // With no title in row 1 the block counts as missing, and laying it out clears what stood in its
  // rows.
  input.SetValue(5, kBF, CellValue("left over"));
  EXPECT_FALSE(Write());
  EXPECT_EQ(File(), kHeader);
  EXPECT_EQ(input.Value(1, kBF).AsText(), "Time Periods to Exclude");
  EXPECT_EQ(input.Value(2, kBF).AsText(), "FROM");
  EXPECT_EQ(input.Value(2, kBG).AsText(), "TO");
  EXPECT_TRUE(input.Value(5, kBF).IsEmpty());
  EXPECT_EQ(input.Style(10, kBF).number_format, "d/m/yyyy hh:mm");
  EXPECT_EQ(input.ColumnWidth(kBG), 12);
  EXPECT_EQ(input.Style(1, kBF).borders.top.style, LineStyle::Double);
}

// The title is compared with its case. A lower-case one counts as missing, so the dates below it
// are erased and the file holds no period.
TEST_F(PeriodsTest, LowerCaseTitleLaysTheBlockOutAgain) {
  input.SetValue(1, kBF, CellValue("time periods to exclude"));
  SetDate(3, kBF, DateSerial(2021, 3, 1));
  SetDate(3, kBG, DateSerial(2021, 3, 2));
  EXPECT_FALSE(Write());
  EXPECT_EQ(File(), kHeader);
  EXPECT_TRUE(input.Value(3, kBF).IsEmpty());
}

TEST_F(PeriodsTest, PeriodsUpToTheFirstBlankStartByteForByte) {
  input.SetValue(1, kBF, CellValue(kPeriodsTitle));
  SetDate(3, kBF, DateSerial(2021, 3, 1) + TimeSerial(10, 0, 0));
  SetDate(3, kBG, DateSerial(2021, 3, 1) + TimeSerial(12, 0, 0));
  input.SetValue(4, kBF, CellValue("15/12/2020 23:30"));
  input.SetValue(4, kBG, CellValue("16/12/2020"));
  // Blanks alone count as an empty start and end the list. Row 6 is never read, so its "abc" does
  // not abort the run.
  input.SetValue(5, kBF, CellValue("   "));
  SetDate(6, kBF, DateSerial(2022, 1, 1));
  input.SetValue(6, kBG, CellValue("abc"));
  EXPECT_FALSE(Write());
  EXPECT_EQ(File(), kHeader +
                        "01/03/2021 10:00:00 - 01/03/2021 12:00:00\r\n"
                        "15/12/2020 23:30:00 - 16/12/2020 00:00:00\r\n");
}

// In a workbook that counts dates from 1904 the date cells hold 1904 serials: the periods are the
// same days and times; a typed text is read as it reads.
TEST_F(PeriodsTest, DateCellsOfA1904WorkbookAreReadInItsSystem) {
  wb.date1904 = true;
  input.SetValue(1, kBF, CellValue(kPeriodsTitle));
  SetDate(3, kBF, wb.SerialOfDate(DateSerial(2021, 3, 1) + TimeSerial(10, 0, 0)));
  SetDate(3, kBG, wb.SerialOfDate(DateSerial(2021, 3, 1) + TimeSerial(12, 0, 0)));
  // A text and a date cell in one period: only the cell's serial is converted. The 1904 system
  // counts 1462 days fewer, so shifting the text as well would put the start years away from the
  // end.
  input.SetValue(4, kBF, CellValue("15/12/2020 23:30"));
  SetDate(4, kBG, wb.SerialOfDate(DateSerial(2020, 12, 16)));
  EXPECT_FALSE(Write());
  EXPECT_EQ(File(), kHeader +
                        "01/03/2021 10:00:00 - 01/03/2021 12:00:00\r\n"
                        "15/12/2020 23:30:00 - 16/12/2020 00:00:00\r\n");
}

TEST_F(PeriodsTest, InvalidPeriodsStopWithTheCellSelected) {
  struct Case {
    CellValue start, end;
    // Chooses the number format of the cell, which decides whether a number in it may be read as a
    // date.
    bool start_is_date, end_is_date;
    const char* message;
    int col;
  };
  // The message and the selected cell follow the first fault found: a bad start selects BF, a bad
  // end BG, and a period whose start equals its end selects BF. The number 3000000 is past
  // 2958465, the serial of 31 December 9999.
  const Case cases[] = {
      {CellValue(DateSerial(2021, 3, 1)), CellValue("abc"), true, false,
       "The value: abc is NOT a valid date", kBG},
      {CellValue("31/02/2021"), CellValue(DateSerial(2021, 3, 1)), false, true,
       "The value: 31/02/2021 is NOT a valid date", kBF},
      {CellValue(44000.0), CellValue(DateSerial(2021, 3, 1)), false, true,
       "The value: 44000 is NOT a valid date", kBF},
      {CellValue(DateSerial(2021, 3, 1)), CellValue(DateSerial(2021, 3, 1)), true, true,
       "Check the dates to exclude.", kBF},
      // Numbers in a date format that no calendar has: no date, and said why.
      {CellValue(DateSerial(2021, 3, 1)), CellValue(1e308), true, true,
       "The value: 1E+308 is NOT a valid date\r\n\r\nThe value in BG4, 1E+308, is no date: dates run from 1900 to 9999 !!",
       kBG},
      {CellValue(DateSerial(2021, 3, 1)), CellValue(3000000.0), true, true,
       "The value: 3000000 is NOT a valid date\r\n\r\nThe value in BG4, 3000000, is no date: dates run from 1900 to "
       "9999 !!",
       kBG},
      {CellValue(-1e308), CellValue(DateSerial(2021, 3, 1)), true, true,
       "The value: -1E+308 is NOT a valid date\r\n\r\nThe value in BF4, -1E+308, is no date: dates run from 1900 to "
       "9999 !!",
       kBF},
  };
  for (const Case& c : cases) {
    // Each round writes the title and a valid row 3 again, so that row 4 alone decides the
    // outcome.
    input.SetValue(1, kBF, CellValue(kPeriodsTitle));
    SetDate(3, kBF, DateSerial(2020, 1, 1));
    SetDate(3, kBG, DateSerial(2020, 1, 2));
    input.SetValue(4, kBF, c.start);
    input.Cells(4, kBF).SetNumberFormat(c.start_is_date ? "d/m/yyyy hh:mm" : "General");
    input.SetValue(4, kBG, c.end);
    input.Cells(4, kBG).SetNumberFormat(c.end_is_date ? "d/m/yyyy hh:mm" : "General");
    // Input must not be the active sheet beforehand, or the check on the active sheet below would
    // prove nothing.
    wb.Activate(other);
    ui.ExpectMessageBox({c.message, "Velantis", MsgIcon::Critical, MsgButtons::Ok, 1}, MsgAnswer::Ok);
    EXPECT_TRUE(Write()) << c.message;
    EXPECT_EQ(wb.ActiveSheet(), &input);
    EXPECT_EQ(input.active_cell.row, 4);
    EXPECT_EQ(input.active_cell.col, c.col) << c.message;
    // The message names the cell it selected.
    ASSERT_FALSE(ui.message_cells().empty());
    EXPECT_EQ(ui.message_cells().back(), c.col == kBF ? "Input!BF4" : "Input!BG4") << c.message;
    // The period before the faulty row is already in the file and stays there, although the run
    // was aborted.
    EXPECT_EQ(File(), kHeader + "01/01/2020 00:00:00 - 02/01/2020 00:00:00\r\n");
  }
}

TEST(ParseLocaleDate, Table) {
  struct Case {
    const char* text;
    std::optional<double> date;
  };
  // Slash, hyphen and dot all separate, blanks around the text are ignored, and the year 21 means
  // 2021. A text starting with a four-digit year is read year first. Days and hours that do not
  // exist, and bare digits, give no date.
  const Case cases[] = {
      {"01/03/2021", DateSerial(2021, 3, 1)},
      {" 1-3-2021 10:30 ", DateSerial(2021, 3, 1) + TimeSerial(10, 30, 0)},
      {"1.3.21 10:30:15", DateSerial(2021, 3, 1) + TimeSerial(10, 30, 15)},
      {"2021-03-01", DateSerial(2021, 3, 1)},
      {"29/02/2021", std::nullopt},
      {"44000", std::nullopt},
      {"abc", std::nullopt},
      {"1/3/2021 25:00", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLocaleDate(c.text, Locale::Default()), c.date) << c.text;
  Locale us;
  // With the month first, 3/1/2021 is 1 March; the default locale puts the day first and would
  // make it 3 January.
  us.date_order = DateOrder::MonthDayYear;
  EXPECT_EQ(ParseLocaleDate("3/1/2021", us), DateSerial(2021, 3, 1));
}

}  // namespace
}  // namespace velantis
