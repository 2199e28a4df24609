// The last steps of Calculate Correlations: pictures, drop-downs, clean-up, the developer's
// speed-up table and the WAsP TAB prompt; and the messages of the engine's result codes.

#include <cairo.h>
#include <gtest/gtest.h>

#include "support/png_pixels.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "correlation/corr_calculate.h"
#include "correlation/corr_fixture.h"
#include "correlation/corr_result_codes.h"
#include "correlation/corr_sheet_writers.h"
#include "correlation/corr_wasp_tab.h"
#include "host/model/address.h"
#include "host/model/palette.h"
#include "host/model/workbook.h"
#include "host/files/png_resolution.h"
#include "host/xlsx/xlsx_page_breaks.h"
#include "workbook/template.h"

namespace velantis::testing {
namespace {

const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                              0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                              0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
                              0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
                              0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

std::string PngBytes() { return std::string(reinterpret_cast<const char*>(kPng), sizeof kPng); }

class FinishTest : public CorrelationTest {
 protected:
  void Picture(const std::string& name) {
    std::ofstream(work() / name, std::ios::binary) << PngBytes();
  }
  bool InWork(const std::string& name) const { return std::filesystem::exists(work() / name); }
};

TEST_F(FinishTest, PicturesDropDownsAndCleanUpAfterARun) {
  settings_->Write("EraseIntermediateFiles", int32_t{1});
  Script(GoodScript());
  Picture("ref-ts.png");
  Picture("DailyCorrel.png");
  Picture("sync-u16.png");
  Picture("polar_usdvratio.png");
  std::ofstream(work() / "belvanne1.txt") << "engine output";
  std::ofstream(work() / "speedup.txt") << "engine output";
  ASSERT_TRUE(Calculate());
  Worksheet& ws = belvanne();
  EXPECT_EQ(run_.CursorRow, 3002);
  const Shape* ref = ws.FindShape("ref-ts.png");
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->top, ws.RowTop(31));
  EXPECT_EQ(ref->left, ws.ColumnLeft(5));
  ASSERT_NE(ws.FindShape("DailyCorrel.png"), nullptr);
  EXPECT_EQ(ws.FindShape("DailyCorrel.png")->top, ws.RowTop(3002));
  ASSERT_NE(ws.FindShape("sync-u16.png"), nullptr);
  EXPECT_EQ(ws.FindShape("sync-u16.png")->top, ws.RowTop(3302));
  EXPECT_EQ(ws.FindShape("sync-u16.png")->left, ws.ColumnLeft(11));
  EXPECT_NE(ws.FindShape("polar_usdvratio.png"), nullptr);
  // What prints reaches the last picture, far below the tables: one block of the print area
  // holds it whole.
  const std::vector<RangeRef> printed = PrintAreaRanges(ws.page_setup.print_area);
  ASSERT_FALSE(printed.empty()) << ws.page_setup.print_area;
  const Shape* last = ws.FindShape("sync-u16.png");
  const RangeRef last_cells{ws.CellAtPoint(last->left, last->top),
                            ws.CellAtPoint(last->left + last->width - 0.01, last->top + last->height - 0.01)};
  EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [&](const RangeRef& r) {
    return r.Contains(last_cells.first) && r.Contains(last_cells.last);
  })) << ws.page_setup.print_area;
  for (const char* gone : {"ref-ts.png", "DailyCorrel.png", "sync-u16.png", "belvanne1.txt", "speedup.txt", "Belvanne.Ini"}) {
    EXPECT_FALSE(InWork(gone)) << gone;
  }
  // The drop-downs bear their new names and stand beside their cells.
  for (const char* old_name : {"Drop Down 1", "Drop Down 2", "Drop Down 3", "Drop Down 6"}) {
    EXPECT_EQ(ws.FindShape(old_name), nullptr) << old_name;
  }
  const Shape* selector = ws.FindShape("DrDnBtSelDirs");
  ASSERT_NE(selector, nullptr);
  Range h7 = ws.Cells(7, 8);
  EXPECT_DOUBLE_EQ(selector->left, h7.Left() + 0.3 * h7.Width());
  EXPECT_DOUBLE_EQ(selector->width, 3 * h7.Width());
  EXPECT_DOUBLE_EQ(selector->height, 0.7 * h7.Height());
  EXPECT_DOUBLE_EQ(selector->top, h7.Top());
  const Shape* axb = ws.FindShape("DrDnBtAxB");
  ASSERT_NE(axb, nullptr);
  EXPECT_DOUBLE_EQ(axb->width, 0.5 * ws.Cells(22, 1).Width());

  // The next run finds the drop-downs under their new names and deletes the old pictures
  // before it places the new ones: each picture stands once on the sheet.
  ASSERT_TRUE(Calculate());
  EXPECT_NE(ws.FindShape("DrDnBtSelDirs"), nullptr);
  EXPECT_NE(ws.FindShape("DrDnBtHourAve"), nullptr);
  int pictures = 0;
  for (const auto& shape : ws.Shapes()) pictures += shape->name == "DailyCorrel.png" || shape->name == "sync-u16.png";
  EXPECT_LE(pictures, 2);
}

// A print area the user set on Belvanne stays through Calculate Correlations, the direction
// selector and a Run, whichever comes first; the area the program gives the sheet is kept with
// it as the program's, so that the next command fits it again rather than keeping it.
TEST_F(FinishTest, TheUsersPrintAreaOnBelvanneStaysWhicheverCommandComesFirst) {
  Script(GoodScript());
  Worksheet& ws = belvanne();
  const std::string users = "$A$1:$Q$60";
  auto run_fits = [&] { FitUserInputSheetsPrintedPages(*wb_); };
  auto direction_chosen = [&] { ASSERT_TRUE(ShowSelectedDirectionTableOfWorkbook(app_)); };

  // Set before the correlation.
  ws.page_setup.print_area = users;
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(ws.page_setup.print_area, users);
  direction_chosen();
  EXPECT_EQ(ws.page_setup.print_area, users);
  run_fits();
  EXPECT_EQ(ws.page_setup.print_area, users);

  // Cleared by the user, the sheet is the program's again: each command fits it and keeps the
  // area it gave, which the next command takes as its own.
  ws.page_setup.print_area.clear();
  ASSERT_TRUE(Calculate());
  const std::string ours = ws.page_setup.print_area;
  ASSERT_FALSE(ours.empty());
  EXPECT_NE(ours, users);
  EXPECT_EQ(ws.page_setup.fitted_print_area, ours);
  ws.SetValue(2000, 30, "a note far below");
  run_fits();
  EXPECT_NE(ws.page_setup.print_area, ours) << "the Run took the correlation's area for the user's";
  EXPECT_EQ(ws.page_setup.fitted_print_area, ws.page_setup.print_area);

  // Set after the correlation and the run.
  ws.page_setup.print_area = users;
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(ws.page_setup.print_area, users);
  direction_chosen();
  EXPECT_EQ(ws.page_setup.print_area, users);
}

// A blank picture of the given size carrying the export resolution of the graphs.
std::string ExportedPng(int width, int height) {
  return WithPngDpi(testing::BlankPng(width, height), kExportPictureDpi);
}

// Every correlation picture at the size the graphs draw it: none covers another, and none
// reaches the per-direction table (C53 to L(55 + n), the note row included) or the bin table
// above row 30; with 16 sectors and with 64.
TEST_F(FinishTest, PicturesAtTheirExportSizeStandClearOfEachOtherAndOfTheTables) {
  Script(GoodScript());
  const struct {
    const char* file;
    int width, height;
  } pictures[] = {
      {"ref-ts.png", 1200, 350},         {"inc-ts.png", 1200, 350},          {"sync-u.png", 600, 600},
      {"sync-dir.png", 600, 600},        {"polar_uratio.png", 600, 600},     {"polar_usdvratio.png", 600, 600},
      {"DailyCorrel.png", 1200, 500},    {"pu_both_all.png", 1000, 600},     {"pu_both_sync.png", 1000, 600},
      {"pu_ref.png", 1000, 600},         {"pu_target.png", 1000, 600},       {"pu_pred.png", 1000, 600},
      {"pdir_both_all.png", 600, 600},   {"pdir_both_sync.png", 600, 600},   {"pdir_ref.png", 600, 600},
      {"pdir_target.png", 600, 600},     {"pdir_pred.png", 600, 600},        {"sync-u1.png", 600, 600},
      {"sync-dir1.png", 600, 600},       {"sync-u2.png", 600, 600},          {"sync-dir2.png", 600, 600},
  };
  for (const auto& p : pictures) std::ofstream(work() / p.file, std::ios::binary) << ExportedPng(p.width, p.height);
  ASSERT_TRUE(Calculate());
  Worksheet& ws = belvanne();
  std::vector<const Shape*> placed;
  for (const auto& shape : ws.Shapes())
    if (shape->kind == ShapeKind::Picture) placed.push_back(shape.get());
  // The graphs of the run itself (one scatter pair per sector) come on top of the files here.
  ASSERT_GE(placed.size(), std::size(pictures));
  const double table_top = ws.RowTop(53), table_left = ws.ColumnLeft(3), table_right = ws.ColumnLeft(13);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Shape& a = *placed[i];
    EXPECT_NEAR(a.width, a.pixel_width * 72.0 / 200.0, 0.01) << a.name;
    const bool beside_table = a.left >= table_right - 0.01 || a.left + a.width <= table_left + 0.01;
    const bool above_or_below =
        a.top + a.height <= table_top + 0.01 || a.top >= ws.RowTop(56 + run_.CorrSectorCount) - 0.01;
    EXPECT_TRUE(beside_table || above_or_below) << a.name << " reaches the per-direction table";
    if (a.left < table_right && a.top < table_top) {
      EXPECT_GE(a.top, ws.RowTop(30)) << a.name << " covers the bin table";
    }
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      const Shape& b = *placed[j];
      const bool apart = a.left + a.width <= b.left + 0.01 || b.left + b.width <= a.left + 0.01 ||
                         a.top + a.height <= b.top + 0.01 || b.top + b.height <= a.top + 0.01;
      EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
    }
  }
}

TEST_F(FinishTest, WithoutSdvTheSdvRatioPictureIsLeftAlone) {
  std::vector<std::string> script = GoodScript();
  script.push_back("slot 139 1");
  Script(script);
  Picture("polar_usdvratio.png");
  ASSERT_TRUE(Calculate());
  EXPECT_EQ(belvanne().FindShape("polar_usdvratio.png"), nullptr);
  EXPECT_TRUE(InWork("polar_usdvratio.png"));
  EXPECT_TRUE(InWork("Belvanne.Ini")) << "nothing is erased with the erase option off";
}

// speedup.txt for `ns` sectors and `nb` bins: sector s, bin b has count 10 s + b and ratio
// 1 + s / 10 + b / 100; the all-sector lines count 100 + b with ratio 2 + b / 100.
std::string SpeedUpFile(int ns, int nb, int zero_sector = 0) {
  std::string out = "header line\r\n";
  char line[64];
  for (int s = 1; s <= ns; ++s)
    for (int b = 1; b <= nb; ++b) {
      std::snprintf(line, sizeof line, "%6d%10d%14.4f\r\n", s, s == zero_sector ? 0 : 10 * s + b,
                    1 + s / 10.0 + b / 100.0);
      out += line;
    }
  for (int b = 1; b <= nb; ++b) {
    std::snprintf(line, sizeof line, "%3d%10d%14.4f\r\n", b, 100 + b, 2 + b / 100.0);
    out += line;
  }
  return out;
}

TEST_F(FinishTest, DeveloperModeAddsTheSpeedUpTableAboveTheDailyRow) {
  settings_->Write("DeveloperMode", int32_t{1});
  std::vector<std::string> script = GoodScript();
  script.push_back("slot 138 10");  // time step 10 min: a cell needs 6 records for 1 hour
  Script(script);
  std::ofstream(work() / "speedup.txt", std::ios::binary) << SpeedUpFile(16, 20, 2);
  belvanne().SetValue(18, 1, 2);  // 12 records
  ASSERT_TRUE(Calculate());
  Worksheet& ws = belvanne();
  EXPECT_EQ(run_.CursorRow, 20 + 3006);
  EXPECT_EQ(Text(3001, 3), "Speed-up ratios");
  EXPECT_EQ(Text(3002, 3), "m/s");
  EXPECT_EQ(Text(3002, 4), " N ");
  EXPECT_EQ(Text(3002, 20), "average");
  EXPECT_EQ(Text(3005, 3), "4-6");
  EXPECT_EQ(Text(3022, 3), "38-   ");
  EXPECT_TRUE(ws.Value(3003, 4).IsEmpty()) << "count 11 of sector 1, bin 1 is below 12";
  EXPECT_EQ(ws.Value(3004, 4), CellValue(1.12f));
  EXPECT_TRUE(ws.Value(3005, 5).IsEmpty()) << "a count of 0 is never shown";
  EXPECT_TRUE(ws.RowHidden(3003));
  EXPECT_TRUE(ws.RowHidden(3004));
  EXPECT_FALSE(ws.RowHidden(3005));
  EXPECT_EQ(ws.Formula(3023, 4), "=AVERAGE(D3005:D3022)");
  EXPECT_EQ(ws.Value(3023, 5), CellValue("")) << "no ratio in the range gives an empty average";
  EXPECT_FLOAT_EQ(float(ws.Value(3023, 20).Number()), 6.25f / 5.5f);
  EXPECT_EQ(ws.Style(3010, 4).number_format, "0.0000");
  EXPECT_EQ(Text(3024, 20), "Each cell must contain at least2 hour of data to be displayed");
  EXPECT_EQ(ws.Style(3002, 3).fill.colour, Colour::FromRgb(Rgb(102, 102, 153)));
  EXPECT_EQ(ws.Style(3006, 4).fill.colour, Colour::FromIndex(40));
}

TEST_F(FinishTest, ARunAfterADeveloperRunShowsTheRowsItHid) {
  settings_->Write("DeveloperMode", int32_t{1});
  std::vector<std::string> script = GoodScript();
  script.push_back("slot 138 10");
  Script(script);
  std::ofstream(work() / "speedup.txt", std::ios::binary) << SpeedUpFile(16, 20, 2);
  belvanne().SetValue(18, 1, 2);
  ASSERT_TRUE(Calculate());
  ASSERT_TRUE(belvanne().RowHidden(3003));

  settings_->Write("DeveloperMode", int32_t{0});
  Script(GoodScript());
  ASSERT_TRUE(Calculate());
  for (int row = 3001; row <= 3045; ++row) EXPECT_FALSE(belvanne().RowHidden(row)) << row;
  EXPECT_TRUE(belvanne().Value(3001, 3).IsEmpty()) << "no speed-up table outside developer mode";
}

TEST_F(FinishTest, SpeedUpThresholdCountsHoursAtTheEngineTimeStep) {
  CorrelationRun run;
  run.TempDir = work().string() + "/";
  run.CorrSectorCount = 4;
  run.CorrBinCount = 5;
  run.CorrMinHours = 1;
  run.Settings[138] = 10;
  for (int k = 0; k <= 40; ++k) run.Arrays.BinLimits[std::size_t(k)] = 5.0f * float(k);
  run.Arrays.SectorNamesEn = {" N ", " E ", " S ", " W "};
  std::ofstream(work() / "speedup.txt", std::ios::binary) << SpeedUpFile(4, 5);
  ASSERT_TRUE(BuildSpeedUpTable(belvanne(), run));
  // counts 11.. pass the 6 records of one hour; bins of 5 m/s hide only the first row.
  EXPECT_EQ(belvanne().Value(3003, 4), CellValue(1.11f));
  EXPECT_TRUE(belvanne().RowHidden(3003));
  EXPECT_FALSE(belvanne().RowHidden(3004));

  std::ofstream(work() / "speedup.txt", std::ios::binary | std::ios::trunc) << "header only\r\n";
  std::string problem;
  EXPECT_FALSE(BuildSpeedUpTable(belvanne(), run, &problem));
  EXPECT_NE(problem.find("lines where 26 are needed"), std::string::npos) << problem;
}

TEST_F(FinishTest, WaspTabPromptOnlyInDeveloperModeWithItsSetting) {
  CorrelationRun run;
  run.TempDir = work().string() + "/";
  AskWaspTabAdjustment(ui_, *settings_, run);  // neither switch: nothing asked
  settings_->Write("WaspTabAdjustment", int32_t{1});
  AskWaspTabAdjustment(ui_, *settings_, run);  // not in developer mode
  EXPECT_TRUE(ui_.shown().empty());

  run.DeveloperMode = true;
  const char* prompt = "Target's site WaSP TAB file to adjust, according to Ref.time-series long-term variation:";
  ui_.ExpectInput("Velantis", prompt, std::nullopt);
  ui_.ExpectMessage("Velantis", "Continuing WITHOUT any WaSP.tab adjustment...");
  AskWaspTabAdjustment(ui_, *settings_, run);
  EXPECT_EQ(run.Settings[16], 0);

  ui_.ExpectInput("Velantis", prompt, std::string("Wasp.tab"));
  ui_.ExpectMessage("Velantis", "File: Wasp.tab does NOT exist !\r\n\r\nContinuing WITHOUT any WaSP.tab adjustment...");
  AskWaspTabAdjustment(ui_, *settings_, run);
  EXPECT_EQ(run.Settings[16], 0);
  EXPECT_FALSE(std::filesystem::exists(work() / "WaspTabAdj.txt"));

  std::ofstream(work() / "Wasp.tab") << "tab";
  ui_.ExpectInput("Velantis", prompt, std::string("Wasp.tab"));
  AskWaspTabAdjustment(ui_, *settings_, run);
  EXPECT_EQ(run.Settings[16], 1);
  EXPECT_EQ(TempFolder::ReadFile(work() / "WaspTabAdj.txt"), "8,\"Wasp.tab\"\r\n");
}

TEST(CorrelationResultCodes, EachCodeHasItsMessage) {
  CorrelationRun run;
  const int slots[] = {2020, 3, 5, 7, 9, 0, 2020, 4, 1, 0, 0, 0, 2019, 12, 31, 23, 50, 0, 2020, 1, 2, 0, 0, 0};
  for (int k = 0; k < 24; ++k) run.Settings[std::size_t(100 + k)] = float(slots[k]);
  run.Settings[135] = 1;
  run.Settings[136] = 10;
  run.Settings[137] = 60;
  struct Case {
    int code;
    const char* title;
    const char* text;
  } cases[] = {
      {1, "Velantis", "Problem with Initialization File !"},
      {5, "Velantis", "Time series have different time-steps !\r\n\r\nChoose to average data on hour basis."},
      {8, "Velantis", "Uncompl. time-series not sorted  ! Velantis should have done this..."},
      {14, "Velantis: No common data",
       "No common time-interval. Correlations cannot be calculated.\r\n\r\nSeries1: 5 Mar 2020 07:09 - 1 Apr 2020 "
       "00:00\r\nSeries2: 31 Dec 2019 23:50 - 2 Jan 2020 00:00"},
      {15, "Velantis: Replicate data",
       "Replicate data found.\n\nTime-series might be created EITHER with an older version of Velantis OR with a "
       "different `Max.Clock Error` parameter (see Advanced Options)."},
      {16, "Velantis: Time step problem",
       "Transform time-series using a larger time step.\r\n\r\nRef. time-series time step =  10 min\r\nInc. "
       "time-series time step =  60 min\r\n\r\nRequested averaging =  1 hour(s)"},
      {19, "Velantis: Invalid file",
       "The Target site file is NOT a binary file for Correlations.\r\n\r\nMaybe it is the exported ASCII file ?"},
      {21, "Velantis: Too large window segment", "The segment window is too large"},
      {23, "Velantis", "Cannot open internal file: WaspTabAdj.txt"},
  };
  for (const Case& c : cases) {
    ScriptedUi ui;
    ui.ExpectMessage(c.title, c.text);
    ReportCorrelationError(ui, run, c.code);
    ASSERT_EQ(ui.messages().size(), 1u) << c.code;
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Critical);
  }
  {
    ScriptedUi ui;
    ReportCorrelationError(ui, run, 0);
    EXPECT_TRUE(ui.shown().empty());
  }
  // A code without a message of its own still tells the user the command ended, naming it.
  for (int unknown : {11, 24, -1}) {
    ScriptedUi ui;
    ui.ExpectMessage("Velantis", "The correlation could not be calculated: the computation library returned the "
                                 "result code " + std::to_string(unknown) + ", which has no message of its own.");
    ReportCorrelationError(ui, run, unknown);
    ASSERT_EQ(ui.messages().size(), 1u) << unknown;
    EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Critical);
  }
}

// A series that cannot be read: the message names the file and the line, from the engine's own
// account of the fault in the working folder.
TEST(CorrelationResultCodes, ASeriesThatCannotBeReadIsNamedWithItsLine) {
  TempFolder work;
  CorrelationRun run;
  run.TempDir = work.path().string() + "/";
  {
    ScriptedUi ui;
    ui.ExpectMessage("Velantis", "Error in the Reference site time-series !");
    ReportCorrelationError(ui, run, 2);
  }
  work.WriteFile("e.txt", "Reference series /data/ref.txt: unreadable line: wrong number format  line 57\r\n"
                          "Result code 2\r\n");
  ScriptedUi ui;
  ui.ExpectMessage("Velantis", "Error in the Reference site time-series !\r\n\r\n"
                               "Reference series /data/ref.txt: unreadable line: wrong number format  line 57");
  ReportCorrelationError(ui, run, 2);
}

}  // namespace
}  // namespace velantis::testing
