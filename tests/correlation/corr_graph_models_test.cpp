// The graph models of the correlation pictures read back after drawing them from small files:
// points, fitted line and its texts, scales, hidden bins, closed curves and the ratio tables.

#include <gtest/gtest.h>

#include <string>

#include "pictures/graph_export.h"
#include "results/output_text.h"
#include "support/corr_graph_fixture.h"

namespace velantis::testing {
namespace {

TEST(CorrGraphModels, ConcurrentSpeedsWithLineEquationAndR2) {
  CorrGraphFixture f(1);
  SyncUdirFixture s;
  // The first list holds the reference speeds (x) and the second the target speeds (y). The means
  // are 7 and 8.125 and the sums of products 21.5 and 20, so the slope is 21.5 / 20 = 1.075 and
  // the intercept 8.125 - 7 * 1.075 = 0.6.
  s.speeds = {{4, 6, 8, 10}, {5, 7, 9, 11.5f}};
  f.folder.WriteFile("sync-udir.bin", SyncUdirBytes(s));
  exchange::BinaryReader file = ReadCorrelationFile(f.File("sync-udir.bin"));
  // The file's leading integer has to be consumed first, because the drawing function goes on from
  // the reader's current position.
  file.Int32();
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  int row = 3031;
  DrawConcurrentScatterPicture(c, file, ScatterKind::Speed, 0, f.english, f.greek, row);
  const XyGraph& g = c.form.Pesgo1;
  ASSERT_EQ(g.Points(), 4);
  EXPECT_EQ(g.X(0, 3), 10.0f);
  EXPECT_EQ(g.Y(0, 3), 11.5f);
  EXPECT_EQ(g.x_scale.maximum, 28);
  EXPECT_EQ(g.y_scale.grid_step, 4);
  const double a = g.FittedCoefficient(1), b = g.FittedCoefficient(0);
  EXPECT_NEAR(a, 1.075, 1e-4);
  EXPECT_NEAR(b, 0.6, 1e-4);
  ASSERT_EQ(g.line_annotations.size(), 1u);
  EXPECT_EQ(g.line_annotations[0].text, "y = 1.075x + 0.600");
  // The equation stands 2 below the axis maximum of 28, and the R2 text 1.5 under it, so the two
  // do not overlap.
  EXPECT_EQ(g.line_annotations[0].y, 26);
  ASSERT_FALSE(g.annotations.empty());
  EXPECT_EQ(g.annotations[0].text.substr(0, 7), "R2 = 0.");
  EXPECT_EQ(g.annotations[0].y, 24.5);
  EXPECT_EQ(g.title, "Concurrent data set - Wind Speed");
  EXPECT_EQ(g.subtitle, " 4  10min data");
  EXPECT_TRUE(f.Exists("sync-u.png"));
  // The row counter is passed by reference and would move on if texts were saved to the sheet.
  EXPECT_EQ(row, 3031) << "outside developer mode the sheet is not touched";
  EXPECT_TRUE(f.sheet->Value(3031, 1).IsEmpty());
}

TEST(CorrGraphModels, EmptyAndSinglePairSectorsHaveNoEquation) {
  CorrGraphFixture f(2);
  SyncUdirFixture s;
  s.speeds = {{4, 6}, {5, 7}};
  s.directions = {{10, 20}, {15, 25}};
  // Sector 1 has no pairs and sector 2 has a single one, (5, 6). Neither determines a line, so
  // both must be drawn without an equation.
  s.sector_speeds = {{{}, {}}, {{5}, {6}}};
  s.sector_directions = {{{}, {}}, {{30}, {40}}};
  f.folder.WriteFile("sync-udir.bin", SyncUdirBytes(s));
  exchange::BinaryReader file = ReadCorrelationFile(f.File("sync-udir.bin"));
  file.Int32();
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  int row = 3031;
  // All calls share one reader, so they have to follow the order of the data: speed then
  // direction, for the whole set (0) and then for each sector.
  DrawConcurrentScatterPicture(c, file, ScatterKind::Speed, 0, f.english, f.greek, row);
  DrawConcurrentScatterPicture(c, file, ScatterKind::Direction, 0, f.english, f.greek, row);
  DrawConcurrentScatterPicture(c, file, ScatterKind::Speed, 1, f.english, f.greek, row);
  // This refers to the form's one graph, which each later draw call fills again. The checks always
  // concern the latest picture, here the speeds of sector 1.
  const XyGraph& g = c.form.Pesgo1;
  // An empty sector still has one point, marked missing. The single pair of sector 2 gives the
  // same count, so IsMissing is what tells the two cases apart.
  EXPECT_EQ(g.Points(), 1);
  EXPECT_TRUE(g.IsMissing(0, 0));
  EXPECT_TRUE(g.line_annotations.empty());
  EXPECT_EQ(g.subtitle, f.english[0] + " sector,  0  10min-data");
  DrawConcurrentScatterPicture(c, file, ScatterKind::Direction, 1, f.english, f.greek, row);
  DrawConcurrentScatterPicture(c, file, ScatterKind::Speed, 2, f.english, f.greek, row);
  EXPECT_EQ(g.Points(), 1);
  EXPECT_FALSE(g.IsMissing(0, 0));
  EXPECT_TRUE(g.line_annotations.empty());
  DrawConcurrentScatterPicture(c, file, ScatterKind::Direction, 2, f.english, f.greek, row);
  // The axis extends 45 degrees past both ends of the full circle: 0 - 45 and 360 + 45.
  EXPECT_EQ(g.x_scale.minimum, -45);
  EXPECT_EQ(g.x_scale.maximum, 405);
  EXPECT_EQ(g.subtitle, f.english[1] + " sector,  1  10min-data with U > 2m/s (both sites)");
  EXPECT_TRUE(f.Exists("sync-u1.png"));
  EXPECT_TRUE(f.Exists("sync-dir2.png"));
}

TEST(CorrGraphModels, DeveloperModeSavesDefaultTextsAndDrawsEditedOnes) {
  CorrGraphFixture f(1);
  f.run.DeveloperMode = true;
  f.WriteInputFiles();
  // This cell is filled before drawing and must survive, while the empty cells after it receive
  // the default texts.
  f.sheet->SetValue(3031, 1, "My title");
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  DrawConcurrentScatterPictures(c, f.english, f.greek);
  EXPECT_EQ(f.sheet->Value(3032, 1), CellValue(" 4  10min data"));
  // Each picture takes four rows. With one sector there are four pictures, speed and direction for
  // the whole set and for the sector, so the texts fill rows 3031 to 3046 and 3047 stays empty.
  EXPECT_EQ(f.sheet->Value(3035, 1), CellValue("Concurrent data set - Wind Direction"));
  EXPECT_EQ(f.sheet->Value(3046, 1), CellValue("Target Site - wind direction  [deg]"));
  EXPECT_TRUE(f.sheet->Value(3047, 1).IsEmpty());
  EXPECT_EQ(f.sheet->Value(3031, 1), CellValue("My title"));
}

TEST(CorrGraphModels, TimeSeriesOnTheCommonWholeDayRange) {
  CorrGraphFixture f(4);
  f.WriteInputFiles();
  // The two periods overlap only partly, so each site supplies one end of the common range: the
  // target's start, taken down to 1 March 00:00, and the reference's end, taken up to 21 April
  // 00:00.
  f.run.Period.RefStart = DateTimeFromParts(2010, 3, 14, 10, 30, 0);
  f.run.Period.RefEnd = DateTimeFromParts(2010, 4, 20, 18, 0, 0);
  f.run.Period.TargetStart = DateTimeFromParts(2010, 3, 1, 0, 10, 0);
  f.run.Period.TargetEnd = DateTimeFromParts(2010, 4, 10, 23, 50, 0);
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  DrawReferenceTargetTimeSeries(c);
  const XyGraph& g = c.form.Pesgo1;
  EXPECT_EQ(g.title, "Target time-series");
  EXPECT_EQ(g.x_scale.minimum, DateTimeFromParts(2010, 3, 1, 0, 0, 0));
  EXPECT_EQ(g.x_scale.maximum, DateTimeFromParts(2010, 4, 21, 0, 0, 0));
  ASSERT_EQ(g.Points(), 12);
  EXPECT_EQ(g.Y(0, 2), 5.5f);
  // The records lie in 2000, far outside the 2010 axis, which shows that the axis follows
  // run.Period and not the data. Ten minutes is no exact binary fraction of a day, so the expected
  // time is narrowed to float as well.
  EXPECT_EQ(g.X(0, 1), static_cast<float>(DateTimeFromParts(2000, 1, 1, 0, 10, 0)));
  // Twenty minutes as a fraction of a day of 1440 minutes.
  EXPECT_DOUBLE_EQ(g.other_settings.at(156), 20.0 / 1440.0);
  EXPECT_TRUE(c.headers.Target.Gust()) << "ref-inc.bin's headers are kept for sync.bin";
  EXPECT_TRUE(f.Exists("ref-ts.png"));
  EXPECT_TRUE(f.Exists(kRefIncFile));
}

TEST(CorrGraphModels, SpeedRatiosHideThinBinsAndFillTheTableCompletely) {
  CorrGraphFixture f(4);
  f.run.CorrNoSdv = true;
  f.WriteInputFiles();
  // The list gives the record count of each bin from 0 on; bins past its end get 20, as the last
  // table row shows. Bins 0, 1 and 2 are thus empty, too thin, and exactly at the limit of 12,
  // which still counts as enough.
  ScriptedDirBinning::counts = {0, 5, 12};
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  // The ratios need the headers of this file. The time series picture would have left them in the
  // context, but it is not drawn here.
  ReadRefIncFile(f.File(kRefIncFile), c.headers);
  DrawDirectionRatios(c);
  ASSERT_EQ(ScriptedDirBinning::calls.size(), 1u);
  EXPECT_EQ(ScriptedDirBinning::calls[0].bins, 60);
  EXPECT_EQ(ScriptedDirBinning::calls[0].lower, 5.0f);
  // An upper limit of 99 appears in the subtitle as no limit at all: it reads "U > 5m/s".
  EXPECT_EQ(ScriptedDirBinning::calls[0].upper, 99.0f);
  EXPECT_EQ(ScriptedDirBinning::calls[0].records, 12);
  // Table: an empty bin has angle and count only; a thin bin is complete.
  Worksheet& ws = *f.sheet;
  EXPECT_EQ(ws.Value(101, 27), CellValue("Angle"));
  EXPECT_EQ(ws.Value(101, 32), CellValue("Max"));
  EXPECT_EQ(ws.Value(102, 28), CellValue(0.0));
  EXPECT_TRUE(ws.Value(102, 29).IsEmpty());
  EXPECT_EQ(ws.Value(103, 27), CellValue(6.0));
  EXPECT_EQ(ws.Value(103, 29), CellValue(double(1.01f)));
  // Bin i stands in row 102 + i, so bin 59 is in row 161 and row 162 lies below the table.
  EXPECT_EQ(ws.Value(161, 28), CellValue(20.0));
  EXPECT_TRUE(ws.Value(162, 27).IsEmpty());
  // Picture: 12 records (two hours of 10-minute records) are needed; bins 0 and 1 are hidden,
  // and so is the closing point.
  const PolarGraph& g = c.form.Pepso1;
  // Sixty bins and a closing point that repeats bin 0. As bin 0 is hidden, point 60 has to be
  // hidden too.
  ASSERT_EQ(g.Points(), 61);
  EXPECT_TRUE(g.IsMissing(0, 0));
  EXPECT_TRUE(g.IsMissing(0, 1));
  EXPECT_FALSE(g.IsMissing(0, 2));
  EXPECT_TRUE(g.IsMissing(0, 60));
  EXPECT_EQ(g.annotations.at(60).type, kPolygonClose);
  EXPECT_EQ(g.annotations.at(2).y, g.Y(0, 2));
  EXPECT_EQ(g.point_size, 2) << "a broken curve";
  // Shown averages 1.02 to 1.59: radius 0.8 to 1.6, steps 0.2 and 0.1.
  EXPECT_NEAR(g.y_scale.minimum, 0.8, 1e-9);
  EXPECT_NEAR(g.y_scale.maximum, 1.6, 1e-9);
  EXPECT_EQ(g.y_scale.grid_step, 0.2);
  EXPECT_EQ(g.angle_labels[1], " NW");
  // The total includes the thin bins hidden from the picture: 0 + 5 + 12 + 57 * 20 = 1157.
  EXPECT_EQ(g.subtitle, "Target vs Ref. site,\r\n 1157 10min-data, with U > 5m/s, in 6°wide bins");
  EXPECT_TRUE(f.Exists("polar_uratio.png"));
}

// The radius scale holds every shown bin: with averages 1.00 to 1.24 shown, the maximum is
// rounded up to 1.3 (rounded to 1.2 it would leave the bins above 1.2 off the picture).
TEST(CorrGraphModels, SpeedRatioRadiusHoldsEveryShownBin) {
  CorrGraphFixture f(4);
  f.run.CorrNoSdv = true;
  f.WriteInputFiles();
  // All 60 counts are set explicitly, because a shorter list would leave the remaining bins at 20
  // records and show them too.
  ScriptedDirBinning::counts.assign(60, 0);
  for (int i = 0; i < 25; ++i) ScriptedDirBinning::counts[std::size_t(i)] = 20;
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  ReadRefIncFile(f.File(kRefIncFile), c.headers);
  DrawDirectionRatios(c);
  const PolarGraph& g = c.form.Pepso1;
  int shown = 0;
  for (int i = 0; i < 60; ++i) {
    if (g.IsMissing(0, i)) continue;
    ++shown;
    EXPECT_LE(g.Y(0, i), g.y_scale.maximum + 1e-9) << "bin " << i;
    EXPECT_GE(g.Y(0, i), g.y_scale.minimum - 1e-9) << "bin " << i;
  }
  // Without this count the loop would also pass if all bins were hidden.
  EXPECT_EQ(shown, 25);
  EXPECT_NEAR(g.y_scale.maximum, 1.3, 1e-9);
  EXPECT_NEAR(g.y_scale.minimum, 0.8, 1e-9);
}

TEST(CorrGraphModels, TurbulenceRatiosInCupLidarMode) {
  CorrGraphFixture f(4);
  f.run.CupLidarMode = true;
  f.WriteInputFiles();
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  ReadRefIncFile(f.File(kRefIncFile), c.headers);
  DrawDirectionRatios(c);
  // CorrNoSdv is not set here, so a second binning for turbulence follows the one for speed; the
  // speed ratio test sets it and gets a single call.
  ASSERT_EQ(ScriptedDirBinning::calls.size(), 2u);
  EXPECT_EQ(ScriptedDirBinning::calls[0].bins, 36);
  EXPECT_EQ(ScriptedDirBinning::calls[0].lower, 4.0f);
  EXPECT_EQ(ScriptedDirBinning::calls[1].mode, 2);
  EXPECT_EQ(ScriptedDirBinning::calls[1].lower, 5.0f);
  EXPECT_EQ(ScriptedDirBinning::calls[1].upper, 12.0f);
  // The turbulence table has its angles in column 35 and counts in column 36. With 36 bins its
  // last row is 102 + 35 = 137, and 36 * 20 gives the 720 records of the subtitle.
  EXPECT_EQ(f.sheet->Value(137, 36), CellValue(20.0));
  EXPECT_TRUE(f.sheet->Value(138, 35).IsEmpty());
  const PolarGraph& g = c.form.Pepso1;
  EXPECT_EQ(g.title, "Ratio of TI[%] per direction");
  EXPECT_EQ(g.subtitle, "Lidar vs Cup,\r\n 720 10min-data, with 5m/s<U<12m/s, in 10°wide bins");
  EXPECT_FALSE(g.IsMissing(0, 36)) << "every bin shown closes the curve";
  EXPECT_EQ(g.Y(0, 36), g.Y(0, 0));
  EXPECT_EQ(g.plotting_style, kPlotLine);
  // Averages 1.00 to 1.35: 0.8 to 1.4, range 0.6.
  EXPECT_NEAR(g.y_scale.minimum, 0.8, 1e-9);
  EXPECT_EQ(g.y_scale.tick_step, 0.1);
}

TEST(CorrGraphModels, DirectionDistributionPredictionFillsTheSecondCurve) {
  CorrGraphFixture f(8);
  f.run.GreekResults = true;
  f.run.CupLidarMode = true;
  f.WriteInputFiles();
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  DrawDirectionDistributions(c);
  const PolarGraph& g = c.form.Pepso1;
  // Eight sectors and the closing point, 45 degrees apart, so sector 2 lies at 90.
  ASSERT_EQ(g.Points(), 9);
  ASSERT_EQ(g.Subsets(), 2);
  EXPECT_EQ(g.X(0, 2), 90.0f);
  EXPECT_FLOAT_EQ(g.Y(0, 2), 1.02f);  // column 1, sector 2
  EXPECT_FLOAT_EQ(g.Y(1, 2), 5.02f);  // column 5
  EXPECT_EQ(g.Y(1, 8), g.Y(1, 0));
  EXPECT_EQ(g.annotations.at(8).type, kPolygonClose);
  EXPECT_EQ(g.annotations.at(3).y, g.Y(1, 3));
  // The fill has the RGB values of the curve at half its alpha, 64 against 128.
  EXPECT_EQ(g.annotations.at(8).colour, ColourFromArgb(64, 51, 102, 204));
  EXPECT_EQ(g.Colour(1), ColourFromArgb(128, 51, 102, 204));
  EXPECT_EQ(g.title, "Μετρημένο & προβλεπόμενο ροδόγραμμα");
  EXPECT_EQ(g.subtitle, "Περιοχή ενδιαφέροντος -  U > 2m/s");
  EXPECT_EQ(g.angle_labels[0], " Β ");
  EXPECT_EQ(g.angle_tick_step, 45);
  // Five pictures are drawn in turn on the same graph, and the title checked above belongs to the
  // prediction.
  for (const char* stem : {"both_sync", "both_all", "ref", "target", "pred"}) {
    EXPECT_TRUE(f.Exists(std::string("pdir_") + stem + ".png")) << stem;
  }
}

TEST(CorrGraphModels, SpeedDistributionBarsAtTheBinMiddles) {
  CorrGraphFixture f(4, 3);
  // Three bins of width 2 have their middles at 1, 3 and 5. Unlike the polar curves, the bars get
  // no closing point, so the count stays at 3.
  f.run.CorrBinWidth = 2;
  f.run.CupLidarMode = true;
  f.WriteInputFiles();
  CorrGraphContext c(f.run, *f.sheet, f.engine);
  DrawSpeedDistributions(c);
  const XyGraph& g = c.form.Pesgo1;
  ASSERT_EQ(g.Points(), 3);
  EXPECT_EQ(g.X(0, 0), 1.0f);
  EXPECT_EQ(g.X(1, 2), 5.0f);
  EXPECT_FLOAT_EQ(g.Y(0, 1), 0.021f);  // column 1, bin 1
  EXPECT_FLOAT_EQ(g.Y(1, 1), 0.061f);  // column 5
  EXPECT_EQ(g.y_scale.maximum, 0.2);
  EXPECT_EQ(g.x_scale.grid_step, 8);
  // The bars take 0.8 of the bin width of 2, which leaves a gap between neighbouring bins.
  EXPECT_EQ(g.bar_width, 1.6);
  EXPECT_EQ(g.title, "Initial & predicted distributions");
  EXPECT_EQ(g.subtitle, "LIDAR");
  EXPECT_EQ(g.Legend(1), "Prediction (based on Mast data)");
  EXPECT_EQ(g.x_caption, "Wind Speed [m/s]");
}

}  // namespace
}  // namespace velantis::testing
