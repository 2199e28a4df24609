// The tower-shadow pictures: the file read to its end or to the run's record count, one picture
// per anemometer other than the reference, numbered without gaps.

#include <gtest/gtest.h>

#include "pictures/graph_export.h"
#include "graphs/graph_methods.h"
#include "graphs/tower_shadow_graphs.h"
#include "host/model/application.h"
#include "results/run_state.h"
#include "support/binary_fields.h"
#include "support/png_pixels.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

using testing::BinaryFieldWriter;
using testing::PngPixels;
using testing::TempFolder;

// Records of three anemometers: direction, 4 unused bytes, an unused single, three ratios,
// three unused singles.
std::string TowerShadowBytes(int records, bool trailing_part = false) {
  // A record is nine fields of 4 bytes, 36 in all.
  BinaryFieldWriter w;
  for (int r = 0; r < records; ++r) {
    w.Single(float(10 * r)).Int32(12345).Single(-1);
    // Only the third ratio changes with the record, so a reader that mixes up records or columns
    // gives a wrong value there.
    w.Single(0.9f).Single(1.0f).Single(1.1f + 0.001f * r);
    w.Single(-5).Single(-5).Single(-5);
  }
  std::string bytes = w.bytes();
  // Twenty bytes are less than one record, as if writing had stopped in the middle.
  if (trailing_part) bytes += std::string(20, '\0');
  return bytes;
}

// The expected count is the smaller of the whole records in the file and record_count.
struct ReadCase {
  int records_in_file;
  bool trailing_part;
  int record_count;
  int expected;
};

class TowerShadowRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TowerShadowRead, WholeRecordsUpToTheRecordCount) {
  const ReadCase c = GetParam();
  TempFolder dir;
  const auto file = dir.WriteFile("TowerShadow.bin", TowerShadowBytes(c.records_in_file, c.trailing_part));
  const TowerShadowData d = ReadTowerShadowFile(file, 3, c.record_count);
  ASSERT_EQ(d.records(), c.expected);
  for (int r = 0; r < d.records(); ++r) {
    EXPECT_FLOAT_EQ(d.directions[std::size_t(r)], float(10 * r));
    // The first index is the anemometer and the second the record, both from 0.
    EXPECT_FLOAT_EQ(d.values[0][std::size_t(r)], 0.9f);
    EXPECT_FLOAT_EQ(d.values[2][std::size_t(r)], 1.1f + 0.001f * r);
  }
}

// Eight records are capped at 5. Three records and a part are 3 * 36 + 20 = 128 bytes, of which
// the last 20 are dropped. An empty file gives no records and no error.
INSTANTIATE_TEST_SUITE_P(Files, TowerShadowRead,
                         ::testing::Values(ReadCase{5, false, 5, 5}, ReadCase{8, false, 5, 5},
                                           ReadCase{3, true, 5, 3}, ReadCase{0, false, 5, 0}));

// The reference is the middle one of three anemometers, so the numbering of the pictures has a gap
// to close.
struct TowerShadowRun {
  TempFolder dir;
  testing::ScriptedUi ui;
  Application app{ui};
  RunState run;
  TowerShadowRun() {
    run.TempDir = dir.path().string() + "/";
    run.InstrumentCount[kWindSpeed] = 3;
    run.ReferenceInstrument[kWindSpeed] = 2;
    run.Heights[1] = 20;
    run.Heights[2] = 40;
    run.Heights[3] = 60.5f;
    // Lower than the 6 records that the first test writes, so that the limit takes effect.
    run.RecordCount = 4;
  }
};

TEST(TowerShadowGraphs, OnePicturePerAnemometerOtherThanTheReference) {
  TowerShadowRun t;
  t.dir.WriteFile("TowerShadow.bin", TowerShadowBytes(6));
  GraphForm form(t.app, t.run);
  // The labels are filled here because the drawing is called directly, without the driver; the
  // last check of this test reads one of them from the graph.
  FillCompassLabels(form);
  DrawTowerShadowGraphs(form);
  for (const char* name : {"tube1.png", "tube2.png"}) {
    const auto png = PngPixels::Read(t.dir / name);
    ASSERT_TRUE(png.has_value()) << name;
    EXPECT_EQ(png->width(), 600);
    EXPECT_EQ(png->height(), 600);
  }
  // Anemometer 3 gets tube2.png, since the reference takes no number.
  EXPECT_FALSE(std::filesystem::exists(t.dir / "tube3.png"));
  // The control holds the last picture: anemometer 3 against the reference, RecordCount points.
  const PolarGraph& g = form.Pepso1;
  EXPECT_EQ(g.title, "Anemometer at 60.5m vs Anemometer at 40m");
  EXPECT_EQ(g.subtitle, " U > 4m/s ");
  EXPECT_EQ(g.Points(), 4);
  // The last of the four points, record 3: 1.1 + 0.001 * 3 = 1.103.
  EXPECT_FLOAT_EQ(g.Y(0, 3), 1.103f);
  // Both ends of the scale are fixed, so the pictures can be compared with one another whatever
  // their data.
  EXPECT_EQ(g.y_scale.mode, kScaleFixedBoth);
  EXPECT_EQ(g.y_scale.minimum, 0.4);
  EXPECT_EQ(g.y_scale.maximum, 1.2);
  EXPECT_EQ(g.angle_labels[6], " E ");
}

TEST(TowerShadowGraphs, GreekTitles) {
  TowerShadowRun t;
  t.run.GreekResults = true;
  t.run.InstrumentCount[kWindSpeed] = 2;
  // With the first of two as reference, the only picture is anemometer 2 at 40 m against
  // anemometer 1 at 20 m.
  t.run.ReferenceInstrument[kWindSpeed] = 1;
  t.dir.WriteFile("TowerShadow.bin", TowerShadowBytes(0));
  GraphForm form(t.app, t.run);
  FillCompassLabels(form);
  DrawTowerShadowGraphs(form);
  EXPECT_TRUE(std::filesystem::exists(t.dir / "tube1.png"));  // an empty file: a picture without points
  EXPECT_EQ(form.Pepso1.title, "Ανεμόμετρο στα 40μ ως προς Ανεμόμετρο στα 20μ");
  EXPECT_EQ(form.Pepso1.angle_labels[0], " Β ");
  EXPECT_EQ(form.Pepso1.Points(), 0);
}

// Without the file the drawing returns quietly: no exception and no empty picture, unlike a file
// that exists but has no records.
TEST(TowerShadowGraphs, NothingWithoutTheFile) {
  TowerShadowRun t;
  GraphForm form(t.app, t.run);
  DrawTowerShadowGraphs(form);
  EXPECT_FALSE(std::filesystem::exists(t.dir / "tube1.png"));
}

}  // namespace
}  // namespace velantis
