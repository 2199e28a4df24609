// "ws1.png" and the day-and-night turbulence-against-shear pictures.

#include <gtest/gtest.h>

#include "graphs/graphsa_graphs.h"
#include "support/binary_fields.h"
#include "support/graphsa_run_fixture.h"
#include "support/png_pixels.h"

namespace velantis {
namespace {

using testing::BinaryFieldWriter;
using testing::GraphsaRun;
using testing::PngPixels;

// Feeds hand-written binary files to PE_All_Shear_Exp and PE_TIvsShear and checks the points,
// texts, pictures and deletions that follow. Each test sets the run state and writes its input
// before the call, since the methods draw on both. Pesgo1 is reused from picture to picture, so
// after a call it shows the last one drawn.
TEST(GraphsaShearExponent, SpeedAndExponentUpToTheRecordCount) {
  GraphsaRun t;
  t.run.InstrumentCount[kWindSpeed] = 2;
  t.run.RecordCount = 3;
  t.run.EraseIntermediateFlag = true;
  BinaryFieldWriter w;
  // Five pairs against a RecordCount of 3: the graph must stop at three points, the last (r = 2)
  // being speed 7 and exponent 0.1.
  for (int r = 0; r < 5; ++r) w.Single(float(5 + r)).Single(0.05f * float(r));
  t.dir.WriteFile("ws1.bin", w.bytes());
  PE_All_Shear_Exp(t.form());
  const XyGraph& g = t.form().Pesgo1;
  ASSERT_EQ(g.Points(), 3);
  EXPECT_FLOAT_EQ(g.X(0, 2), 7);
  EXPECT_FLOAT_EQ(g.Y(0, 2), 0.1f);
  EXPECT_EQ(g.title, "Wind shear vs wind speed");
  EXPECT_TRUE(g.subtitle.empty());
  EXPECT_EQ(g.x_scale.mode, kScaleFixedMinimum);
  EXPECT_DOUBLE_EQ(g.y_scale.minimum, -0.5);
  const auto png = PngPixels::Read(t.dir / "ws1.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), 800);
  EXPECT_EQ(png->height(), 500);
  EXPECT_FALSE(t.Exists("ws1.bin"));
}

// The header holds the sector and its share as a fraction (0.25 is shown as 25.00%); turbulence
// and exponent pairs follow, in that order.
std::string DayFile(int sector, float share, int records) {
  BinaryFieldWriter w;
  w.Int32(sector).Single(share);
  for (int r = 0; r < records; ++r) w.Single(10.0f + float(r)).Single(0.1f);
  return w.bytes();
}

// Night files have no header, so the sector and share in the subtitle come from the day file of
// the same pass.
std::string NightFile(int records) {
  BinaryFieldWriter w;
  for (int r = 0; r < records; ++r) w.Single(5.0f).Single(-0.2f + 0.01f * float(r));
  return w.bytes();
}

struct TurbulenceRun : GraphsaRun {
  TurbulenceRun() {
    run.InstrumentCount[kWindSpeed] = 2;
    run.SdvPosition = 3;
    run.RecordCount = 6;
    run.Settings[373] = 10;
    run.Settings[374] = 18;
    run.Settings[379] = 22;
    run.Settings[380] = 6;
    run.Settings[375] = 9;
    run.Settings[376] = 11;
  }
};

TEST(GraphsaShearExponent, DayAndNightSubsetsWithTheirTexts) {
  TurbulenceRun t;
  t.run.EraseIntermediateFlag = true;
  t.dir.WriteFile("DayTIvsShear1.bin", DayFile(2, 0.5f, 3));
  t.dir.WriteFile("NigTIvsShear1.bin", NightFile(2));
  t.dir.WriteFile("DayTIvsShear2.bin", DayFile(3, 0.25f, 1));
  t.dir.WriteFile("NigTIvsShear2.bin", NightFile(0));
  PE_TIvsShear(t.form());
  EXPECT_TRUE(t.Exists("TIvsShear1.png"));
  EXPECT_TRUE(t.Exists("TIvsShear2.png"));
  for (const char* name : {"DayTIvsShear1.bin", "NigTIvsShear1.bin", "DayTIvsShear2.bin", "NigTIvsShear2.bin"})
    EXPECT_FALSE(t.Exists(name)) << name;

  const XyGraph& g = t.form().Pesgo1;  // pass 2
  ASSERT_EQ(g.Subsets(), 2);
  // Both subsets are sized by RecordCount, 6, so positions without a record must be marked
  // missing.
  EXPECT_EQ(g.Points(), 6);
  EXPECT_FLOAT_EQ(g.X(0, 0), 0.1f);   // alpha on x
  EXPECT_FLOAT_EQ(g.Y(0, 0), 10.0f);  // TI on y
  EXPECT_TRUE(g.IsMissing(0, 1));     // beyond the day records
  EXPECT_TRUE(g.IsMissing(1, 0));     // the night file has no records
  EXPECT_EQ(g.subtitle, "S   sector (25.00% of total data) and 9m/s < U < 11m/s");
  EXPECT_EQ(g.Legend(0), "Day (10:00-18:00)");
  EXPECT_EQ(g.Legend(1), "Night (22:00-6:00)");
  EXPECT_EQ(g.label_font, "Arial Narrow");
}

// Sector 0 in the second day file stops pass 2 before it draws or deletes, so its files stay
// despite the erase option. Pesgo1 still holds pass 1, with share 0.5 shown as 50.00%.
TEST(GraphsaShearExponent, APassWithoutAValidSectorEndsTheMethod) {
  TurbulenceRun t;
  t.run.EraseIntermediateFlag = true;
  t.run.GreekResults = true;
  t.dir.WriteFile("DayTIvsShear1.bin", DayFile(1, 0.5f, 2));
  t.dir.WriteFile("NigTIvsShear1.bin", NightFile(2));
  t.dir.WriteFile("DayTIvsShear2.bin", DayFile(0, 0, 0));
  t.dir.WriteFile("NigTIvsShear2.bin", NightFile(1));
  PE_TIvsShear(t.form());
  EXPECT_TRUE(t.Exists("TIvsShear1.png"));
  EXPECT_FALSE(t.Exists("TIvsShear2.png"));
  EXPECT_TRUE(t.Exists("DayTIvsShear2.bin"));
  EXPECT_TRUE(t.Exists("NigTIvsShear2.bin"));
  const XyGraph& g = t.form().Pesgo1;
  EXPECT_EQ(g.Legend(0), "Ημέρα (10:00-18:00)");
  EXPECT_EQ(g.subtitle, "N   διεύθυνση (50.00% του συνόλου των δεδομένων) και 9m/s < U < 11m/s");
}

TEST(GraphsaShearExponent, NoSdvOrOneAnemometerDrawsNothing) {
  TurbulenceRun t;
  t.run.SdvPosition = 0;
  PE_TIvsShear(t.form());  // reads no file
  // Restored so that the single anemometer alone stops the second call.
  t.run.SdvPosition = 3;
  t.run.InstrumentCount[kWindSpeed] = 1;
  PE_TIvsShear(t.form());
  EXPECT_FALSE(t.Exists("TIvsShear1.png"));
}

}  // namespace
}  // namespace velantis
