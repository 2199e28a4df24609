// The record-by-record check pictures: speed SDV and turbulence against speed, speed against
// direction, minimum/maximum speed and f1.

#include <gtest/gtest.h>

#include <vector>

#include "graphs/graphsb_methods.h"
#include "graphsb_form_fixture.h"
#include "support/binary_fields.h"

namespace velantis {
namespace {

using testing::BinaryFieldWriter;
using testing::GraphsbForm;
using Names = std::vector<std::string>;

void Singles(BinaryFieldWriter& w, const std::vector<float>& values) {
  for (float v : values) w.Single(v);
}

// usdv_vs_u.bin of `blocks` anemometers with the records (0 m/s, 0.3), (10 m/s, 1.2), (3 m/s, 0.6).
std::string SpeedSdvFile(int blocks) {
  // The layout is the block count, the record count and then, per anemometer, the three speeds
  // followed by the three SDVs. The blocks are identical, so the pictures of two anemometers
  // differ just in number and height.
  BinaryFieldWriter w;
  w.Int32(blocks).Int32(3);
  for (int k = 0; k < blocks; ++k) {
    Singles(w, {0, 10, 3});
    Singles(w, {0.3f, 1.2f, 0.6f});
  }
  return w.bytes();
}

TEST(GraphsbSpeedSdv, ThreePicturesPerAnemometerAndTurbulenceInPercent) {
  GraphsbForm t;
  // Both positions have to be set before the method draws; a test below leaves out the SDV
  // position and gets nothing.
  t.run.SpeedPosition = 1;
  t.run.SdvPosition = 2;
  t.run.EraseIntermediateFlag = true;
  t.dir.WriteFile("usdv_vs_u.bin", SpeedSdvFile(2));
  PE_UsdvVsUave(t.form());
  EXPECT_EQ(t.Pictures(), (Names{"ti_vs_u1.png", "ti_vs_u2.png", "usdv_vs_u1.png", "usdv_vs_u1_zoom.png",
                                 "usdv_vs_u2.png", "usdv_vs_u2_zoom.png"}));
  // This comparison would pass over an empty list, but the names have been checked just above.
  for (const auto& name : t.Pictures()) EXPECT_EQ(t.PictureSize(name), (std::pair<int, int>{600, 600})) << name;
  EXPECT_FALSE(t.Exists("usdv_vs_u.bin"));

  // The control holds the turbulence graph of anemometer 2.
  const XyGraph& g = t.form().Pesgo1;
  ASSERT_EQ(g.Points(), 3);
  EXPECT_EQ(g.Y(0, 0), 0.0f);  // speed 0: no intensity
  // The intensity is 100 x SDV / speed: 100 x 1.2 / 10 = 12 % here and 100 x 0.6 / 3 = 20 % for
  // the next record. The record at 0 m/s is given 0 instead of being divided.
  EXPECT_NEAR(g.Y(0, 1), 12.0f, 1e-4);
  EXPECT_NEAR(g.Y(0, 2), 20.0f, 1e-4);
  // 40m is the height of anemometer 2 in the fixture, 20 x 2.
  EXPECT_EQ(g.title, "T.I. vs Average wind speed at 40m agl");
  EXPECT_EQ(g.subtitle, "10min average values");  // kept from the SDV graph
  EXPECT_EQ(g.y_caption, "T.I. (%)");
  EXPECT_EQ(g.y_scale.mode, kScaleFixedBoth);
  EXPECT_EQ(g.y_scale.maximum, 35);
  EXPECT_EQ(g.x_scale.mode, kScaleFixedMinimum);
}

TEST(GraphsbSpeedSdv, NothingWithoutTheSpeedSdv) {
  GraphsbForm t;
  t.run.SpeedPosition = 1;
  t.run.EraseIntermediateFlag = true;
  t.dir.WriteFile("usdv_vs_u.bin", SpeedSdvFile(1));
  PE_UsdvVsUave(t.form());
  EXPECT_TRUE(t.Pictures().empty());
  // The file stays although erasing is on, because the check of the quantities comes before the
  // file is handled.
  EXPECT_TRUE(t.Exists("usdv_vs_u.bin"));
}

TEST(GraphsbSpeedSdv, NoBlocksStillDeletesTheFile) {
  GraphsbForm t;
  t.run.SpeedPosition = 1;
  t.run.SdvPosition = 2;
  t.run.EraseIntermediateFlag = true;
  // The quantities are there and the file is valid but holds no anemometer. Unlike the case of a
  // missing quantity, the method runs to its end, so the erase step is reached.
  t.dir.WriteFile("usdv_vs_u.bin", SpeedSdvFile(0));
  PE_UsdvVsUave(t.form());
  EXPECT_TRUE(t.Pictures().empty());
  EXPECT_FALSE(t.Exists("usdv_vs_u.bin"));
}

TEST(GraphsbSpeedSdv, AHourlyStepInGreek) {
  GraphsbForm t;
  t.run.SpeedPosition = 1;
  t.run.SdvPosition = 2;
  t.run.TimeStepSeconds = 3600;
  t.run.GreekResults = true;
  t.dir.WriteFile("usdv_vs_u.bin", SpeedSdvFile(1));
  PE_UsdvVsUave(t.form());
  // The step of 3600 s changes the subtitle from minutes to one hour, and the language flag
  // changes its wording.
  EXPECT_EQ(t.form().Pesgo1.subtitle, "1ωρα δεδομένα");
  EXPECT_TRUE(t.Exists("usdv_vs_u.bin"));  // erasing is off
}

// Uave_vs_DirAve.bin: A anemometers, B vanes, two records per block at height 40 + 20 (k - 1).
std::string SpeedDirectionFile(int a, int b) {
  BinaryFieldWriter w;
  // The header holds both counts and the number of records; after it each block gives its height,
  // two speeds and two directions.
  w.Int32(a).Int32(b).Int32(2);
  // Equal counts give one block per pair and unequal counts a single block: (2, 2) writes two, (3,
  // 1) one and (0, 0) none.
  for (int k = 1; k <= (a == b ? a : 1); ++k) {
    // The heights 40 and 60 differ from the fixture's 20 and 40, so a title with 60m for the
    // second pair shows that the height comes from the file.
    w.Single(40.0f + 20.0f * float(k - 1));
    Singles(w, {5, 6});
    Singles(w, {90, 180});
  }
  return w.bytes();
}

// `last_title` belongs to the zoomed graph of the last pair, which is what the control holds when
// the method returns.
struct PairCase {
  int anemometers;
  int vanes;
  Names pictures;
  std::string last_title;
};

TEST(GraphsbSpeedDirection, PairsOnlyWhenTheCountsAgree) {
  // The rows cover two pairs, unequal counts, one pair and no instruments. One pair still gets the
  // suffix "-1" in its title, whereas unequal counts give a title without a vane number.
  const PairCase cases[] = {
      {2, 2, {"uave_vs_dirave1.png", "uave_vs_dirave1_zoom.png", "uave_vs_dirave2.png", "uave_vs_dirave2_zoom.png"},
       "Detailed view of Wind speed at 60m agl vs wind direction-2"},
      {3, 1, {"uave_vs_dirave1.png", "uave_vs_dirave1_zoom.png"}, "Detailed view of Wind speed at 40m agl vs wind direction"},
      {1, 1, {"uave_vs_dirave1.png", "uave_vs_dirave1_zoom.png"}, "Detailed view of Wind speed at 40m agl vs wind direction-1"},
      {0, 0, {}, ""},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.anemometers) + " anemometers, " + std::to_string(c.vanes) + " vanes");
    GraphsbForm t;
    t.run.SpeedPosition = 1;
    t.run.DirectionPosition = 2;
    t.run.EraseIntermediateFlag = true;
    t.dir.WriteFile("Uave_vs_DirAve.bin", SpeedDirectionFile(c.anemometers, c.vanes));
    PE_UaveVsDIRave(t.form());
    EXPECT_EQ(t.Pictures(), c.pictures);
    for (const auto& name : t.Pictures()) EXPECT_EQ(t.PictureSize(name), (std::pair<int, int>{1300, 600}));
    // Without pictures nothing has been drawn into the control, so there is no title to compare.
    if (!c.pictures.empty()) {
      EXPECT_EQ(t.form().Pesgo1.title, c.last_title);
    }
    // Erasing applies to the row without blocks as well.
    EXPECT_FALSE(t.Exists("Uave_vs_DirAve.bin"));
  }
}

TEST(GraphsbSpeedDirection, ZoomShowsSpeedsUpToTheCalmSpeed) {
  GraphsbForm t;
  t.run.SpeedPosition = 1;
  t.run.DirectionPosition = 2;
  t.run.CalmSpeed = 0.5f;
  t.dir.WriteFile("Uave_vs_DirAve.bin", SpeedDirectionFile(1, 1));
  PE_UaveVsDIRave(t.form());
  const XyGraph& g = t.form().Pesgo1;
  EXPECT_EQ(g.y_scale.minimum, 0);
  EXPECT_EQ(g.y_scale.maximum, 0.5);
  // The steps follow from the calm speed of 0.5: a quarter of it for the grid, 0.125, and a
  // twentieth for the ticks, 0.025. The first is exact in binary; the second is not and needs a
  // tolerance.
  EXPECT_EQ(g.y_scale.grid_step, 0.125);
  EXPECT_NEAR(g.y_scale.tick_step, 0.025, 1e-7);
  EXPECT_EQ(g.X(0, 1), 180.0f);  // direction on x, speed on y
  EXPECT_EQ(g.Y(0, 1), 6.0f);
}

TEST(GraphsbSpeedDirection, NothingWithoutADirection) {
  GraphsbForm t;
  // The direction position keeps its default here. The file is valid and erasing is on, so finding
  // it afterwards proves that the method left early.
  t.run.SpeedPosition = 1;
  t.run.EraseIntermediateFlag = true;
  t.dir.WriteFile("Uave_vs_DirAve.bin", SpeedDirectionFile(1, 1));
  PE_UaveVsDIRave(t.form());
  EXPECT_TRUE(t.Pictures().empty());
  EXPECT_TRUE(t.Exists("Uave_vs_DirAve.bin"));
}

// windspeeds.bin: K anemometers, records with mean speeds 5.0, 5.01 and 8.
std::string WindSpeedsFile(int k) {
  // After the two counts comes one column of directions shared by the anemometers. Each anemometer
  // then has five columns: mean speed, SDV, minimum, maximum and f1. The last agrees with (maximum
  // - minimum) / SDV: (6 - 4) / 1 = 2, (7 - 4) / 1 = 3 and (11 - 6) / 2 = 2.5.
  BinaryFieldWriter w;
  w.Int32(k).Int32(3);
  Singles(w, {10, 20, 30});
  for (int i = 0; i < k; ++i) {
    Singles(w, {5.0f, 5.01f, 8});
    Singles(w, {1, 1, 2});
    Singles(w, {4, 4, 6});
    Singles(w, {6, 7, 11});
    Singles(w, {2, 3, 2.5f});
  }
  return w.bytes();
}

TEST(GraphsbMinMaxSpeed, FivePicturesPerAnemometerAndF1AboveFiveMetresPerSecond) {
  GraphsbForm t;
  t.run.GustPosition = 3;
  t.run.ControlBIsUmin = true;
  t.run.EraseIntermediateFlag = true;
  t.dir.WriteFile("windspeeds.bin", WindSpeedsFile(2));
  // The file carries no times, so the graph against time takes them from the form, one per record.
  // Times are in days, and 1 / 144 of a day is ten minutes.
  t.form().ViewerTimes = {41275.0, 41275.0 + 1.0 / 144, 41275.0 + 2.0 / 144};
  PE_UminUmaxUsdvUave(t.form());
  EXPECT_EQ(t.Pictures(), (Names{"f1_vs_dir1.png", "f1_vs_dir2.png", "f1_vs_time1.png", "f1_vs_time2.png",
                                 "f1_vs_uave1.png", "f1_vs_uave2.png", "umaxmin_vs_uave1.png", "umaxmin_vs_uave1_zoom.png",
                                 "umaxmin_vs_uave2.png", "umaxmin_vs_uave2_zoom.png"}));
  EXPECT_EQ(t.PictureSize("f1_vs_time1.png"), (std::pair<int, int>{1300, 600}));
  EXPECT_EQ(t.PictureSize("f1_vs_dir2.png"), (std::pair<int, int>{600, 600}));
  EXPECT_EQ(t.PictureSize("umaxmin_vs_uave2_zoom.png"), (std::pair<int, int>{600, 600}));
  EXPECT_FALSE(t.Exists("windspeeds.bin"));

  const PolarGraph& p = t.form().Pepso1;
  EXPECT_TRUE(p.IsMissing(0, 0));  // exactly 5 m/s is left out
  // The record at 5.01 m/s is the first one kept: its direction 20 and its f1 of 3.
  EXPECT_EQ(p.X(0, 1), 20.0f);
  EXPECT_EQ(p.Y(0, 1), 3.0f);
  EXPECT_EQ(p.subtitle, " U > 5m/s 10min average values");
  EXPECT_EQ(p.title, "(Umax - Umin) / σU  at 40m agl");
  // The angle labels come from the form's compass labels, which run counter-clockwise, hence
  // north-west next to north.
  EXPECT_EQ(p.angle_labels[1], " NW");
  const XyGraph& g = t.form().Pesgo1;  // the f1 speed graph of anemometer 2
  // The graph against speed has no limit at 5 m/s, so its first point is the record that the polar
  // graph leaves out.
  EXPECT_EQ(g.X(0, 0), 5.0f);
  EXPECT_EQ(g.Y(0, 0), 2.0f);
}

// f1 against time over a year and a half of records: the time axis is a date axis whose
// automatic limits are whole days around the records, so its labels are dates.
TEST(GraphsbMinMaxSpeed, F1AgainstTimeHasADateAxis) {
  GraphsbForm t;
  const double first = 41275.25, last = 41820.5;  // 1 January 2013 06:00 to 30 June 2014 12:00
  // There are four times for three values of f1. The extra time must not stretch the axis: with it
  // the upper limit would be 41822 instead of 41821.
  t.form().ViewerTimes = {first, (first + last) / 2, last, last + 1};
  // The drawing function is called directly, so neither windspeeds.bin nor the run's quantities
  // play a part.
  DrawF1AgainstTime(t.form(), {2, 3, 2.5f}, "40", " 10min average values", "f1_vs_time1.png");
  XyGraph& g = t.form().Pesgo1;
  EXPECT_TRUE(g.x_axis_dates);
  // The automatic limits are computed on request, so this has to come before they are read. The
  // first record at 41275.25 is taken down to 41275 and the last at 41820.5 up to 41821.
  g.ComputeAutoScale();
  EXPECT_DOUBLE_EQ(g.x_scale.minimum, 41275.0);
  EXPECT_DOUBLE_EQ(g.x_scale.maximum, 41821.0);
  EXPECT_EQ(g.x_caption, "Time");
  EXPECT_EQ(t.PictureSize("f1_vs_time1.png"), (std::pair<int, int>{1300, 600}));
}

TEST(GraphsbMinMaxSpeed, GreekTitlesDifferInSpacing) {
  GraphsbForm t;
  t.run.GustPosition = 3;
  t.run.ControlBIsUmin = true;
  t.run.GreekResults = true;
  t.dir.WriteFile("windspeeds.bin", WindSpeedsFile(1));
  t.form().ViewerTimes = {1, 2, 3};
  PE_UminUmaxUsdvUave(t.form());
  // The Greek title has no spaces around the minus and the slash, unlike the English "(Umax -
  // Umin) / σU".
  EXPECT_EQ(t.form().Pesgo1.title, "(Umax-Umin)/σU στα 20μ ύψος");
}

TEST(GraphsbMinMaxSpeed, NeedsTheGustAndTheMinimumSpeed) {
  // Each pair removes one of the two conditions and keeps the other, so both are shown to be
  // required on their own.
  for (const auto& [gust, umin] : {std::pair{0, true}, std::pair{3, false}}) {
    GraphsbForm t;
    t.run.GustPosition = gust;
    t.run.ControlBIsUmin = umin;
    t.run.EraseIntermediateFlag = true;
    t.dir.WriteFile("windspeeds.bin", WindSpeedsFile(1));
    PE_UminUmaxUsdvUave(t.form());
    EXPECT_TRUE(t.Pictures().empty());
    EXPECT_TRUE(t.Exists("windspeeds.bin"));
  }
}

}  // namespace
}  // namespace velantis
