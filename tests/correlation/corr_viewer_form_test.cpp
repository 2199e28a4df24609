// The correlation viewer form without its window: loading from the series files, the list and
// its colour dialog, "Draw Lines + Points", Replot, Close, and the maximum annotations.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "computation/engine_library.h"
#include "correlation/corr_run_state.h"
#include "correlation/corr_viewer_form.h"
#include "correlation/corr_viewer_open.h"
#include "host/model/application.h"
#include "support/corr_series_fixture.h"
#include "support/png_pixels.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "host/model/palette.h"

namespace velantis {
namespace {

using testing::RegularSeries;
using testing::SeriesBlockFixture;

constexpr double kStart = 36526;  // 1 January 2000
constexpr double kTenMinutes = 600.0 / 86400;

struct CorrViewerRun {
  testing::TempFolder dir;
  testing::ScriptedUi ui;
  std::unique_ptr<EngineLibrary> engine = EngineLibrary::Open(VELANTIS_ENGINE_LIBRARY);
  CorrViewerForm form;
  CorrViewerInputs in;
  std::deque<double> draws;  // the random numbers handed out, in order

  // Reference: 6 records every 10 minutes from 0 s, speeds 5, 6, ... except a peak of 20 at
  // record 2; target: 6 records from 1200 s with speeds 3, 3.5, ...; the concurrent set 4
  // records; initial series of 3 and 2 records.
  CorrViewerRun() {
    in.CommonStep = 10;
    in.RefStep = 10;
    in.TargetStep = 5;
    SeriesBlockFixture ref = RegularSeries(6, 0, 600, 5, 1, 30);
    ref.speed[2] = 20;
    const SeriesBlockFixture target = RegularSeries(6, 1200, 600, 3, 0.5f, 45);
    dir.WriteFile(kRefIncFile, testing::RefIncBytes(ref, target));
    dir.WriteFile(kSyncFile, testing::SyncBytes(RegularSeries(4, 1200, 600, 6, 1, 10), RegularSeries(4, 1200, 600, 4, 1, 20)));
    dir.WriteFile(kRef0Inc0File, testing::Ref0Inc0Bytes(RegularSeries(3, 0, 1200, 5, 1, 10), RegularSeries(2, 0, 300, 3, 1, 10)));
    PrepareCorrViewerForm(form, dir.path(), &engine->functions());
    form.random = [this] {
      const double r = draws.empty() ? 0.5 : draws.front();
      if (!draws.empty()) draws.pop_front();
      return r;
    };
  }
  bool Load() { return LoadCorrViewer(form, in, ui); }
};

TEST(CorrViewerForm, LoadsTheGroupsListPlotsAndAxes) {
  CorrViewerRun t;
  t.in.TimeShift = 30;
  ASSERT_TRUE(t.Load());
  EXPECT_EQ(t.form.caption, "Velantis Time-Series Viewer");
  ASSERT_EQ(t.form.items.size(), 24u);  // no prediction
  ASSERT_EQ(t.form.plots.size(), 28u);
  EXPECT_EQ(t.form.items[0].text, "Reference Site - Wind Speed ( 10min data )");
  EXPECT_EQ(t.form.items[4].text, "Target Site - Wind Speed ( 10min data ) shifted by-30min");
  EXPECT_EQ(t.form.items[16].text, "Reference Site - Initial Wind Speed ( 10min data )");
  EXPECT_EQ(t.form.items[20].text, "Target Site - Initial Wind Speed ( 5min data )");
  std::vector<int> checked;
  for (std::size_t i = 0; i < t.form.items.size(); ++i) {
    if (t.form.items[i].checked) checked.push_back(int(i));
  }
  EXPECT_EQ(checked, (std::vector<int>{0, 4}));
  EXPECT_TRUE(t.form.plots[0].visible && t.form.plots[4].visible && !t.form.plots[1].visible);
  // Direction plots: points of style 19 on the direction axis; the others lines on the speed axis.
  EXPECT_EQ(t.form.plots[5].point_style, 19);
  EXPECT_EQ(t.form.plots[5].line_style, 0);
  EXPECT_EQ(t.form.plots[5].axis, 3);
  EXPECT_EQ(t.form.plots[4].colour, Rgb(0, 128, 192));
  // The target times are shifted back by 30 minutes; the initial target's are not.
  EXPECT_NEAR(t.form.groups[1].times[0], kStart + 2 * kTenMinutes - 3 * kTenMinutes, 1e-9);
  EXPECT_NEAR(t.form.groups[5].times[0], kStart, 1e-9);
  // The time axis runs from the earlier first to the later last of reference and target.
  EXPECT_NEAR(t.form.axes[0].minimum, kStart - kTenMinutes, 1e-9);
  EXPECT_NEAR(t.form.axes[0].maximum, kStart + 5 * kTenMinutes, 1e-9);
  EXPECT_EQ(t.form.axes[2].caption, "Wind Direction [deg]");
  EXPECT_EQ(t.form.interaction_mode, 7);
  // Without the erase option the files stay.
  EXPECT_TRUE(std::filesystem::exists(t.dir / kSyncFile));
}

TEST(CorrViewerForm, LabelsOfCupLidarModeAndAPrediction) {
  CorrViewerInputs in;
  in.CommonStep = 10;
  in.RefStep = 60;
  in.CupLidarMode = true;
  const auto labels = CorrViewerSeriesLabels(in);
  // The target is the lidar: its wind speed and direction (items 4 and 5); the initial reference
  // is the mast's cup and vane (items 16 and 17). The neighbours keep their own labels.
  EXPECT_EQ(labels[4], "Lidar");
  EXPECT_EQ(labels[5], "Lidar's Dir.");
  EXPECT_EQ(labels[16], "Cup anemometer");
  EXPECT_EQ(labels[17], "Wind Vane");
  EXPECT_EQ(labels[3], "Reference Site - Wind Gust");
  EXPECT_EQ(labels[15], "Concurrent Set: Target Site - Wind Gust");
  EXPECT_EQ(labels[0], "Reference Site - Wind Speed ( 10min data )");
  EXPECT_EQ(labels[24], "Target Site - Predicted Wind Speed ( 10min data )");
  in.TimeShift = -30;
  EXPECT_EQ(CorrViewerSeriesLabels(in)[12], "Concurrent Set: Target Site - Wind Speed ( 10min data ) shifted by 30min");
}

TEST(CorrViewerForm, DataRulesOfTheSdvGustAndPredictedPlots) {
  CorrViewerRun t;
  t.in.RefNoSdv = true;
  t.in.HasOutputFile2 = true;
  t.in.EraseIntermediateFlag = true;
  t.dir.WriteFile(kPredFile, testing::PredBytes(RegularSeries(5, 0, 600, 2, 1, 10)));
  ASSERT_TRUE(t.Load());
  EXPECT_EQ(t.form.items.size(), 28u);
  EXPECT_EQ(t.form.annotations.size(), 28u);
  for (int k = 1; k <= 28; ++k) {
    const bool sdv = (k - 1) % 4 == 2;
    EXPECT_EQ(t.form.plots[std::size_t(k - 1)].has_data, !sdv) << "plot " << k;
  }
  EXPECT_EQ(CorrViewerPlotView(t.form, 25).y.size(), 5u);
  // Erasing: every series file read is deleted.
  for (const char* f : {kRef0Inc0File, kRefIncFile, kSyncFile, kPredFile}) {
    EXPECT_FALSE(std::filesystem::exists(t.dir / f)) << f;
  }
}

TEST(CorrViewerForm, AMissingPredictionLeavesThePredictedSeriesOut) {
  CorrViewerRun t;
  t.in.HasOutputFile2 = true;
  ASSERT_TRUE(t.Load());
  EXPECT_EQ(t.form.items.size(), 24u);
  EXPECT_FALSE(t.form.plots[24].has_data);
}

TEST(CorrViewerForm, AMissingSeriesFileWarnsAndReadsNothing) {
  CorrViewerRun t;
  std::filesystem::remove(t.dir / kRef0Inc0File);
  t.in.EraseIntermediateFlag = true;
  t.ui.ExpectMessage("Velantis: Warning", "A necessary file was NOT found !");
  EXPECT_FALSE(t.Load());
  t.ui.VerifyAllShown();
  EXPECT_TRUE(std::filesystem::exists(t.dir / kRefIncFile));
  EXPECT_TRUE(t.form.plots.empty());
  EXPECT_EQ(t.form.graph_caption, "Please wait a few seconds...");
  // Close still works.
  CorrViewerCloseClick(t.form);
  EXPECT_FALSE(t.form.Loaded);
}

TEST(CorrViewerForm, ColourChoicesBecomeTheTableColourAndCancelUnchecks) {
  CorrViewerRun t;
  ASSERT_TRUE(t.Load());
  t.ui.ExpectColour(Rgb(1, 1, 1)).ExpectColour(Rgb(2, 2, 2)).ExpectColour(std::nullopt);
  ClickCorrViewerItem(t.form, t.ui, 9);   // check: offered entry 9
  ClickCorrViewerItem(t.form, t.ui, 9);   // uncheck: no dialog
  ClickCorrViewerItem(t.form, t.ui, 9);   // check again: offered the first choice
  ClickCorrViewerItem(t.form, t.ui, 10);  // cancelled
  t.ui.VerifyAllShown();
  ASSERT_EQ(t.ui.shown().size(), 3u);
  EXPECT_EQ(t.ui.shown()[0].text, std::to_string(Rgb(0, 204, 102)));
  EXPECT_EQ(t.ui.shown()[1].text, std::to_string(Rgb(1, 1, 1)));
  EXPECT_EQ(t.form.plots[9].colour, Rgb(2, 2, 2));  // a direction plot's point colour
  EXPECT_TRUE(t.form.plots[9].visible);
  EXPECT_FALSE(t.form.items[10].checked);
  EXPECT_FALSE(t.form.plots[10].visible);
  EXPECT_EQ(t.form.ColourTable[10], Rgb(204, 0, 0));
  // The annotations follow: shown for the checked items, in the chosen colour.
  EXPECT_TRUE(t.form.annotations[9].visible);
  EXPECT_EQ(t.form.annotations[9].caption_colour, Rgb(2, 2, 2));
  EXPECT_FALSE(t.form.annotations[10].visible);
}

TEST(CorrViewerForm, LinesAndPointsNeverTouchTheDirectionPlots) {
  CorrViewerRun t;
  ASSERT_TRUE(t.Load());
  CorrViewerCheck1Click(t.form, true);
  for (int k = 1; k <= 28; ++k) {
    EXPECT_EQ(t.form.plots[std::size_t(k - 1)].point_style, (k - 1) % 4 == 1 ? 19 : 15) << "plot " << k;
  }
  CorrViewerCheck1Click(t.form, false);
  EXPECT_EQ(t.form.plots[0].point_style, 0);
  EXPECT_EQ(t.form.plots[1].point_style, 19);
}

TEST(CorrViewerForm, ReplotBringsBackTheFullSpanAndAZoomRefreshesTheAnnotations) {
  CorrViewerRun t;
  ASSERT_TRUE(t.Load());
  const double full_min = t.form.axes[0].minimum, full_max = t.form.axes[0].maximum;
  t.draws = {0.0, 0.0};
  ASSERT_TRUE(CorrViewerDrag(t.form, 0.6, 0, 1, 0));  // zoom X past the peak at record 2
  // The reference's maximum in the new range is its last record (10 m/s); the caption at the
  // point itself (random 0).
  EXPECT_EQ(t.form.annotations[0].point_index, 5);
  EXPECT_DOUBLE_EQ(t.form.annotations[0].y, 10);
  CorrViewerReplotClick(t.form);
  EXPECT_DOUBLE_EQ(t.form.axes[0].minimum, full_min);
  EXPECT_DOUBLE_EQ(t.form.axes[0].maximum, full_max);
  EXPECT_DOUBLE_EQ(t.form.axes[2].maximum, 360);
  EXPECT_DOUBLE_EQ(t.form.axes[1].maximum, 20);  // the reference's peak
  EXPECT_EQ(t.form.annotations[0].point_index, 5);  // Replot does not refresh
}

TEST(CorrViewerForm, AnnotationsMarkTheMaximaInsideTheVisibleRange) {
  CorrViewerRun t;
  ASSERT_TRUE(t.Load());
  // Loading: plot 1 at the reference peak, 0.75 of the way up to the speed axis's top (20: the
  // peak is the largest visible value); plot 5 at the target's largest speed strictly inside the
  // axis (its last record ends the axis and is left out).
  const CorrViewerAnnotation& a1 = t.form.annotations[0];
  EXPECT_EQ(a1.point_index, 2);
  EXPECT_DOUBLE_EQ(a1.y, 20);
  EXPECT_EQ(a1.text, t.form.items[0].text);
  EXPECT_EQ(a1.mode, 5);
  const CorrViewerAnnotation& a5 = t.form.annotations[4];
  EXPECT_EQ(a5.point_index, 4);
  EXPECT_DOUBLE_EQ(a5.y, 5 + 0.55 * (20 - 5));
  EXPECT_NEAR(a5.x, t.form.groups[1].times[4], 1e-12);

  // A direction annotation marks the direction at its group's highest speed.
  t.draws = {0.0, 0.5, 0.0};  // plots 1, 2 and 5 in order
  t.ui.ExpectColour(Rgb(3, 3, 3));
  ClickCorrViewerItem(t.form, t.ui, 1);
  const CorrViewerAnnotation& a2 = t.form.annotations[1];
  EXPECT_TRUE(a2.visible);
  EXPECT_EQ(a2.point_index, 2);
  EXPECT_DOUBLE_EQ(a2.y, 60 + 0.5 * (360 - 60));  // direction 60 at record 2, axis top 360

  // Unchecking hides an annotation and leaves it where it was.
  const double y_before = t.form.annotations[4].y;
  t.draws = {0.9};
  ClickCorrViewerItem(t.form, t.ui, 4);
  EXPECT_FALSE(t.form.annotations[4].visible);
  EXPECT_DOUBLE_EQ(t.form.annotations[4].y, y_before);
}

TEST(CorrViewerForm, CalculSearchesOnlyThePointsStrictlyInsideTheRange) {
  auto engine = EngineLibrary::Open(VELANTIS_ENGINE_LIBRARY);
  const std::vector<float> v = {9, 1, 2, 8, 3};
  const std::vector<double> d = {1, 2, 3, 4, 5};
  struct Case {
    double lo, hi;
    int index;
  };
  const Case cases[] = {
      {1, 5, 3},      // the ends are outside: 9 at time 1 is not found
      {0, 6, 0},      // everything
      {1.5, 3.5, 2},  // times 2 and 3
      {7, 9, 0},      // a range after the series: the whole series
      {-3, -1, 0},    // a range before it: the whole series
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CorrViewerCalcul(engine->functions(), v, d, 5, c.lo, c.hi), c.index) << c.lo << ".." << c.hi;
  }
}

TEST(CorrViewerForm, CloseReleasesEverythingAndTheViewIsWrittenAsAPicture) {
  CorrViewerRun t;
  ASSERT_TRUE(t.Load());
  const std::filesystem::path file = t.dir / "corr-view.png";
  WriteCorrViewerPicture(t.form, file);
  const auto picture = testing::PngPixels::Read(file);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width(), 1600);
  CorrViewerTerminate(t.form);
  EXPECT_FALSE(t.form.Loaded);
  EXPECT_TRUE(t.form.plots.empty());
  EXPECT_TRUE(t.form.groups[0].times.empty());
}

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

TEST(CorrViewerOpening, TheCommandLoadsWritesTheViewWhenAskedAndErasesTheFiles) {
  CorrViewerRun t;
  CorrelationRun run;
  run.TempDir = t.dir.path().string() + "/";
  run.EraseIntermediateFlag = true;
  run.Settings[138] = 10;
  Application app(t.ui);
  app.viewer_picture = (t.dir / "view.png").string();
  OpenCorrelationViewer(app, run, std::filesystem::path(VELANTIS_ENGINE_LIBRARY).parent_path());
  EXPECT_TRUE(testing::PngPixels::Read(t.dir / "view.png").has_value());
  for (const char* f : {kRef0Inc0File, kRefIncFile, kSyncFile}) EXPECT_FALSE(std::filesystem::exists(t.dir / f)) << f;
  EXPECT_TRUE(t.ui.shown().empty());
}

}  // namespace
}  // namespace velantis

namespace velantis {
namespace {

// The series files mark a missing value with -999: the viewer leaves it out (a gap in the line,
// not a point), so the speed axis keeps to the measured values and no maximum lands on it.
TEST(CorrViewerForm, MissingValuesAreGapsNotData) {
  CorrViewerRun t;
  SeriesBlockFixture ref = RegularSeries(6, 0, 600, 5, 1, 30);
  ref.speed[3] = -999;
  ref.speed[4] = -999;
  const SeriesBlockFixture target = RegularSeries(6, 1200, 600, 3, 0.5f, 45);
  t.dir.WriteFile(kRefIncFile, testing::RefIncBytes(ref, target));
  ASSERT_TRUE(t.Load());
  const std::vector<ViewerPlotView> views = CorrViewerPlotViews(t.form);
  ASSERT_EQ(views[0].y[3], -999.0f);  // the mark is kept in the data the plot is given
  EXPECT_TRUE(IsViewerGap(views[0].y[3]));
  const auto range = VisibleAxisRange(t.form.axes[1], views, 2);
  // Visible: reference 5, 6, 7, (gap), 10 and target 3 .. 5.5.
  EXPECT_DOUBLE_EQ(range.first, 3.0);
  EXPECT_DOUBLE_EQ(range.second, 10.0);

  // In the picture the reference line stops at record 2 and starts again at record 5: nothing of
  // its colour between records 3 and 4.
  const std::filesystem::path png = t.dir.path() / "view.png";
  WriteCorrViewerPicture(t.form, png, 800, 500);
  const GraphImage image = RenderCorrViewerImage(t.form, 800, 500);
  auto x_of = [&](double time) {
    const auto tr = VisibleAxisRange(t.form.axes[0], views, 1);
    return int(image.plot_x + (time - tr.first) / (tr.second - tr.first) * image.plot_width);
  };
  const std::int32_t c = t.form.ColourTable[0];  // host RGB, red in the low byte
  auto near_line_colour = [&](std::uint32_t p) {
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return std::abs(r - (c & 0xFF)) < 40 && std::abs(g - ((c >> 8) & 0xFF)) < 40 && std::abs(b - ((c >> 16) & 0xFF)) < 40;
  };
  // Rows of the values 2 .. 9.5 m/s (the maximum's caption stands at the top, at 10).
  const auto speed = VisibleAxisRange(t.form.axes[1], views, 2);
  auto y_of = [&](double v) {
    return int(image.plot_y + (speed.second - v) / (speed.second - speed.first) * image.plot_height);
  };
  auto line_pixels = [&](int x0, int x1) {
    int n = 0;
    for (int y = std::max(y_of(9.5), int(image.plot_y) + 1); y < int(image.plot_y + image.plot_height) - 1; ++y) {
      for (int x = x0; x < x1; ++x) n += near_line_colour(image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)]);
    }
    return n;
  };
  // The plotting layer carries times as single-precision numbers (a few minutes): keep 5 minutes
  // clear of the last and first points around the gap.
  const std::vector<double>& times = t.form.groups[0].times;
  const double five_minutes = 300.0 / 86400;
  const int gap0 = x_of(times[2] + five_minutes), gap1 = x_of(times[5] - five_minutes);
  ASSERT_LT(gap0, gap1);
  EXPECT_EQ(line_pixels(gap0, gap1), 0);
  EXPECT_GT(line_pixels(x_of(times[0] + five_minutes), x_of(times[2] - five_minutes)), 0);
  EXPECT_TRUE(testing::PngPixels::Read(png).has_value());
}

}  // namespace
}  // namespace velantis
