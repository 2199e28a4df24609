// The layout checks on a small workbook made by hand part by part: a sheet whose drawing holds a
// chart and pictures at known cells, so that each check is shown to find exactly the fault put
// in and nothing in the sound variant.

#include <cairo.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "e2e/e2e_layout_check.h"
#include "e2e/e2e_sandbox.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_writer.h"
#include "host/files/png_resolution.h"
#include "support/temp_folder.h"

namespace velantis::e2e {
namespace {

// A two-cell anchor of a picture (kind "pic") or a chart ("chart") between zero-based cells.
std::string Anchor(const std::string& kind, const std::string& name, int c1, int r1, int c2, int r2) {
  const std::string cells = "<xdr:from><xdr:col>" + std::to_string(c1) + "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" +
                            std::to_string(r1) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>" +
                            std::to_string(c2) + "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(r2) +
                            "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>";
  if (kind == "chart")
    return "<xdr:twoCellAnchor>" + cells + "<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" name=\"" + name +
           "\"/></xdr:nvGraphicFramePr><a:graphic><a:graphicData><c:chart r:id=\"rId1\"/></a:graphicData></a:graphic>"
           "</xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>";
  return "<xdr:twoCellAnchor editAs=\"oneCell\">" + cells + "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"3\" name=\"" + name +
         "\"/></xdr:nvPicPr></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>";
}

struct HandMade {
  std::string anchors;       // the drawing's anchors
  std::string chart_title =  // the chart's <c:title>
      "<c:title><c:tx><c:rich><a:p><a:r><a:t>Monthly means</a:t></a:r></a:p></c:rich></c:tx></c:title>";
  std::string series_range = "Data!$A$1:$A$3";
  std::string category_range = "Data!$A$1:$A$3";
  std::string cols;  // the sheet's <cols> element
  std::string png;   // xl/media/image1.png, the picture of rId2 of the drawing
  std::string e20 = "7.5";  // the number in E20
  std::string orientation = "minMax";  // of the chart's category axis
  std::string category_axis = "catAx";  // its element: "catAx" or "dateAx"
  std::string axis_settings;            // its elements after the scaling
  std::string a3 = "3";                 // the number in A3
  std::string plot = "barChart";        // the chart's plot element
  std::string series_marker;            // the series' <c:marker>
  std::string sheet_head;               // the sheet's elements before <cols> (sheetPr, sheetFormatPr)
  std::string print_setup;              // its elements between sheetData and the drawing (pageSetup, rowBreaks)
  std::string print_area;               // the sheet's print area ("Data!$A$1:$H$40"); none when empty
};

// A picture anchor (K41 onwards) with offsets in points, showing xl/media/image1.png.
std::string SizedPicture(double width_points, double height_points) {
  auto emu = [](double points) { return std::to_string(std::lround(points * 12700)); };
  return "<xdr:twoCellAnchor editAs=\"oneCell\"><xdr:from><xdr:col>10</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>40"
         "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>10</xdr:col><xdr:colOff>" +
         emu(width_points) + "</xdr:colOff><xdr:row>40</xdr:row><xdr:rowOff>" + emu(height_points) +
         "</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"9\" name=\"Sized\"/></xdr:nvPicPr><xdr:blipFill>"
         "<a:blip r:embed=\"rId2\"/></xdr:blipFill></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>";
}

// A blank PNG of the given size, with a resolution when `dpi` is above 0.
std::string MakePng(int width, int height, double dpi) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  std::string bytes;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  return dpi > 0 ? WithPngDpi(bytes, dpi) : bytes;
}

// Writes the workbook: sheet "Data" with A1:A3 and the drawing; the numbers in E20:F20.
std::filesystem::path Write(const testing::TempFolder& dir, const HandMade& m) {
  const std::string ns =
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::map<std::string, std::string> parts = {
      {"xl/workbook.xml", "<workbook " + ns + "><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" +
                              (m.print_area.empty() ? std::string()
                                                    : "<definedNames><definedName name=\"_xlnm.Print_Area\" "
                                                      "localSheetId=\"0\">" + m.print_area + "</definedName></definedNames>") +
                              "</workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
           rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       "<worksheet " + ns + ">" + m.sheet_head + m.cols +
           "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
           "<row r=\"3\"><c r=\"A3\"><v>" + m.a3 + "</v></c></row><row r=\"20\"><c r=\"E20\"><v>" + m.e20 + "</v></c>"
           "<c r=\"F20\" t=\"inlineStr\"><is><t>m/s</t></is></c></row></sheetData>" + m.print_setup +
           "<drawing r:id=\"rId1\"/></worksheet>"},
      {"xl/worksheets/_rels/sheet1.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
           rel + "/drawing\" Target=\"../drawings/drawing1.xml\"/></Relationships>"},
      {"xl/drawings/drawing1.xml",
       "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
       "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" xmlns:r=\"" +
           rel + "\">" + m.anchors + "</xdr:wsDr>"},
      {"xl/drawings/_rels/drawing1.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
           rel + "/chart\" Target=\"../charts/chart1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
           "/image\" Target=\"../media/image1.png\"/></Relationships>"},
      {"xl/charts/chart1.xml",
       "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart>" +
           m.chart_title + "<c:plotArea><c:" + m.plot + "><c:ser>" + m.series_marker + "<c:cat><c:numRef><c:f>" +
           m.category_range +
           "</c:f></c:numRef></c:cat><c:val><c:numRef><c:f>" + m.series_range +
           "</c:f></c:numRef></c:val></c:ser></c:" + m.plot + "><c:" + m.category_axis + "><c:scaling><c:orientation val=\"" +
           m.orientation + "\"/></c:scaling>" + m.axis_settings + "</c:" + m.category_axis +
           "></c:plotArea></c:chart></c:chartSpace>"},
  };
  if (!m.png.empty()) parts["xl/media/image1.png"] = m.png;
  const std::filesystem::path file = dir / "hand-made.xlsx";
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (z == nullptr) throw std::runtime_error("cannot make " + file.string());
  for (const auto& [name, text] : parts) {
    zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
    zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE);
  }
  zip_close(z);
  return file;
}

// The sound layout: a chart at A5:D14 and pictures at F1:H10 and A22:D30, clear of A1:A3 and E20:F20.
HandMade Sound() {
  HandMade m;
  m.anchors = Anchor("chart", "Chart 1", 0, 4, 4, 14) + Anchor("pic", "Picture 1", 5, 0, 8, 10) +
              Anchor("pic", "Picture 2", 0, 21, 4, 30);
  return m;
}

TEST(LayoutCheck, FindsNothingInASoundLayout) {
  const testing::TempFolder dir;
  const SavedXlsx book(Write(dir, Sound()));
  ASSERT_EQ(book.objects().size(), 3u);
  EXPECT_TRUE(AnchorsOutsideTheSheet(book).empty()) << JoinLines(AnchorsOutsideTheSheet(book));
  EXPECT_TRUE(OverlappingObjects(book).empty()) << JoinLines(OverlappingObjects(book));
  EXPECT_TRUE(ObjectsOverFilledCells(book).empty()) << JoinLines(ObjectsOverFilledCells(book));
  EXPECT_TRUE(TitlesWithoutText(book).empty()) << JoinLines(TitlesWithoutText(book));
  EXPECT_TRUE(SeriesOverEmptyCells(book).empty()) << JoinLines(SeriesOverEmptyCells(book));
}

TEST(LayoutCheck, PlacesObjectsByTheSheetsOwnColumnWidthsAndHiddenRows) {
  HandMade m = Sound();
  // Columns B:C 20 characters wide as stored (140 pixels), column D hidden.
  m.cols = "<cols><col min=\"2\" max=\"3\" width=\"20\" customWidth=\"1\"/><col min=\"4\" max=\"4\" width=\"9\" hidden=\"1\"/></cols>";
  const testing::TempFolder dir;
  const SavedXlsx book(Write(dir, m));
  const DrawingObject& pic = book.objects().at(1);  // F1:I11
  EXPECT_DOUBLE_EQ(pic.left, (64 + 140 + 140 + 0 + 64) * 0.75);
  EXPECT_DOUBLE_EQ(pic.right, pic.left + 3 * 48);
  EXPECT_DOUBLE_EQ(pic.bottom, 10 * 15.0);
}

TEST(LayoutCheck, FindsAnOverlapAndAnAnchorBeyondTheLastColumn) {
  HandMade m = Sound();
  // The second picture moved onto the chart, and a third anchored past column XFD.
  m.anchors = Anchor("chart", "Chart 1", 0, 4, 4, 14) + Anchor("pic", "Picture 1", 5, 0, 8, 10) +
              Anchor("pic", "Picture 2", 2, 10, 6, 18) + Anchor("pic", "Picture 3", 16380, 40, 16388, 50);
  const testing::TempFolder dir;
  const SavedXlsx book(Write(dir, m));

  const std::vector<std::string> outside = AnchorsOutsideTheSheet(book);
  ASSERT_EQ(outside.size(), 1u) << JoinLines(outside);
  EXPECT_NE(outside[0].find("Picture 3"), std::string::npos) << outside[0];

  const std::vector<std::string> overlaps = OverlappingObjects(book);
  ASSERT_EQ(overlaps.size(), 1u) << JoinLines(overlaps);
  EXPECT_NE(overlaps[0].find("Chart 1"), std::string::npos) << overlaps[0];
  EXPECT_NE(overlaps[0].find("Picture 2"), std::string::npos) << overlaps[0];
}

TEST(LayoutCheck, FindsPicturesOverFilledCellsButNotBesideThem) {
  HandMade m = Sound();
  m.anchors += Anchor("pic", "Picture 3", 5, 18, 7, 25);  // over F20 (E20 stays clear)
  const testing::TempFolder dir;
  const SavedXlsx book(Write(dir, m));
  const std::vector<std::string> covered = ObjectsOverFilledCells(book);
  ASSERT_EQ(covered.size(), 1u) << JoinLines(covered);
  EXPECT_NE(covered[0].find("Picture 3"), std::string::npos) << covered[0];
  EXPECT_NE(covered[0].find("1 filled cell(s): F20"), std::string::npos) << covered[0];
  // Limited to other sheets, nothing is reported.
  EXPECT_TRUE(ObjectsOverFilledCells(book, {"Elsewhere"}).empty());
}

TEST(LayoutCheck, FindsPicturesNotShownAtTheSizeTheirResolutionGives) {
  const struct {
    const char* what;
    double dpi;  // of the PNG (0: none)
    double width, height;  // shown, points
    bool fault;
  } cases[] = {
      {"200 per inch shown at 200 per inch", 200, 28.8, 14.4, false},
      {"200 per inch shown at screen size", 200, 60, 30, true},
      {"200 per inch shown at half its size", 200, 13.8, 6.9, true},
      {"no resolution shown at 96 per inch", 0, 60, 30, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HandMade m = Sound();
    m.anchors += SizedPicture(c.width, c.height);
    m.png = MakePng(80, 40, c.dpi);
    const testing::TempFolder dir;
    const SavedXlsx book(Write(dir, m));
    const std::vector<std::string> faults = PicturesNotAtTheirSize(book);
    // The pictures of the sound layout have no image part: each is reported as such.
    std::size_t sized = 0;
    for (const std::string& f : faults) sized += f.find("\"Sized\"") != std::string::npos;
    EXPECT_EQ(sized, c.fault ? 1u : 0u) << JoinLines(faults);
  }
}

TEST(LayoutCheck, FindsTitlesWithoutTextAndSeriesOverEmptyCells) {
  struct Case {
    const char* what;
    std::string title;
    std::string range;
    std::string categories;
    std::size_t title_faults;
    std::size_t series_faults;
  };
  const Case cases[] = {
      {"a cell-linked title with its cached text",
       "<c:title><c:tx><c:strRef><c:f>Data!$F$20</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>m/s</c:v>"
       "</c:pt></c:strCache></c:strRef></c:tx></c:title>",
       "Data!$A$1:$A$3", "Data!$A$1:$A$3", 0, 0},
      {"a cell-linked title without cached text",
       "<c:title><c:tx><c:strRef><c:f>Data!$F$20</c:f></c:strRef></c:tx></c:title>", "Data!$A$1:$A$3",
       "Data!$A$1:$A$3", 1, 0},
      {"a title the chart shows with no text given", "<c:title><c:overlay val=\"0\"/></c:title>", "Data!$A$1:$A$3",
       "Data!$A$1:$A$3", 1, 0},
      {"no title at all", "", "'Data'!$A$1:$A$3", "Data!$A$1:$A$3", 0, 0},
      {"values with a gap after the filled cells", "", "Data!$A$1:$A$5", "Data!$A$1:$A$3", 0, 0},
      {"values over empty cells only", "", "Data!$B$1:$B$5", "Data!$A$1:$A$3", 0, 1},
      {"categories reaching past the filled cells", "", "Data!$A$1:$A$5", "Data!$A$1:$A$5", 0, 1},
      {"sparse labels ending on a label", "", "Data!$A$1:$A$3", "Data!$E$3:$E$20", 0, 0},
      {"one label and an empty cell after it", "", "Data!$A$1:$A$3", "Data!$E$3:$E$21", 0, 1},
      {"a series on a sheet that does not exist", "", "Nowhere!$A$1:$A$3", "Data!$A$1:$A$3", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandMade m = Sound();
    m.chart_title = c.title;
    m.series_range = c.range;
    m.category_range = c.categories;
    const testing::TempFolder dir;
    const SavedXlsx book(Write(dir, m));
    EXPECT_EQ(TitlesWithoutText(book).size(), c.title_faults) << JoinLines(TitlesWithoutText(book));
    EXPECT_EQ(SeriesOverEmptyCells(book).size(), c.series_faults) << JoinLines(SeriesOverEmptyCells(book));
  }
}

// A workbook compared with the sound one: each difference a user would see is found once.
TEST(LayoutCheck, FindsChartsAndCellsThatDifferFromTheExpectedWorkbook) {
  struct Case {
    const char* what;
    void (*change)(HandMade&);
    std::size_t chart_faults;
    std::size_t cell_faults;
    std::size_t placeholders;
  };
  const Case cases[] = {
      {"the same workbook", [](HandMade&) {}, 0, 0, 0},
      {"the chart twice at its place",
       [](HandMade& m) { m.anchors += Anchor("chart", "Chart 2", 0, 4, 4, 14); }, 1, 0, 0},
      {"a placeholder title",
       [](HandMade& m) {
         m.chart_title = "<c:title><c:tx><c:rich><a:p><a:r><a:t>Chart Title</a:t></a:r></a:p></c:rich></c:tx></c:title>";
       },
       1, 0, 1},
      {"the categories in reverse order", [](HandMade& m) { m.orientation = "maxMin"; }, 1, 0, 0},
      {"other values", [](HandMade& m) { m.series_range = "Data!$A$2:$A$3"; }, 1, 0, 0},
      {"another number in a cell", [](HandMade& m) { m.e20 = "7.6"; }, 0, 1, 0},
      {"the number written to fifteen digits", [](HandMade& m) { m.e20 = "7.500000000000001"; }, 0, 0, 0},
  };
  const testing::TempFolder sound_dir;
  const SavedXlsx sound(Write(sound_dir, Sound()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandMade m = Sound();
    c.change(m);
    const testing::TempFolder dir;
    const SavedXlsx book(Write(dir, m));
    EXPECT_EQ(ChartDifferences(sound, book).size(), c.chart_faults) << JoinLines(ChartDifferences(sound, book));
    EXPECT_EQ(CellDifferences(sound, book).size(), c.cell_faults) << JoinLines(CellDifferences(sound, book));
    EXPECT_EQ(PlaceholderTitles(book).size(), c.placeholders) << JoinLines(PlaceholderTitles(book));
  }
}

// Date labels along a chart: a category axis with a date format, or a date axis with no label
// spacing or with more labels than the chart's width holds (the chart is 192 points wide, room
// for three "mmm yy" labels; A1:A3 span 1 to 300 days, about ten months).
TEST(LayoutCheck, FindsDateLabelsThatCannotBeRead) {
  struct Case {
    const char* what;
    std::string element, settings;
    std::size_t faults;
  };
  const std::string month_format = "<c:numFmt formatCode=\"mmm yy\" sourceLinked=\"0\"/>";
  const Case cases[] = {
      {"categories that are no dates", "catAx", "<c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>", 0},
      {"dates on a category axis", "catAx", month_format, 1},
      {"dates on a hidden category axis", "catAx", "<c:delete val=\"1\"/>" + month_format, 0},
      {"a date axis without a label spacing", "dateAx", month_format + "<c:baseTimeUnit val=\"days\"/>", 1},
      {"a label every two months", "dateAx",
       month_format + "<c:majorUnit val=\"2\"/><c:majorTimeUnit val=\"months\"/>", 1},
      {"a label every six months", "dateAx",
       month_format + "<c:majorUnit val=\"6\"/><c:majorTimeUnit val=\"months\"/>", 0},
      {"a label every 50 days", "dateAx",
       month_format + "<c:majorUnit val=\"50\"/><c:majorTimeUnit val=\"days\"/>", 1},
      {"a label every 200 days", "dateAx",
       month_format + "<c:majorUnit val=\"200\"/><c:majorTimeUnit val=\"days\"/>", 0},
      {"a label every year", "dateAx",
       month_format + "<c:majorUnit val=\"1\"/><c:majorTimeUnit val=\"years\"/>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandMade m = Sound();
    m.a3 = "300";
    m.category_axis = c.element;
    m.axis_settings = c.settings;
    const testing::TempFolder dir;
    const SavedXlsx book(Write(dir, m));
    EXPECT_EQ(UnreadableDateAxes(book).size(), c.faults) << JoinLines(UnreadableDateAxes(book));
  }
}

// The same charts with another kind of horizontal axis, or another spacing of date labels,
// differ from the expected workbook.
TEST(LayoutCheck, FindsAChangedKindOfAxis) {
  HandMade date_axis = Sound();
  date_axis.category_axis = "dateAx";
  date_axis.axis_settings = "<c:majorUnit val=\"2\"/><c:majorTimeUnit val=\"months\"/>";
  HandMade wider = date_axis;
  wider.axis_settings = "<c:majorUnit val=\"3\"/><c:majorTimeUnit val=\"months\"/>";
  const testing::TempFolder a, b, c;
  const SavedXlsx sound(Write(a, Sound())), dated(Write(b, date_axis)), spaced(Write(c, wider));
  EXPECT_EQ(ChartDifferences(sound, dated).size(), 1u) << JoinLines(ChartDifferences(sound, dated));
  EXPECT_EQ(ChartDifferences(dated, spaced).size(), 1u) << JoinLines(ChartDifferences(dated, spaced));
  EXPECT_TRUE(ChartDifferences(dated, dated).empty());
}

// Markers turned off on a line differ from the expected workbook; the same markers named
// explicitly (as LibreOffice writes them) do not.
TEST(LayoutCheck, FindsMarkersTurnedOff) {
  struct Case {
    const char* what;
    std::string marker;
    std::size_t faults;
  };
  const Case cases[] = {
      {"automatic markers", "", 0},
      {"a named symbol", "<c:marker><c:symbol val=\"square\"/><c:size val=\"7\"/></c:marker>", 0},
      {"no markers", "<c:marker><c:symbol val=\"none\"/></c:marker>", 1},
  };
  HandMade lines = Sound();
  lines.plot = "lineChart";
  const testing::TempFolder sound_dir;
  const SavedXlsx sound(Write(sound_dir, lines));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandMade m = lines;
    m.series_marker = c.marker;
    const testing::TempFolder dir;
    const SavedXlsx book(Write(dir, m));
    EXPECT_EQ(ChartDifferences(sound, book).size(), c.faults) << JoinLines(ChartDifferences(sound, book));
  }
}

// Rows 60 points high on A4 (734 points between the margins): a picture over rows 12 to 20
// (660 to 1200 points) and one over rows 26 to 30 that makes the sheet 1860 points long.
TEST(LayoutCheck, FindsDrawingsThatAPrintedPageCutsInTwo) {
  struct Case {
    const char* what;
    std::string fit, setup, area;
    std::vector<std::string> cut;
  };
  const std::string fit = "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
  const std::string two_tall = "<pageSetup paperSize=\"9\" fitToHeight=\"2\" orientation=\"portrait\"/>";
  const std::string break_above_row_12 = "<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"11\" max=\"16383\" man=\"1\"/></rowBreaks>";
  const Case cases[] = {
      {"at full scale the first page ends inside the picture", "", "<pageSetup paperSize=\"9\"/>", "", {"Middle"}},
      {"fitted two pages tall, the first page ends at 930 points", fit, two_tall, "", {"Middle"}},
      {"a row break is no use under a fit to pages", fit, two_tall + break_above_row_12, "", {"Middle"}},
      {"at half scale a row break above the picture", "", "<pageSetup paperSize=\"9\" scale=\"50\"/>" + break_above_row_12,
       "", {}},
      {"a print area that ends above the cut", "", "<pageSetup paperSize=\"9\"/>", "Data!$A$1:$J$11", {}},
      {"a print area that starts at the picture", "", "<pageSetup paperSize=\"9\"/>", "Data!$A$12:$J$31", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandMade m;
    m.anchors = Anchor("pic", "Middle", 0, 11, 4, 20) + Anchor("pic", "Last", 0, 25, 4, 30);
    m.sheet_head = c.fit + "<sheetFormatPr defaultRowHeight=\"60\" customHeight=\"1\"/>";
    m.print_setup = c.setup;
    m.print_area = c.area;
    const testing::TempFolder dir;
    const SavedXlsx book(Write(dir, m));
    const std::vector<std::string> faults = DrawingsCutByPrintedPages(book);
    std::vector<std::string> cut;
    for (const DrawingObject& o : book.objects())
      if (std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(o.name) != std::string::npos; }))
        cut.push_back(o.name);
    EXPECT_EQ(cut, c.cut) << JoinLines(faults);
  }
}

// Month tables one under the other with no empty row between (a section's heading, an empty row,
// then for each month its name, a header and 28 rows) on pages the breaks given begin: the check
// finds a split table and a heading at a page's foot, and nothing where the pages end between
// the tables.
TEST(LayoutCheck, FindsMonthTablesThatAPrintedPageSplits) {
  struct Case {
    const char* what;
    std::vector<int> breaks;  // rows (1-based) that begin a page
    std::vector<std::string> faults;  // the months reported
  };
  // January's name at row 3, each month 30 rows.
  const Case cases[] = {
      {"pages end between the tables", {33, 63}, {}},
      {"a page ends within February", {33, 50}, {"February"}},
      {"a page ends below the section's heading", {3, 33, 63}, {"January"}},
      {"a page ends below February's name and header", {35, 63}, {"February"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Tables");
    ws.SetValue(1, 1, "Data distributions per Month");
    const char* months[] = {"January", "February", "March"};
    for (int m = 0; m < 3; ++m) {
      const int first = 3 + 30 * m;
      ws.SetValue(first, 1, months[m]);
      for (int r = first + 1; r < first + 30; ++r) ws.SetValue(r, 1, r);
    }
    ws.page_setup.print_area = "$A$1:$B$92";
    ws.page_setup.fitted_print_area = "$A$1:$B$91";  // the user's area: its breaks are written as given
    ws.page_setup.row_breaks = c.breaks;
    const testing::TempFolder dir;
    const std::filesystem::path file = dir.path() / "months.xlsx";
    SaveWorkbookXlsx(wb, file.string());
    const SavedXlsx book(file);
    const std::vector<std::string> faults = MonthTablesSplitByPrintedPages(book, {"Tables"});
    std::vector<std::string> months_reported;
    for (const char* month : months)
      if (std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(month) != std::string::npos; }))
        months_reported.push_back(month);
    EXPECT_EQ(months_reported, c.faults) << JoinLines(faults);
  }
}

// Belvanne's tables of each direction choice one under the other (the section's title, then for
// each a heading in column C and its bins, 11 rows in all), on pages the breaks given begin: the
// check finds them by their headings, a split table and a heading left at a page's foot.
TEST(LayoutCheck, FindsDirectionTablesThatAPrintedPageSplits) {
  struct Case {
    const char* what;
    std::vector<int> breaks;  // rows (1-based) that begin a page
    std::vector<std::string> faults;  // the headings reported
  };
  // The title at row 1, "All directions" at row 2, each table 11 rows.
  const char* headings[] = {"All directions", "348.75 - 11.25", "11.25 - 33.75",
                            "Main Direction of Ref. Site to Main Direction of Target Site"};
  const Case cases[] = {
      {"pages end between the tables", {13, 24, 35}, {}},
      {"a page ends within a sector's table", {13, 20}, {"348.75 - 11.25"}},
      {"a page ends below a sector's heading", {25}, {"11.25 - 33.75"}},
      {"a page ends below the section's title", {2}, {"All directions"}},
      {"a page ends within the last table", {40}, {"Main Direction of Ref. Site to Main Direction of Target Site"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Belvanne");
    ws.SetValue(1, 3, "Correlation of Wind Speeds and Turb. Intensities per Direction Sector of the Ref. Site");
    for (int t = 0; t < 4; ++t) {
      const int first = 2 + 11 * t;
      ws.SetValue(first, 3, headings[t]);
      // The bins' labels look like the sectors' limits, but for their decimals.
      for (int r = first + 1; r < first + 11; ++r) {
        ws.SetValue(r, 3, std::to_string(r - first - 1) + " - " + std::to_string(r - first));
        ws.SetValue(r, 4, r);
      }
    }
    ws.page_setup.print_area = "$C$1:$D$45";
    ws.page_setup.fitted_print_area = "$C$1:$D$44";  // the user's area: its breaks are written as given
    ws.page_setup.row_breaks = c.breaks;
    const testing::TempFolder dir;
    const std::filesystem::path file = dir.path() / "directions.xlsx";
    SaveWorkbookXlsx(wb, file.string());
    const SavedXlsx book(file);
    const std::vector<std::string> faults = DirectionTablesSplitByPrintedPages(book, "Belvanne");
    std::vector<std::string> reported;
    for (const char* heading : headings)
      if (std::any_of(faults.begin(), faults.end(),
                      [&](const std::string& f) { return f.find(std::string("(") + heading + ")") != std::string::npos; }))
        reported.push_back(heading);
    EXPECT_EQ(reported, c.faults) << JoinLines(faults);
  }
}

// A summary table C1:P5 (a header of two rows, two rows of values, a row of footnotes with one
// merged over J5:L5) in print areas that part it otherwise: the check finds each way it is cut.
TEST(LayoutCheck, FindsATablePrintedInPiecesOrItsMergedCellCut) {
  struct Case {
    const char* what;
    std::string area;
    std::vector<int> breaks;
    std::vector<std::string> faults;  // words each fault holds
  };
  const Case cases[] = {
      {"two parts side by side, each with every row", "$C$1:$I$5,$J$1:$P$5", {}, {}},
      {"the last rows printed apart",
       "$C$1:$H$3,$I$1:$P$3,$C$4:$J$7",
       {},
       {"only some", "only some", "only some", "merged cell J5:L5"}},
      {"a part that ends within the merged cell", "$C$1:$K$5,$L$1:$P$5", {}, {"merged cell J5:L5", "merged cell J5:L5"}},
      {"a page that ends below the header", "$C$1:$I$5,$J$1:$P$5", {3}, {"heading and header"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workbook wb;
    Worksheet& ws = wb.AddWorksheet("Belvanne");
    for (int r = 1; r <= 5; ++r)
      for (int col = 3; col <= 16; ++col) ws.SetValue(r, col, r * 100 + col);
    ws.Merge(RangeRef::Block(5, 10, 5, 12));
    ws.SetValue(7, 3, "below");
    ws.page_setup.print_area = c.area;
    ws.page_setup.fitted_print_area = "$C$1:$P$7";
    ws.page_setup.row_breaks = c.breaks;
    const testing::TempFolder dir;
    const std::filesystem::path file = dir.path() / "summary.xlsx";
    SaveWorkbookXlsx(wb, file.string());
    const std::vector<std::string> faults = RangeSplitByPrintedPages(SavedXlsx(file), "Belvanne", "C1:P5", 2);
    ASSERT_EQ(faults.size(), c.faults.size()) << JoinLines(faults);
    for (std::size_t k = 0; k < faults.size(); ++k) EXPECT_NE(faults[k].find(c.faults[k]), std::string::npos) << faults[k];
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// The nearly blank page check on LibreOffice's own rendering, at a scale where the strokes of the
// text are thinner than a pixel at 30 per inch: a page of a table of plain numbers is content, a
// page that holds one short line is nearly blank.
TEST(LayoutCheck, FindsNearlyBlankPagesAlsoAmongSmallPrint) {
  if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  Workbook wb;
  Worksheet& text = wb.AddWorksheet("Text");
  for (int col = 1; col <= 10; ++col) text.SetColumnWidth(col, 22);
  for (int row = 1; row <= 60; ++row)
    for (int col = 1; col <= 10; ++col) text.SetValue(row, col, 0.8312 + row);
  Worksheet& line = wb.AddWorksheet("Line");
  line.SetValue(1, 1, "A lone heading");
  for (Worksheet* ws : {&text, &line}) {
    ws->page_setup.orientation = PageOrientation::Landscape;
    ws->page_setup.zoom = 37;
    ws->page_setup.print_area = "$A$1:$J$60";
  }
  const Sandbox sandbox;
  const std::filesystem::path file = sandbox / "small.xlsx";
  SaveWorkbookXlsx(wb, file.string());
  const SavedXlsx book(file);
  std::string missing;
  const std::vector<std::string> faults =
      LibreOfficeRenderingFaults(book, file, sandbox / "render", sandbox.Environment(), {}, &missing);
  if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
  auto about = [&](const std::string& sheet) {
    return std::count_if(faults.begin(), faults.end(), [&](const std::string& f) {
      return f.find("of \"" + sheet + "\", is nearly blank") != std::string::npos;
    });
  };
  EXPECT_EQ(about("Text"), 0) << JoinLines(faults);
  EXPECT_EQ(about("Line"), 1) << JoinLines(faults);
}
#endif

}  // namespace
}  // namespace velantis::e2e
