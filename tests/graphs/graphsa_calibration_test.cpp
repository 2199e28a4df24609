// The anemometer and vane comparison pictures: numbering without gaps, the points, the fitted
// equation, the texts and the point colours.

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

// Anemometer 2 is the reference; anemometer 1 = 2 x ref + 1, anemometer 3 = ref - 0.25.
std::string AnemometerFile(int main_sector, int records) {
  // The layout is one integer for the main sector, then one row of three singles per record in
  // instrument order, with the reference in the middle.
  BinaryFieldWriter w;
  w.Int32(main_sector);
  for (int r = 0; r < records; ++r) {
    const float ref = 4.0f + float(r);
    w.Single(2 * ref + 1).Single(ref).Single(ref - 0.25f);
  }
  return w.bytes();
}

// Each test changes only what it needs. The record count of 10 is a ceiling: a longer file is cut
// there, a shorter one ends the reading earlier.
struct AnemometerRun : GraphsaRun {
  AnemometerRun() {
    run.InstrumentCount[kWindSpeed] = 3;
    run.ReferenceInstrument[kWindSpeed] = 2;
    run.RecordCount = 10;
    run.CalmSpeed = 4;
  }
};

TEST(GraphsaCalibration, OnePicturePerAnemometerOtherThanTheReference) {
  AnemometerRun t;
  t.run.EraseIntermediateFlag = true;
  // Twelve records against a limit of 10, followed by six stray bytes, which are half a record.
  t.dir.WriteFile("AnemCalibr.bin", AnemometerFile(2, 12) + std::string(6, '\0'));
  PE_Anem_Calibr_Graphs(t.form());
  // The number in the name counts pictures, not instruments: anemometer 3 is drawn in bfl2.png
  // because the reference, 2, is skipped.
  for (const char* name : {"bfl1.png", "bfl2.png"}) {
    const auto png = PngPixels::Read(t.dir / name);
    ASSERT_TRUE(png) << name;
    EXPECT_EQ(png->width(), 600);
    EXPECT_EQ(png->height(), 600);
  }
  EXPECT_FALSE(t.Exists("bfl3.png"));
  EXPECT_FALSE(t.Exists("AnemCalibr.bin"));

  const XyGraph& g = t.form().Pesgo1;  // bfl2.png: anemometer 3 against anemometer 2
  ASSERT_EQ(g.Points(), 10);           // the record count limits the reading
  // Record 3 has ref = 4 + 3 = 7, and anemometer 3 reads 7 - 0.25 = 6.75; the reference is on the
  // x axis.
  EXPECT_FLOAT_EQ(g.X(0, 3), 7);
  EXPECT_FLOAT_EQ(g.Y(0, 3), 6.75f);
  EXPECT_EQ(g.title, "Anemometer at 60m vs Anemometer at 40m");
  EXPECT_EQ(g.x_caption, "Wind speed at 40m");
  EXPECT_EQ(g.y_caption, "Wind speed at 60m");
  EXPECT_EQ(g.subtitle, "Main direction only (E  ) and U > 4m/s    10 points");
  ASSERT_EQ(g.line_annotations.size(), 1u);
  EXPECT_EQ(g.line_annotations[0].text, "y = 1.000x - 0.250");
  EXPECT_DOUBLE_EQ(g.line_annotations[0].y, 27);
  EXPECT_EQ(g.point_colours.size(), 10u);
  EXPECT_EQ(g.Colour(0), ColourFromArgb(128, 198, 198, 198));
}

TEST(GraphsaCalibration, EquationSignsAndNoSubtitleWithoutAMainSector) {
  AnemometerRun t;
  t.run.ReferenceInstrument[kWindSpeed] = 1;
  t.run.InstrumentCount[kWindSpeed] = 2;
  // Anemometer 2 equal to anemometer 1: an intercept of 0 is written with "- ".
  BinaryFieldWriter w;
  // A main sector of 0 means none, which leaves the subtitle empty.
  w.Int32(0);
  // Two instruments, so two singles per record. The second is twice the first plus 1, which the
  // fit must return as slope 2 and intercept +1.
  for (int r = 0; r < 5; ++r) w.Single(float(r + 3)).Single(float(2 * (r + 3) + 1));
  t.dir.WriteFile("AnemCalibr.bin", w.bytes());
  PE_Anem_Calibr_Graphs(t.form());
  const XyGraph& g = t.form().Pesgo1;
  EXPECT_EQ(g.line_annotations[0].text, "y = 2.000x + 1.000");
  EXPECT_TRUE(g.subtitle.empty());
  EXPECT_TRUE(t.Exists("AnemCalibr.bin"));  // the erase option is off
}

TEST(GraphsaCalibration, VanesNumberedWithoutGapsAndTitledByTheirOwnNumber) {
  GraphsaRun t;
  t.run.InstrumentCount[kWindSpeed] = 2;
  t.run.InstrumentCount[kWindDirection] = 3;
  t.run.ReferenceInstrument[kWindDirection] = 2;
  t.run.RecordCount = 100;
  t.run.EraseIntermediateFlag = true;
  BinaryFieldWriter w;
  // Unlike the anemometer file, this one starts directly with the records. Vane 3 reads 5 degrees
  // more than the reference, hence the + 5.000 below.
  for (int r = 0; r < 4; ++r) w.Single(float(10 * r)).Single(float(10 * r)).Single(float(10 * r + 5));
  t.dir.WriteFile("VaneCalibr.bin", w.bytes());
  PE_Vane_Calibr_Graphs(t.form());
  EXPECT_TRUE(t.Exists("vanes1.png"));
  EXPECT_TRUE(t.Exists("vanes2.png"));
  EXPECT_FALSE(t.Exists("VaneCalibr.bin"));
  const XyGraph& g = t.form().Pesgo1;
  // The title keeps the vane's own number although the picture is vanes2.png.
  EXPECT_EQ(g.title, "Wind vane-3 vs Ref. wind vane");
  // The points are those read from the file, not the record count of 100.
  EXPECT_EQ(g.subtitle, "U > 4m/s     4 points");
  EXPECT_EQ(g.line_annotations[0].text, "y = 1.000x + 5.000");
  EXPECT_DOUBLE_EQ(g.line_annotations[0].y, 370);
  EXPECT_DOUBLE_EQ(g.x_scale.maximum, 400);
}

TEST(GraphsaCalibration, AFileWithItsHeaderOnlyGivesPicturesWithoutPoints) {
  AnemometerRun t;
  // A calm speed below 1 appears in the subtitle without its leading zero, as .5m/s.
  t.run.CalmSpeed = 0.5f;
  // Only the four header bytes exist. Both pictures must still be written, and the sector name
  // still comes from the header.
  t.dir.WriteFile("AnemCalibr.bin", AnemometerFile(3, 0));
  PE_Anem_Calibr_Graphs(t.form());
  EXPECT_TRUE(t.Exists("bfl1.png"));
  EXPECT_TRUE(t.Exists("bfl2.png"));
  const XyGraph& g = t.form().Pesgo1;
  EXPECT_EQ(g.Points(), 0);
  EXPECT_EQ(g.subtitle, "Main direction only (S  ) and U > .5m/s    0 points");
}

// With a single vane there is nothing to compare, so the method must leave before it touches the
// file: the text is no valid record data, and it survives even though erasing is on.
TEST(GraphsaCalibration, OneVaneReadsNothing) {
  GraphsaRun t;
  t.run.InstrumentCount[kWindSpeed] = 2;
  t.run.InstrumentCount[kWindDirection] = 1;
  t.run.EraseIntermediateFlag = true;
  t.dir.WriteFile("VaneCalibr.bin", "left as it is");
  PE_Vane_Calibr_Graphs(t.form());
  EXPECT_TRUE(t.Exists("VaneCalibr.bin"));
  EXPECT_FALSE(t.Exists("vanes1.png"));
}

TEST(GraphsaCalibration, PointColoursUpTo32766Points) {
  // The two counts sit on either side of the limit. At 32766 each point has its own colour; at
  // 32767 the list stays empty and Colour(0) gives a different, single colour.
  for (const int points : {32766, 32767}) {
    AnemometerRun t;
    t.run.InstrumentCount[kWindSpeed] = 2;
    t.run.ReferenceInstrument[kWindSpeed] = 1;
    t.run.RecordCount = points;
    BinaryFieldWriter w;
    w.Int32(1);
    // Both instruments read the same repeating 0 to 24, since only the number of points matters
    // here.
    for (int r = 0; r < points; ++r) w.Single(float(r % 25)).Single(float(r % 25));
    t.dir.WriteFile("AnemCalibr.bin", w.bytes());
    PE_Anem_Calibr_Graphs(t.form());
    const XyGraph& g = t.form().Pesgo1;
    EXPECT_EQ(g.point_colours.size(), points == 32766 ? 32766u : 0u);
    EXPECT_EQ(g.Colour(0), points == 32766 ? ColourFromArgb(128, 198, 198, 198) : ColourFromArgb(128, 0, 198, 198));
  }
}

}  // namespace
}  // namespace velantis
