// The direction-SDV pictures of each vane: against direction and speed, against the reference
// vane, and the two polar graphs binned by the engine.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "computation/engine_library.h"
#include "graphs/graphsb_direction_sdv_polar.h"
#include "graphs/graphsb_methods.h"
#include "graphsb_form_fixture.h"
#include "support/binary_fields.h"

namespace velantis {
namespace {

using testing::BinaryFieldWriter;
using testing::GraphsbForm;
using Names = std::vector<std::string>;

// dirsdv_vs_dir.bin of V vanes with reference R: four records at 4.0, 4.01, 8 and 9 m/s from
// the north-east (vane k: SDV 5k, 5k + 1, 6k, 10k; the reference vane's SDV 10, 11, 12, 20).
std::string DirSdvFile(int vanes, int reference, float speed_shift = 0) {
  // The write order is the file layout: vane count, reference vane, record count, then whole
  // columns. The speeds and the reference vane's SDVs come once for the file; after them follow,
  // per vane, four directions and four SDVs.
  BinaryFieldWriter w;
  w.Int32(vanes).Int32(reference).Int32(4);
  // The shift moves the four speeds together: 20 turns them into 24, 24.01, 28 and 29 m/s, beyond
  // the 10 m/s where the polar graphs stop.
  for (float u : {4.0f, 4.01f, 8.0f, 9.0f}) w.Single(u + speed_shift);
  for (float s : {10.0f, 11.0f, 12.0f, 20.0f}) w.Single(s);
  for (int k = 1; k <= vanes; ++k) {
    // One direction for the four records puts them into a single 6° bin, the one from 42° to 48°,
    // so the remaining bins of the polar graphs stay empty.
    for (int r = 0; r < 4; ++r) w.Single(45.0f);
    const float f = float(k);
    for (float s : {5 * f, 5 * f + 1, 6 * f, 10 * f}) w.Single(s);
  }
  return w.bytes();
}

struct Loaded {
  GraphsbForm t;
  // The form gets a bare pointer to the function table inside this library object, so the object
  // has to stay alive for as long as the test draws.
  std::unique_ptr<EngineLibrary> engine = EngineLibrary::Open(VELANTIS_ENGINE_LIBRARY);
  Loaded() {
    t.run.ControlAIsDirSdv = true;
    t.run.EraseIntermediateFlag = true;
    t.form().engine = &engine->functions();
  }
};

// With vane 2 as the reference, vanes 1 and 3 are compared, and their pictures carry the running
// numbers 1 and 2 rather than the vane numbers. Together that is 3 x 5 own pictures and 2 x 2
// comparisons, 19 files.
TEST(GraphsbDirectionSdv, NonReferenceVanesAreNumberedWithoutGaps) {
  Loaded l;
  l.t.dir.WriteFile("dirsdv_vs_dir.bin", DirSdvFile(3, 2));
  PE_DirSDVvsDir(l.t.form());
  Names expected;
  for (int k = 1; k <= 3; ++k) {
    const std::string n = std::to_string(k);
    for (const char* stem : {"dirsdv_vs_dir", "dirsdv_vs_u"}) {
      expected.push_back(stem + n + ".png");
      expected.push_back(stem + n + "_zoom.png");
    }
    expected.push_back("polar_DirSdv" + n + ".png");
  }
  for (const char* name : {"SigmaDir1.png", "SigmaDir2.png", "polar_DirSdvRatio1.png", "polar_DirSdvRatio2.png"})
    expected.push_back(name);
  // Pictures() returns its names sorted and the vectors are compared element by element, so the
  // expected names need the same order.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(l.t.Pictures(), expected);
  for (const auto& name : l.t.Pictures()) EXPECT_EQ(l.t.PictureSize(name), (std::pair<int, int>{600, 600})) << name;
  EXPECT_FALSE(l.t.Exists("dirsdv_vs_dir.bin"));

  // The last pictures are those of vane 3: its comparison with the reference vane (above 4 m/s)
  // and its ratio polar graph.
  const XyGraph& g = l.t.form().Pesgo1;
  EXPECT_TRUE(g.IsMissing(0, 0));  // exactly 4 m/s
  // The record at 4.01 m/s is the first above the limit: the reference SDV 11 on x, and 5 x 3 + 1
  // = 16 of vane 3 on y.
  EXPECT_EQ(g.X(0, 1), 11.0f);
  EXPECT_EQ(g.Y(0, 1), 16.0f);
  EXPECT_EQ(g.title, "Wind vane-3 vs Ref. wind vane");
  EXPECT_EQ(g.subtitle, "U > 4m/s   10min data");
  EXPECT_EQ(g.x_caption, "SDV of Ref. vane (dir-2) [deg]");
  EXPECT_EQ(g.y_caption, "SDV of dir-3 [deg]");

  const PolarGraph& p = l.t.form().Pepso1;
  EXPECT_EQ(p.title, "Wind vane-3 vs Ref. wind vane");
  EXPECT_EQ(p.subtitle, "Ratios of dir. SDVs   7m/s < U < 10m/s, in 6°wide bins");
  // 360° in bins of 6° makes 60 points, and one more closes the curve.
  EXPECT_EQ(p.Points(), 61);
  // Only the bin of 45° (bin 7 of 6° bins) holds records (8 and 9 m/s): ratio (18/12 + 30/20) / 2.
  EXPECT_EQ(p.X(0, 7), 42.0f);
  EXPECT_NEAR(p.Y(0, 7), 1.5f, 1e-5);
  EXPECT_TRUE(p.IsMissing(0, 0));
  EXPECT_TRUE(p.IsMissing(0, 60));  // the closing point repeats bin 0
  // 59 of the 60 bins are empty, so the polygon stays hidden and the graph falls back to small
  // points.
  EXPECT_FALSE(p.annotations_shown);
  EXPECT_EQ(p.point_size, 2);
  EXPECT_EQ(p.plotting_style, kPlotPoints);
}

TEST(GraphsbDirectionSdv, OneVaneHasNoComparison) {
  Loaded l;
  l.t.dir.WriteFile("dirsdv_vs_dir.bin", DirSdvFile(1, 1));
  PE_DirSDVvsDir(l.t.form());
  // The single vane is its own reference, which leaves its five own pictures and no SigmaDir or
  // ratio picture.
  EXPECT_EQ(l.t.Pictures(), (Names{"dirsdv_vs_dir1.png", "dirsdv_vs_dir1_zoom.png", "dirsdv_vs_u1.png",
                                   "dirsdv_vs_u1_zoom.png", "polar_DirSdv1.png"}));
  // No ratio graph follows here, so the polar control still holds the vane's own SDV graph with
  // the plain SDV in degrees.
  const PolarGraph& p = l.t.form().Pepso1;
  EXPECT_EQ(p.title, "SDV of Wind vane-1 [deg]");
  EXPECT_EQ(p.subtitle, " 7m/s < U < 10m/s, in 6°wide bins");
  EXPECT_NEAR(p.Y(0, 7), 8.0f, 1e-5);  // (6 + 10) / 2
  const XyGraph& g = l.t.form().Pesgo1;  // the zoomed speed graph
  EXPECT_EQ(g.title, "Detailed view of Wind Direction-1");
  // The fixture puts instrument i at 20 i metres, so the first anemometer gives 20m.
  EXPECT_EQ(g.x_caption, "Wind speed at 20m agl  (m/s)");
  EXPECT_EQ(g.x_scale.maximum, 4);
  EXPECT_EQ(g.y_scale.maximum, 10);
}

TEST(GraphsbDirectionSdv, ReferenceOutsideTheVanesMakesEveryVaneCompared) {
  Loaded l;
  // Reference 0 matches neither of the vanes 1 and 2, so none is skipped and the numbering reaches
  // 2. With a reference among the two vanes the second files would not be written.
  l.t.dir.WriteFile("dirsdv_vs_dir.bin", DirSdvFile(2, 0));
  PE_DirSDVvsDir(l.t.form());
  EXPECT_TRUE(l.t.Exists("SigmaDir2.png"));
  EXPECT_TRUE(l.t.Exists("polar_DirSdvRatio2.png"));
}

TEST(GraphsbDirectionSdv, NoRecordInTheSpeedRangeHidesThePolygon) {
  Loaded l;
  l.t.dir.WriteFile("dirsdv_vs_dir.bin", DirSdvFile(1, 1, 20.0f));
  PE_DirSDVvsDir(l.t.form());
  const PolarGraph& p = l.t.form().Pepso1;
  // The loop runs to 60 inclusive to cover the closing point as well as the 60 bins.
  for (int j = 0; j <= 60; ++j) EXPECT_TRUE(p.IsMissing(0, j)) << j;
  EXPECT_FALSE(p.annotations_shown);
  EXPECT_EQ(p.point_size, 2);
  // A graph without a single point is still exported.
  EXPECT_TRUE(l.t.Exists("polar_DirSdv1.png"));
}

TEST(GraphsbDirectionSdv, NothingUnlessControlSignalACarriesTheSdv) {
  Loaded l;
  // The data file is present and erasing is on, so this flag alone stops the drawing. The file
  // must survive too, because the method leaves before its erase step.
  l.t.run.ControlAIsDirSdv = false;
  l.t.dir.WriteFile("dirsdv_vs_dir.bin", DirSdvFile(1, 1));
  PE_DirSDVvsDir(l.t.form());
  EXPECT_TRUE(l.t.Pictures().empty());
  EXPECT_TRUE(l.t.Exists("dirsdv_vs_dir.bin"));
}

// One row of the scale table: `ratio` picks the function under test, the next two values are its
// arguments and the last four the expected limits and steps.
struct SdvScaleCase {
  bool ratio;
  double smallest, largest;
  double minimum, maximum, label, tick;
};

TEST(GraphsbDirectionSdv, RadialScalesFollowTheRangeOfTheDrawnValues) {
  // For the plain SDV the rows expect the largest value itself as the maximum, with label steps
  // growing from 5 to 30. For the ratio the maximum may differ from the largest value: 1.26 gives
  // 1.3, while 1.05 gives 1.0, slightly below the data.
  const SdvScaleCase cases[] = {
      {false, 8.34, 15.0, -1.66, 15, 5, 1},
      {false, 5, 30, 0, 30, 10, 5},
      {false, 5, 50, 0, 50, 20, 10},
      {false, 5, 80, 0, 80, 30, 15},
      {true, 0.83, 1.26, 0.6, 1.3, 0.2, 0.1},
      {true, 0.95, 1.05, 0.8, 1.0, 0.1, 0.02},
      {true, 0.5, 1.8, 0, 1.8, 0.5, 0.1},
      {true, 0.5, 3.0, 0, 3.0, 1, 0.5},
  };
  for (const SdvScaleCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.smallest) + " to " + std::to_string(c.largest));
    const RadialScale s = c.ratio ? DirectionSdvRatioRadialScale(c.smallest, c.largest)
                                  : DirectionSdvRadialScale(c.smallest, c.largest);
    // The limits come out of floating-point arithmetic and get a tolerance; the steps have to
    // equal the listed numbers exactly.
    EXPECT_NEAR(s.minimum, c.minimum, 1e-9);
    EXPECT_NEAR(s.maximum, c.maximum, 1e-9);
    EXPECT_EQ(s.label_step, c.label);
    EXPECT_EQ(s.tick_step, c.tick);
  }
}

}  // namespace
}  // namespace velantis
