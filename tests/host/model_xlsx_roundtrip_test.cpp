/*
 * Checks that a workbook survives being written to .xlsx and read back, and that failures leave
 * the disk and the user informed properly. BuildEverything fills a workbook and ExpectEverything
 * holds the matching expectations, so a feature added to one needs its counterpart in the other.
 * The main test runs save and load twice, checking after each load. The remaining tests cover
 * refused saves, unreadable files and the standard column width.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/model/host_error.h"
#include "host/model/palette.h"
#include "host/model/workbook.h"
#include "host/xlsx/xlsx_reader.h"
#include "host/xlsx/xlsx_writer.h"
#include "support/temp_folder.h"
#include "support/png_pixels.h"

namespace velantis {
namespace {

// Builds a workbook that uses every feature the writer knows.
void BuildEverything(Workbook& wb) {
  wb.SetProperty("Title", "Site Άλφα");
  wb.SetProperty("Comments", "layout 3");
  Worksheet& ws = wb.AddWorksheet("Data");
  ws.SetValue(1, 1, "Month");
  ws.SetValue(1, 2, "Speed");
  for (int m = 1; m <= 12; ++m) {
    ws.SetValue(m + 1, 1, m);
    // Month m goes to row m + 1 with 5 + m/4, so December in row 13 holds 8.0, which
    // ExpectEverything checks.
    ws.SetValue(m + 1, 2, 5.0 + m / 4.0);
  }
  // The second argument is the result stored with the formula. It agrees with the data: the months
  // average 6.5, and 5 + 6.5/4 = 6.625.
  ws.GetRange("B14").SetFormula("=AVERAGE(B2:B13)", 6.625);
  ws.SetValue(15, 1, true);
  ws.SetValue(15, 2, CellError::Div0);
  ws.SetValue(16, 1, 41275.5);  // 01/01/2013 12:00
  ws.GetRange("A16").SetNumberFormat("dd/mm/yyyy hh:mm");
  ws.SetValue(17, 1, "U m/s²");
  // The italic part reaches the end of the text, so the cell splits into exactly two runs: a plain
  // beginning and an italic tail.
  ws.Cells(17, 1).SetCharactersFont(5, 3, [](Font& f) { f.italic = true; });
  Range head = ws.GetRange("A1:B1");
  head.SetBold();
  head.SetFontColour(Colour::FromRgb(Rgb(0, 0, 128)));
  head.SetFill(Colour::FromIndex(6));
  // Draws only the outline of A1:B1: A1 gets a left edge and B1 a right edge, but the line between
  // them stays empty. The expectations test both sides.
  head.BorderAround(LineStyle::Continuous, BorderWeight::Medium);
  head.SetHorizontalAlignment(HAlign::Center);
  ws.GetRange("B2:B14").SetNumberFormat("0.00");
  ws.GetRange("D1:F1").Merge();
  ws.SetValue(1, 4, "Merged title");
  ws.GetRange("D1").SetWrapText();
  ws.SetNote(2, 2, "measured at 80 m");
  ws.SetColumnWidth(1, 14.5);
  ws.SetColumnHidden(7, true);
  ws.SetRowHeight(3, 24);
  ws.SetRowHidden(20, true);
  ws.gridlines = false;
  ws.zoom = 85;
  // Selecting B5 sets the sheet's active cell, expected back as row 5, column 2.
  ws.GetRange("B5").Select();
  ws.page_setup.left_footer = "&D &T";
  ws.page_setup.orientation = PageOrientation::Landscape;
  ws.page_setup.fit_to_pages_wide = 1;
  // Wide is 1 and tall is 0, so swapping the two, or treating zero as not set, would be noticed.
  ws.page_setup.fit_to_pages_tall = 0;
  ws.page_setup.center_horizontally = true;

  ChartObject& c = ws.AddChart(ws.GetRange("D3").Left(), ws.GetRange("D3").Top(), 360, 216, "MonthChart");
  c.chart.type = ChartType::Column3D;
  c.chart.title.Set("Mean speed");
  // The single run covers the first four characters, "Mean", and the rest of the title has no run
  // of its own.
  c.chart.title.runs = {TextRun{0, 4, Font{}}};
  Series& s = c.chart.AddSeries("Speed", "=Data!$B$2:$B$13", "=Data!$A$2:$A$13");
  s.fill.colour = Colour::FromIndex(5);
  s.trendline = Trendline{TrendlineType::Polynomial, 2, true, true, "", {}};
  // This series has its own chart type and axis group inside a 3-D column chart. Both must come
  // back from the file even though the chart as a whole has another type.
  Series& s2 = c.chart.AddSeries("Line", "=Data!$B$2:$B$13", "=Data!$A$2:$A$13");
  s2.chart_type = ChartType::LineMarkers;
  s2.axis_group = AxisGroup::Secondary;
  Axis& y = c.chart.GetAxis(AxisKind::Value);
  y.minimum = 0;
  y.maximum = 12;
  y.major_unit = 2;
  y.title.Set("m/s");
  c.chart.legend.position = LegendPosition::Bottom;

  Shape& pic = ws.AddPictureData("WindRose.png", testing::SmallPngBytes(), ws.GetRange("H2").Left(), ws.GetRange("H2").Top());
  pic.file_name = "/tmp/WindRose.png";
  Shape& dd = ws.AddDropDown("Drop Down 3", 300, 20, 90, 16);
  dd.drop_down.list_fill_range = "$A$2:$A$13";
  dd.drop_down.linked_cell = "$C$1";
  dd.drop_down.drop_down_lines = 12;
  dd.drop_down.value = 3;
  dd.drop_down.on_action = "MyRoutine";

  // Each new sheet is placed after the previous one, giving Data, DayChart, TempData, the order
  // that the SheetAt checks rely on.
  ChartSheet& cs = wb.AddChartSheet("DayChart", SheetPosition::After(ws));
  cs.chart.type = ChartType::XYScatterLines;
  cs.chart.AddSeries("Day", "=Data!$B$2:$B$13", "=Data!$A$2:$A$13");
  Worksheet& hidden = wb.AddWorksheet("TempData", SheetPosition::After(cs));
  hidden.SetValue(1, 1, 1.0);
  hidden.visibility = SheetVisibility::Hidden;
  // Adding sheets moves the activity to the newest one, so Data is activated last; the loaded
  // workbook must open on it.
  ws.Activate();
}

// The ASSERT macros leave only this function, not the calling test, so after a failure here the
// caller still goes on to its next step.
void ExpectEverything(const Workbook& wb) {
  ASSERT_EQ(wb.SheetCount(), 3);
  EXPECT_EQ(wb.SheetAt(1).name(), "Data");
  EXPECT_EQ(wb.SheetAt(2).kind(), SheetKind::Chart);
  EXPECT_EQ(wb.SheetAt(3).visibility, SheetVisibility::Hidden);
  EXPECT_EQ(wb.ActiveSheet()->name(), "Data");
  EXPECT_EQ(wb.Property("Title"), "Site Άλφα");
  EXPECT_EQ(wb.Property("Comments"), "layout 3");
  const Worksheet& ws = wb.GetWorksheet("Data");
  EXPECT_EQ(ws.Value(1, 1), CellValue("Month"));
  EXPECT_DOUBLE_EQ(ws.Value(13, 2).Number(), 8.0);
  EXPECT_EQ(ws.Formula(14, 2), "=AVERAGE(B2:B13)");
  EXPECT_DOUBLE_EQ(ws.Value(14, 2).Number(), 6.625);
  EXPECT_EQ(ws.Value(15, 1), CellValue(true));
  EXPECT_EQ(ws.Value(15, 2), CellValue(CellError::Div0));
  // Compares by meaning, not by text: the format may come back spelled differently as long as it
  // still counts as a date format.
  EXPECT_TRUE(IsDateFormat(ws.Style(16, 1).number_format));
  EXPECT_EQ(ws.Style(5, 2).number_format, "0.00");
  ASSERT_EQ(ws.Runs(17, 1).size(), 2u);
  EXPECT_TRUE(ws.Runs(17, 1)[1].font.italic);
  const CellStyle& h = ws.Style(1, 1);
  EXPECT_TRUE(h.font.bold);
  // BuildEverything never names a font, so this checks that the model's default one is kept
  // through the file.
  EXPECT_EQ(h.font.name, "Arial");
  EXPECT_EQ(h.font.colour.Resolve(), Rgb(0, 0, 128));
  // The fill was set as palette index 6, which resolves to yellow. Comparing resolved colours
  // accepts either an index or an RGB value from the reader.
  EXPECT_EQ(h.fill.colour.Resolve(), Rgb(255, 255, 0));
  EXPECT_EQ(h.borders.left.weight, BorderWeight::Medium);
  EXPECT_TRUE(h.borders.right.IsNone());
  EXPECT_EQ(ws.Style(1, 2).borders.right.weight, BorderWeight::Medium);
  EXPECT_EQ(h.alignment.horizontal, HAlign::Center);
  EXPECT_TRUE(ws.Style(1, 4).alignment.wrap);
  ASSERT_EQ(ws.MergedRanges().size(), 1u);
  // The block is given as first row, first column, last row, last column: D1:F1 is row 1, columns
  // 4 to 6.
  EXPECT_EQ(ws.MergedRanges()[0], RangeRef::Block(1, 4, 1, 6));
  EXPECT_EQ(ws.Note(2, 2), "measured at 80 m");
  EXPECT_NEAR(ws.ColumnWidth(1), 14.5, 0.1);  // whole pixels
  EXPECT_TRUE(ws.ColumnHidden(7));
  EXPECT_DOUBLE_EQ(ws.RowHeight(3), 24);
  EXPECT_TRUE(ws.RowHidden(20));
  EXPECT_FALSE(ws.gridlines);
  EXPECT_EQ(ws.zoom, 85);
  EXPECT_EQ(ws.active_cell, (CellRef{5, 2}));
  EXPECT_EQ(ws.page_setup.left_footer, "&D &T");
  EXPECT_EQ(ws.page_setup.orientation, PageOrientation::Landscape);
  EXPECT_EQ(ws.page_setup.fit_to_pages_wide, 1);
  EXPECT_EQ(ws.page_setup.fit_to_pages_tall, 0);
  EXPECT_TRUE(ws.page_setup.center_horizontally);

  const ChartObject* c = ws.FindChart("MonthChart");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->chart.type, ChartType::Column3D);
  EXPECT_EQ(c->chart.title.text, "Mean speed");
  EXPECT_EQ(c->chart.title.runs.size(), 1u);
  ASSERT_EQ(c->chart.SeriesCount(), 2);
  // The series was added with a leading "=", which the reference text does not include.
  EXPECT_EQ(c->chart.SeriesAt(1)->values.Text(), "Data!$B$2:$B$13");
  EXPECT_EQ(c->chart.SeriesAt(1)->categories.Text(), "Data!$A$2:$A$13");
  EXPECT_TRUE(c->chart.SeriesAt(1)->trendline->display_r_squared);
  EXPECT_EQ(c->chart.SeriesAt(2)->chart_type, ChartType::LineMarkers);
  EXPECT_EQ(c->chart.SeriesAt(2)->axis_group, AxisGroup::Secondary);
  EXPECT_EQ(c->chart.GetAxis(AxisKind::Value).maximum, 12);
  EXPECT_EQ(c->chart.GetAxis(AxisKind::Value).title.text, "m/s");
  EXPECT_EQ(c->chart.legend.position, LegendPosition::Bottom);
  const Shape* pic = ws.FindShape("WindRose.png");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->image_data, testing::SmallPngBytes());
  // The pixel size was never set by the builder; it belongs to the small test image.
  EXPECT_EQ(pic->pixel_width, 4);
  const Shape* dd = ws.FindShape("Drop Down 3");
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(dd->kind, ShapeKind::DropDown);
  EXPECT_EQ(dd->drop_down.linked_cell, "$C$1");
  EXPECT_EQ(dd->drop_down.value, 3);
  EXPECT_EQ(dd->drop_down.on_action, "MyRoutine");
  // The lower-case name also checks that chart sheets are found without regard to case.
  const ChartSheet* cs = wb.FindChartSheet("daychart");
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->chart.type, ChartType::XYScatterLines);
  EXPECT_EQ(cs->chart.SeriesAt(1)->name, "Day");
}

TEST(ModelXlsx, SaveLoadSaveKeepsWhatTheWorkbookShows) {
  testing::TempFolder dir;
  Workbook wb;
  BuildEverything(wb);
  SaveWorkbookXlsx(wb, (dir / "one.xlsx").string());
  auto loaded = LoadWorkbookXlsx((dir / "one.xlsx").string());
  ExpectEverything(*loaded);
  // The second round writes the loaded model instead of the built one, so anything that the reader
  // restores in a form the writer cannot save again shows up here.
  SaveWorkbookXlsx(*loaded, (dir / "two.xlsx").string());
  auto again = LoadWorkbookXlsx((dir / "two.xlsx").string());
  ExpectEverything(*again);
}

TEST(ModelXlsx, FailedSaveLeavesTheOriginalUntouched) {
  testing::TempFolder dir;
  // The target already exists with known content, so a save that truncated it before failing would
  // be caught by the comparison below.
  auto original = dir.WriteFile("book.xlsx", "original bytes");
  Workbook empty;  // no sheets: cannot be saved
  EXPECT_THROW(SaveWorkbookXlsx(empty, original.string()), HostError);
  EXPECT_EQ(testing::TempFolder::ReadFile(original), "original bytes");
  Workbook wb;
  wb.AddWorksheet("A");
  // Here the workbook is valid but the target folder does not exist, so the failure comes from the
  // file system and not from the content.
  EXPECT_THROW(SaveWorkbookXlsx(wb, (dir / "no such folder" / "x.xlsx").string()), HostError);
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  // The one file is book.xlsx from the start of the test.
  EXPECT_EQ(files, 1);  // no temporary file left behind
}

TEST(ModelXlsx, BrokenOrForeignFilesGiveAClearMessage) {
  testing::TempFolder dir;
  const struct {
    const char* name;
    std::string bytes;
    const char* message_part;
  } cases[] = {
      {"text.xlsx", "just some text, not a workbook", "not an .xlsx workbook"},
      {"empty.xlsx", "", "not an .xlsx workbook"},
      {"half.xlsx", "", "damaged"},
  };
  // A real workbook cut in half.
  Workbook wb;
  wb.AddWorksheet("A").SetValue(1, 1, 1.0);
  SaveWorkbookXlsx(wb, (dir / "whole.xlsx").string());
  std::string whole = testing::TempFolder::ReadFile(dir / "whole.xlsx");
  for (const auto& c : cases) {
    // The half.xlsx entry has no bytes of its own in the table; it gets the first half of the real
    // workbook, which begins like a proper package but is cut off before its end.
    std::string bytes = std::string(c.name) == "half.xlsx" ? whole.substr(0, whole.size() / 2) : c.bytes;
    auto path = dir.WriteFile(c.name, bytes);
    try {
      LoadWorkbookXlsx(path.string());
      ADD_FAILURE() << c.name << " loaded";
    } catch (const HostError& e) {
      // The message has to name the full path, so that a user working with several files can tell
      // which one failed.
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(LoadWorkbookXlsx((dir / "missing.xlsx").string()), HostError);
}

// A sheet's own standard width survives: other columns keep it, set columns keep theirs.
TEST(ModelXlsx, StandardColumnWidthOfASheetSurvivesSaveAndLoad) {
  testing::TempFolder dir;
  const std::string path = (dir / "widths.xlsx").string();
  {
    // The workbook goes out of scope before the load, so the values checked below can only come
    // from the file.
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Widths");
    ws.standard_width = 12;
    ws.SetColumnWidth(3, 20);
    // Column 7 is hidden without a width of its own, a column entry that must not disturb the
    // standard width.
    ws.SetColumnHidden(7, true);
    ws.SetValue(1, 1, 1.0);
    SaveWorkbookXlsx(wb, path);
  }
  auto back = LoadWorkbookXlsx(path);
  const Worksheet& ws = back->GetWorksheet("Widths");
  EXPECT_NEAR(ws.standard_width, 12, 0.1);
  EXPECT_NEAR(ws.ColumnWidth(1), 12, 0.1);
  EXPECT_NEAR(ws.ColumnWidth(3), 20, 0.1);
  // Column 200 was never touched, so its width can only come from the sheet's standard width.
  EXPECT_NEAR(ws.ColumnWidth(200), 12, 0.1);
  EXPECT_TRUE(ws.ColumnHidden(7));
}

}  // namespace
}  // namespace velantis
