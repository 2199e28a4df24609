// Picture placing: InsertPicture and the TScheck sheet's groups and grid.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "graphs/picture_placing.h"
#include "pictures/graph_model.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/xlsx/xlsx_writer.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/xlsx_parts.h"

namespace velantis {
namespace {

// Shared state of the tests below: a workbook with three sheets in the order Input, Results,
// Other, and a run that points to it. The members are built in declaration order, so ui must stand
// before app, which is constructed from it. The sheet order matters, because one test expects
// TScheck directly after Results.
struct PlacingRun {
  testing::TempFolder dir;
  testing::ScriptedUi ui;
  Application app{ui};
  RunState run;
  Workbook* wb = nullptr;
  PlacingRun() {
    run.TempDir = dir.path().string() + "/";
    wb = &app.AddWorkbook();
    wb->AddWorksheet("Input");
    wb->AddWorksheet("Results");
    wb->AddWorksheet("Other");
    run.WorkbookRef = wb;
    // Without wind speed BuildTimeSeriesCheckSheet makes no sheet, as the last test here shows, so
    // the fixture switches it on for the others.
    run.QuantityPresent[kWindSpeed] = true;
    // The last column number of the sheet; the frame test expects the hidden columns to run up to
    // it.
    run.SheetColumnCount = 256;
  }
  // A real picture of the working folder, small unless given its size in pixels.
  void Picture(const std::string& name, int width = 40, int height = 30) {
    // The file comes from the graph export itself, so its pixel size is the one set here and a
    // test can compare it with the placed shape.
    XyGraph g;
    g.picture_folder = dir.path();
    g.export_width = width;
    g.export_height = height;
    g.export_file = name;
    g.WritePicture();
  }
  // Every picture of a sheet by name with its anchor cell.
  std::map<std::string, CellRef> Anchors(const std::string& sheet) const {
    // Keyed by shape name, so the order in which pictures were placed does not matter to a
    // comparison. The sheet must exist, since its pointer is used unchecked.
    std::map<std::string, CellRef> out;
    const Worksheet* ws = wb->FindWorksheet(sheet);
    // A picture's corner lies on a cell border; the half point added to both coordinates moves the
    // probe inside the anchor cell, so that rounding cannot yield the neighbour above or to the
    // left.
    for (const auto& shape : ws->Shapes()) out[shape->name] = ws->CellAtPoint(shape->left + 0.5, shape->top + 0.5);
    return out;
  }
};

TEST(InsertPicture, PlacesAtTheAnchorAtItsOwnSizeNamedAfterTheFile) {
  PlacingRun p;
  p.Picture("ti_vs_u2.png");
  EXPECT_TRUE(InsertPicture(p.app, p.run, "Other", "ti_vs_u2.png", 19, 6));
  const Shape* shape = p.wb->FindWorksheet("Other")->FindShape("ti_vs_u2.png");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->pixel_width, 40);
  EXPECT_EQ(shape->pixel_height, 30);
  // The two numbers of a CellRef are row and column, in the order in which InsertPicture takes
  // them: row 19, column 6.
  EXPECT_EQ(p.Anchors("Other").at("ti_vs_u2.png"), (CellRef{19, 6}));
  EXPECT_TRUE(std::filesystem::exists(p.dir / "ti_vs_u2.png"));  // InsertPicture itself deletes nothing
}

TEST(InsertPicture, NothingForAMissingFileOrWhileAChartSheetIsActive) {
  PlacingRun p;
  EXPECT_FALSE(InsertPicture(p.app, p.run, "Other", "absent.png", 1, 1));
  // The file is made before the second call, so only the active chart sheet is left as a reason
  // for its false.
  p.Picture("a.png");
  ChartSheet& chart = p.wb->AddChartSheet("Chart1");
  p.wb->Activate(chart);
  EXPECT_FALSE(InsertPicture(p.app, p.run, "Other", "a.png", 1, 1));
  EXPECT_EQ(p.wb->FindWorksheet("Other")->ShapeCount(), 0);
}

TEST(InsertPicture, AMissingSheetIsAnError) {
  PlacingRun p;
  p.Picture("a.png");
  // A missing sheet throws, where a missing file gives false. The picture exists here, so the
  // sheet name alone causes the error.
  EXPECT_THROW(InsertPicture(p.app, p.run, "NoSuchSheet", "a.png", 1, 1), std::exception);
}

// One run and the sheet it must give. Position 0 means that the run has no such channel; expected
// maps each picture to its row and column, and picture_row_after is the row where a following
// group would start.
struct CheckSheetCase {
  const char* what;
  int anemometers, vanes, sdv_position, gust_position;
  bool umin, dirsdv;
  std::map<std::string, CellRef> expected;
  int picture_row_after;
};

class TimeSeriesCheckSheet : public ::testing::TestWithParam<CheckSheetCase> {};

TEST_P(TimeSeriesCheckSheet, GroupsAndGrid) {
  const CheckSheetCase& c = GetParam();
  PlacingRun p;
  p.run.InstrumentCount[kWindSpeed] = c.anemometers;
  p.run.InstrumentCount[kWindDirection] = c.vanes;
  p.run.SdvPosition = c.sdv_position;
  p.run.GustPosition = c.gust_position;
  p.run.ControlBIsUmin = c.umin;
  p.run.ControlAIsDirSdv = c.dirsdv;
  // With this flag the placed files must be gone from the folder afterwards, which the last loop
  // of the test checks.
  p.run.EraseIntermediateFlag = true;
  // Every picture any group could want, for instruments 1 to 3.
  for (const char* stem : {"usdv_vs_u", "uave_vs_dirave", "umaxmin_vs_uave", "f1_vs_time", "f1_vs_uave", "f1_vs_dir",
                           "ti_vs_u", "dirsdv_vs_dir", "dirsdv_vs_u", "polar_DirSdv", "SigDirVsU"}) {
    // That makes 66 files, far more than any case places. What lands on the sheet is therefore
    // decided by the run's settings and not by which files happen to exist: ti_vs_u1_zoom.png is
    // there, for instance, yet no case expects it.
    for (int k = 1; k <= 3; ++k) {
      p.Picture(std::string(stem) + std::to_string(k) + ".png");
      p.Picture(std::string(stem) + std::to_string(k) + "_zoom.png");
    }
  }
  // The cursor is passed by itself but belongs to the run, so the row it has reached can be read
  // from p.run below.
  BuildTimeSeriesCheckSheet(p.app, p.run, p.run.Cursor);
  // Comparing whole maps catches a picture too many as well as one missing or in the wrong cell.
  EXPECT_EQ(p.Anchors("TScheck"), c.expected) << c.what;
  EXPECT_EQ(p.run.Cursor.PictureRow, c.picture_row_after) << c.what;
  for (const auto& [name, anchor] : c.expected) EXPECT_FALSE(std::filesystem::exists(p.dir / name)) << name;
}

// Most rows of the grid are 18 sheet rows high, with pictures in columns 1 and 6. The wide
// uave_vs_dirave pictures take a row each, zoom below. The first case thus fills four rows, 1, 19,
// 37 and 55, and ends at 1 + 4 * 18 = 73. SigDirVsU differs: column 2 and steps of 16, so two
// vanes give 163 and 179 and the cursor ends at 195.
INSTANTIATE_TEST_SUITE_P(
    Runs, TimeSeriesCheckSheet,
    ::testing::Values(
        CheckSheetCase{"one anemometer with SDV, one vane", 1, 1, 3, 0, false, false,
                       {{"usdv_vs_u1.png", {1, 1}},
                        {"usdv_vs_u1_zoom.png", {1, 6}},
                        {"uave_vs_dirave1.png", {19, 1}},
                        {"uave_vs_dirave1_zoom.png", {37, 1}},
                        {"ti_vs_u1.png", {55, 1}}},
                       73},
        CheckSheetCase{"three anemometers, one vane: one direction pair; ti pairs 1-2 and 3 alone", 3, 1, 3, 0, false,
                       false,
                       {{"usdv_vs_u1.png", {1, 1}},
                        {"usdv_vs_u1_zoom.png", {1, 6}},
                        {"usdv_vs_u2.png", {19, 1}},
                        {"usdv_vs_u2_zoom.png", {19, 6}},
                        {"usdv_vs_u3.png", {37, 1}},
                        {"usdv_vs_u3_zoom.png", {37, 6}},
                        {"uave_vs_dirave1.png", {55, 1}},
                        {"uave_vs_dirave1_zoom.png", {73, 1}},
                        {"ti_vs_u1.png", {91, 1}},
                        {"ti_vs_u2.png", {91, 6}},
                        {"ti_vs_u3.png", {109, 1}}},
                       127},
        CheckSheetCase{"minimum speeds and gusts without SDV: groups 4 and 5 not placed", 1, 1, 0, 5, true, false,
                       {{"uave_vs_dirave1.png", {1, 1}},
                        {"uave_vs_dirave1_zoom.png", {19, 1}},
                        {"umaxmin_vs_uave1.png", {37, 1}},
                        {"umaxmin_vs_uave1_zoom.png", {37, 6}}},
                       55},
        CheckSheetCase{"direction SDV over two vanes", 2, 2, 0, 0, false, true,
                       {{"uave_vs_dirave1.png", {1, 1}},
                        {"uave_vs_dirave1_zoom.png", {19, 1}},
                        {"uave_vs_dirave2.png", {37, 1}},
                        {"uave_vs_dirave2_zoom.png", {55, 1}},
                        {"dirsdv_vs_dir1.png", {73, 1}},
                        {"dirsdv_vs_dir1_zoom.png", {73, 6}},
                        {"dirsdv_vs_dir2.png", {91, 1}},
                        {"dirsdv_vs_dir2_zoom.png", {91, 6}},
                        {"dirsdv_vs_u1.png", {109, 1}},
                        {"dirsdv_vs_u1_zoom.png", {109, 6}},
                        {"dirsdv_vs_u2.png", {127, 1}},
                        {"dirsdv_vs_u2_zoom.png", {127, 6}},
                        {"polar_DirSdv1.png", {145, 1}},
                        {"polar_DirSdv2.png", {145, 6}},
                        {"SigDirVsU1.png", {163, 2}},
                        {"SigDirVsU2.png", {179, 2}}},
                       195}));

// The run has no instruments and no pictures, so what is checked is the bare sheet, which is built
// all the same.
TEST(TimeSeriesCheckSheetFrame, AfterResultsHiddenColumnsPageAndNoGridlines) {
  PlacingRun p;
  p.wb->AddWorksheet("tscheck");  // an old sheet in another letter case goes too
  BuildTimeSeriesCheckSheet(p.app, p.run, p.run.Cursor);
  Worksheet* ws = p.wb->FindWorksheet("TScheck");
  ASSERT_NE(ws, nullptr);
  // The exact spelling tells the new sheet from the old tscheck.
  EXPECT_EQ(ws->name(), "TScheck");
  EXPECT_EQ(p.wb->IndexOf(*ws), p.wb->IndexOf(*p.wb->FindWorksheet("Results")) + 1);
  EXPECT_EQ(p.app.ActiveSheet(), ws);
  EXPECT_FALSE(ws->gridlines);
  // Columns 1 to 10 stay visible because the two picture columns start at 1 and 6; the hidden part
  // is probed at its first and last column.
  EXPECT_FALSE(ws->ColumnHidden(10));
  EXPECT_TRUE(ws->ColumnHidden(11));
  EXPECT_TRUE(ws->ColumnHidden(256));
  EXPECT_EQ(ws->page_setup.fit_to_pages_wide, 1);
  EXPECT_EQ(ws->page_setup.fit_to_pages_tall, 2);
  EXPECT_TRUE(ws->page_setup.center_horizontally);
  EXPECT_TRUE(ws->page_setup.center_vertically);
  EXPECT_EQ(ws->page_setup.orientation, PageOrientation::Portrait);
}

// Only the settings that change the number of picture rows vary here; the SDV position is the same
// for each case.
struct CheckPagesCase {
  const char* what;
  int anemometers, vanes;
  bool dirsdv;
};

class TimeSeriesCheckPages : public ::testing::TestWithParam<CheckPagesCase> {};

// The saved sheet prints one A4 page wide and two tall, and its pages break between the picture
// rows, never through a picture.
TEST_P(TimeSeriesCheckPages, TwoPagesTallBreakingBetweenThePictures) {
  const CheckPagesCase& c = GetParam();
  PlacingRun p;
  p.run.InstrumentCount[kWindSpeed] = c.anemometers;
  p.run.InstrumentCount[kWindDirection] = c.vanes;
  p.run.SdvPosition = 3;
  p.run.ControlAIsDirSdv = c.dirsdv;
  // The pictures at the size the graphs export them: square ones, and wide ones against direction.
  for (const char* stem : {"usdv_vs_u", "ti_vs_u", "dirsdv_vs_dir", "dirsdv_vs_u", "polar_DirSdv", "SigDirVsU"}) {
    // The loops count anemometers for the vane pictures too, so a case needs at least as many
    // anemometers as vanes, or some of its pictures would be missing.
    for (int k = 1; k <= c.anemometers; ++k) {
      p.Picture(std::string(stem) + std::to_string(k) + ".png", 288, 288);
      p.Picture(std::string(stem) + std::to_string(k) + "_zoom.png", 288, 288);
    }
  }
  for (int k = 1; k <= c.anemometers; ++k) {
    p.Picture("uave_vs_dirave" + std::to_string(k) + ".png", 624, 288);
    p.Picture("uave_vs_dirave" + std::to_string(k) + "_zoom.png", 624, 288);
  }
  BuildTimeSeriesCheckSheet(p.app, p.run, p.run.Cursor);
  // The saved file goes to a folder of its own, apart from the pictures.
  testing::TempFolder out;
  SaveWorkbookXlsx(*p.wb, (out / "check.xlsx").string());
  const testing::SavedXlsx saved(out / "check.xlsx");
  const std::string sheet = saved.Part(saved.SheetPart("TScheck"));
  const auto anchors = saved.Anchors("TScheck");
  ASSERT_FALSE(anchors.empty());

  // A host ignores row breaks on a sheet fitted to a number of pages: the sheet has a scale.
  EXPECT_EQ(sheet.find("fitToPage"), std::string::npos) << sheet;
  std::smatch m;
  // A pageSetup without a scale attribute means 100 percent.
  const int zoom = std::regex_search(sheet, m, std::regex(R"re(<pageSetup[^>]*scale="(\d+)")re")) ? std::stoi(m[1]) : 100;
  int last_row = 0;  // 1-based, the last row a picture reaches
  // The anchor rows in the file count from 0, hence the 1 added.
  for (const auto& a : anchors) last_row = std::max(last_row, a.to_row + 1);
  // The match object keeps iterators into the searched text, so the workbook part needs a named
  // string that outlives the reads of m below.
  const std::string workbook = saved.Part("xl/workbook.xml");
  ASSERT_TRUE(std::regex_search(workbook, m,
                                std::regex(R"re(TScheck!\$A\$1:\$([A-Z]+)\$(\d+)<)re")));
  EXPECT_GE(std::stoi(m[2]), last_row);
  // J is column 10, the last one the sheet leaves visible.
  EXPECT_LE(m[1].str(), "J");

  // The breaks (each the last row of a page, 1-based) cut no picture, and every page, at the
  // scale, fits between A4's margins.
  std::vector<int> page_firsts{1};
  const std::regex brk(R"re(<brk id="(\d+)")re");
  for (std::sregex_iterator it(sheet.begin(), sheet.end(), brk), end; it != end; ++it) {
    const int b = std::stoi((*it)[1]);
    // A break b lies below row b, which is the top of row b counted from 0. A picture starting
    // above it is cut if it ends in a later row, or in row b with an offset above 0; an end
    // exactly on the break is allowed.
    for (const auto& a : anchors)
      EXPECT_FALSE(a.from_row < b && (a.to_row > b || (a.to_row == b && a.to_row_off > 0)))
          << "the page after row " << b << " cuts " << a.name;
    page_firsts.push_back(b + 1);
  }
  // Counted before the end mark is added: two first rows mean one break at most.
  EXPECT_LE(page_firsts.size(), 2u) << "pages";
  // This end mark closes the last page, so that each page is the span between two neighbouring
  // entries.
  page_firsts.push_back(last_row + 1);
  const Worksheet& ws = *p.wb->FindWorksheet("TScheck");
  // Heights are in points: A4 is 842 tall and the margins take 108, so a page may fill 734 after
  // scaling. At 50 percent that is 1468 points of sheet rows.
  for (std::size_t k = 0; k + 1 < page_firsts.size(); ++k)
    EXPECT_LE((ws.RowTop(page_firsts[k + 1]) - ws.RowTop(page_firsts[k])) * zoom / 100.0, 842 - 72 * 1.5)
        << "page " << k + 1 << " at " << zoom << " %";
  // The left edge of column 11 is the width of the ten visible columns; scaled, it must fit into
  // 595 - 100.8 = 494.2 points.
  EXPECT_LE(ws.ColumnLeft(11) * zoom / 100.0, 595 - 72 * 1.4);
}

// By the grid above, five anemometers and three vanes need 14 picture rows: 5 for usdv_vs_u, 6 for
// uave_vs_dirave and 3 for the ti pairs. The first case needs 7.
INSTANTIATE_TEST_SUITE_P(Runs, TimeSeriesCheckPages,
                         ::testing::Values(CheckPagesCase{"three anemometers, one vane", 3, 1, false},
                                           CheckPagesCase{"five anemometers, three vanes", 5, 3, false},
                                           CheckPagesCase{"two of each with direction SDV", 2, 2, true}));

// The old sheet must go even though no new one replaces it, so that no results of an earlier run
// stay behind.
TEST(TimeSeriesCheckSheetFrame, ARunWithoutWindSpeedOnlyRemovesTheOldSheet) {
  PlacingRun p;
  p.wb->AddWorksheet("TScheck");
  p.run.QuantityPresent[kWindSpeed] = false;
  BuildTimeSeriesCheckSheet(p.app, p.run, p.run.Cursor);
  EXPECT_EQ(p.wb->FindWorksheet("TScheck"), nullptr);
}

}  // namespace
}  // namespace velantis
