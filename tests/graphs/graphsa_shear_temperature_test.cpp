// "ws_temp_dir<k>.png": the sectors chosen by the Settings slots 55 and 57, in file order, the
// bin means with their bars under the minimum-data rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphs/graphsa_graphs.h"
#include "support/binary_fields.h"
#include "support/graphsa_run_fixture.h"

namespace velantis {
namespace {

using testing::BinaryFieldWriter;
using testing::GraphsaRun;

// Two temperature bins (5 and 15 °C); sector s has counts {6, 5} (6 = one hour of 10-minute
// data), means {0.1 s, 0.2} and SDs {0.05, 0.05}.
std::string TableFile(int sectors) {
  BinaryFieldWriter w;
  for (int i = 0; i < 5; ++i) w.Int32(0);
  w.Int32(2).Single(5).Single(15);
  for (int s = 1; s <= sectors; ++s) {
    w.Int32(6).Int32(5).Single(0.1f * float(s)).Single(0.2f).Single(0.05f).Single(0.05f);
  }
  return w.bytes();
}

// Sector s has s pairs (temperature s + j, alpha 0.01 j), except the sectors in `empty`.
std::string PairsFile(int sectors, const std::vector<int>& empty = {}) {
  BinaryFieldWriter w;
  for (int s = 1; s <= sectors; ++s) {
    const bool none = std::find(empty.begin(), empty.end(), s) != empty.end();
    w.Int32(s).Int32(none ? 0 : s);
    for (int j = 0; !none && j < s; ++j) w.Single(float(s + j)).Single(0.01f * float(j));
  }
  return w.bytes();
}

struct TemperatureRun : GraphsaRun {
  TemperatureRun() {
    run.InstrumentCount[kWindSpeed] = 2;
    run.InstrumentCount[kTemperature] = 1;
    run.SpeedPosition = 1;
    run.DirectionPosition = 2;
    run.TemperaturePosition = 3;
    run.Settings[55] = 4;
    run.Settings[56] = 0.25f;
    run.Settings[57] = 2;
    run.Settings[58] = 0.125f;
    run.Settings[377] = 6;
    run.Settings[378] = 16;
    dir.WriteFile("WShearPerTemp.bin", TableFile(4));
  }
};

TEST(GraphsaShearTemperature, PicturesInFileOrderWithBinsAndBars) {
  TemperatureRun t;
  t.run.EraseIntermediateFlag = true;
  t.dir.WriteFile("ws_temp.bin", PairsFile(4));
  PE_Temperature_and_Shear_Exp(t.form());
  EXPECT_TRUE(t.Exists("ws_temp_dir1.png"));
  EXPECT_TRUE(t.Exists("ws_temp_dir2.png"));
  EXPECT_FALSE(t.Exists("ws_temp_dir3.png"));
  EXPECT_FALSE(t.Exists("ws_temp.bin"));
  EXPECT_FALSE(t.Exists("WShearPerTemp.bin"));

  const XyGraph& g = t.form().Pesgo1;  // picture 2: sector 4, the main sector
  EXPECT_EQ(g.subtitle, "W   sector (25.00% of total data) and 6m/s < U < 16m/s");
  ASSERT_EQ(g.Points(), 4);
  EXPECT_FLOAT_EQ(g.X(0, 3), 7);
  EXPECT_FLOAT_EQ(g.Y(0, 3), 0.03f);
  // Bin 1 holds exactly one hour of data and is drawn; bin 2 has one record fewer.
  EXPECT_FLOAT_EQ(g.X(1, 0), 5);
  EXPECT_FLOAT_EQ(g.Y(1, 0), 0.4f);
  EXPECT_TRUE(g.IsMissing(1, 1));
  ASSERT_EQ(g.annotations.size(), 4u);
  EXPECT_EQ(g.annotations[0].type, 43);
  EXPECT_NEAR(g.annotations[0].y, 0.45, 1e-6);
  EXPECT_EQ(g.annotations[1].type, 45);
  EXPECT_NEAR(g.annotations[1].y, 0.35, 1e-6);
  EXPECT_EQ(g.annotations[3].type, 72);
  EXPECT_EQ(g.Legend(1), "Bin average ± sdv");
  EXPECT_EQ(g.Style(0).plotting_code, kPlotPoints);
  EXPECT_EQ(g.Style(1).plotting_code, kPlotPointsAndLine);
  EXPECT_DOUBLE_EQ(g.y_scale.maximum, 0.3);
}

TEST(GraphsaShearTemperature, ASectorWithoutPairsLeavesThePictureToTheOther) {
  TemperatureRun t;
  t.run.GreekResults = true;
  t.dir.WriteFile("ws_temp.bin", PairsFile(4, {2}));
  PE_Temperature_and_Shear_Exp(t.form());
  EXPECT_TRUE(t.Exists("ws_temp_dir1.png"));
  EXPECT_FALSE(t.Exists("ws_temp_dir2.png"));
  const XyGraph& g = t.form().Pesgo1;
  EXPECT_EQ(g.subtitle, "W   διεύθυνση (25.00% του συνόλου των δεδομένων) και 6m/s < U < 16m/s");
  EXPECT_EQ(g.Legend(0), "All data");
  EXPECT_TRUE(t.Exists("ws_temp.bin"));  // the erase option is off
}

TEST(GraphsaShearTemperature, NothingWithoutATemperatureSensorOrTheFiles) {
  TemperatureRun t;
  t.run.EraseIntermediateFlag = true;
  t.run.InstrumentCount[kTemperature] = 0;
  t.dir.WriteFile("ws_temp.bin", PairsFile(4));
  PE_Temperature_and_Shear_Exp(t.form());
  EXPECT_TRUE(t.Exists("ws_temp.bin"));
  EXPECT_FALSE(t.Exists("ws_temp_dir1.png"));

  TemperatureRun u;  // ws_temp.bin missing: no message, nothing read
  PE_Temperature_and_Shear_Exp(u.form());
  EXPECT_TRUE(u.Exists("WShearPerTemp.bin"));
}

}  // namespace
}  // namespace velantis
