// The flow-inclination, direction-SDV-versus-speed and binned shear pictures, drawn from the
// engine's per-sector tables and per-direction-bin files.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "graphs/graphsb_methods.h"
#include "graphsb_form_fixture.h"
#include "support/binary_fields.h"

namespace velantis {
namespace {

using testing::BinaryFieldWriter;
using testing::GraphsbForm;
using testing::TempFolder;
using Names = std::vector<std::string>;

// Eight characters with two decimals, and no separator. Rows are built by joining such fields, so
// the columns line up only while a value fits its width; 90 becomes three spaces and "90.00".
std::string Field(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%8.2f", v);
  return buf;
}

// A table in the layout of InclAngleVsDir.txt / SigmaDir.txt: 26 bins of 1 m/s, 4 sectors;
// cell(k, i, s) gives count, mean and SD of instrument k, bin i, sector s.
struct SectorGraphsCell {
  int count = 0;
  double mean = 0;
  double sd = 0;
};
std::string SectorTable(int instruments, const std::function<SectorGraphsCell(int, int, int)>& cell) {
  const char* crlf = "\r\n";
  // In the first line, 4 is the number of sectors and 26 the number of speed bins, the figures
  // that the loops below must match. The title and heading lines just fill their places.
  std::string out = "1, 4, 100, 26, 1" + std::string(crlf) + "title" + crlf + "heading" + crlf + "heading" + crlf;
  // The sector directions are 0, 90, 180 and 270 degrees.
  for (int s = 1; s <= 4; ++s) out += Field(90.0 * (s - 1));
  out += std::string(crlf) + "names" + crlf + "rule" + crlf;
  for (int k = 1; k <= instruments; ++k)
    for (int i = 1; i <= 26; ++i) {
      // The label keeps the same text for every instrument and bin, so a block is told apart by
      // its place in the file and by its speed limits. The last bin is open: it ends at 99 instead
      // of 26.
      out += "Instr  1 Bin  1 " + Field(i - 1) + Field(i == 26 ? 99 : i) + crlf;
      std::string counts, means, sds;
      for (int s = 1; s <= 4; ++s) {
        const SectorGraphsCell c = cell(k, i, s);
        counts += Field(c.count);
        means += Field(c.mean);
        sds += Field(c.sd);
      }
      // Together with the label line this makes six lines per bin. The words "min" and "max" stand
      // in for two rows of numbers and keep the line count right.
      out += counts + crlf + means + crlf + sds + crlf + "min" + crlf + "max" + crlf;
    }
  return out;
}

// InclAngPolar.bin block: height index h, m bins of `width` degrees, counts and means per bin.
void PolarBlock(BinaryFieldWriter& w, int h, const std::vector<int>& counts, const std::vector<float>& means) {
  const int m = static_cast<int>(counts.size());
  // The singles 6 and 16 are the speed limits that return in the subtitle of the polar graph, and
  // m tells how long the columns after the header are.
  w.Int32(h).Int32(0).Int32(0).Int32(m).Single(6).Single(16).Int32(0);
  // The start of each bin: four bins give 0, 90, 180 and 270 degrees.
  for (int b = 0; b < m; ++b) w.Single(360.0f / m * b);
  for (int c : counts) w.Int32(c);
  for (float v : means) w.Single(v);
  // Three further columns of m values fill the block to its full length; without them the next
  // block would be read from the wrong place.
  for (int i = 0; i < 3 * m; ++i) w.Single(0);
}

void SetUpInclination(GraphsbForm& t, int sensors) {
  t.run.SpeedPosition = 1;
  t.run.DirectionPosition = 2;
  t.run.InclinationPosition = 3;
  t.run.InstrumentCount[kFlowInclination] = sensors;
  // Instrument 2 stands at 40 m, so a text with 40m for the single sensor, itself at 20 m, shows
  // that the reference anemometer's height is used.
  t.run.ReferenceInstrument[kWindSpeed] = 2;
  // Bin 9 (8 to 9 m/s): sector 1 enough records, sector 2 empty, sector 3 five (fewer than the
  // six of one hour of 10-minute data), sector 4 enough.
  t.dir.WriteFile("InclAngleVsDir.txt", SectorTable(sensors, [](int k, int i, int s) {
    // The mean is k + s and the SD 0.5, so a value tells its sensor and sector: sensor 1 in sector
    // 1 has 2.0, with 1.5 and 2.5 as its band.
    const int counts[] = {12, 0, 5, 6};
    return i == 9 ? SectorGraphsCell{counts[s - 1], 1.0 * k + s, 0.5} : SectorGraphsCell{};
  }));
  BinaryFieldWriter w;
  // The block of the reference comes first. With several sensors, one block per sensor follows for
  // the common polar graph, and its second bin has just 2 records to cause a gap.
  PolarBlock(w, sensors, {10, 10, 10, 10}, {1.4f, 2.6f, -3.5f, 2.5f});
  if (sensors > 1)
    for (int k = 1; k <= sensors; ++k) PolarBlock(w, k, {10, 2, 10, 10}, {1, 1, 1, 12.6f});
  t.dir.WriteFile("InclAngPolar.bin", w.bytes());
}

TEST(GraphsbInclination, OneSensorGivesOneSectorPictureAndTheReferencePolar) {
  GraphsbForm t;
  SetUpInclination(t, 1);
  t.run.EraseIntermediateFlag = true;
  PE_InclAngleVsDir(t.form());
  EXPECT_EQ(t.Pictures(), (Names{"InclVsDir1.png", "ref_flowangle_in_bins.png"}));
  EXPECT_EQ(t.PictureSize("InclVsDir1.png"), (std::pair<int, int>{800, 450}));
  EXPECT_EQ(t.PictureSize("ref_flowangle_in_bins.png"), (std::pair<int, int>{800, 800}));
  EXPECT_FALSE(t.Exists("InclAngleVsDir.txt"));
  EXPECT_FALSE(t.Exists("InclAngPolar.bin"));

  const XyGraph& g = t.form().Pesgo1;
  EXPECT_EQ(g.Subsets(), 3);
  // Four sectors and the closing point.
  EXPECT_EQ(g.Points(), 5);
  EXPECT_EQ(g.subtitle, "8m/s < U < 9m/s  40m AGL");  // the reference anemometer's height
  // Subset 0 is the average, 1 the average less the SD and 2 the average plus the SD: 2.0, 2.0 -
  // 0.5 and 2.0 + 0.5.
  EXPECT_EQ(g.Y(0, 0), 2.0f);
  EXPECT_EQ(g.Y(1, 0), 1.5f);
  EXPECT_EQ(g.Y(2, 0), 2.5f);
  // A sector without enough data has to be missing from the three curves alike, otherwise the band
  // would be drawn without its average.
  for (int s = 0; s < 3; ++s) {
    EXPECT_TRUE(g.IsMissing(s, 1));  // no records
    EXPECT_TRUE(g.IsMissing(s, 2));  // fewer than an hour of data
    EXPECT_FALSE(g.IsMissing(s, 3));
    EXPECT_EQ(g.X(s, 4), 360.0f);    // closing point repeats sector 1
    EXPECT_EQ(g.Y(s, 4), g.Y(s, 0));
  }
  EXPECT_EQ(g.X(0, 1), 90.0f);
  EXPECT_EQ(g.y_scale.mode, kScaleFixedBoth);
  EXPECT_LE(g.y_scale.minimum, -5.0);  // small angles still get -5 to 5
  EXPECT_GE(g.y_scale.maximum, 5.0);
  EXPECT_EQ(g.x_scale.tick_step, 90.0);  // 360 / 4 sectors
  EXPECT_EQ(g.Legend(1), "Average - SDV");

  const PolarGraph& p = t.form().Pepso1;
  EXPECT_EQ(p.title, "Flow inclination angle (deg) at 40m height per direction");
  EXPECT_EQ(p.subtitle, " 6m/s < U < 16m/s, 90°wide bins");
  EXPECT_TRUE(p.annotations_shown);  // every bin has enough records
  EXPECT_EQ(p.Y(0, 4), p.Y(0, 0));
  // Round half to even: -3.5 -> -4, 2.6 -> 3.
  EXPECT_EQ(p.y_scale.minimum, -9);
  EXPECT_EQ(p.y_scale.maximum, 8);
  // Index 6 of eight counter-clockwise labels is 270° from north in that sense, which is east.
  EXPECT_EQ(p.angle_labels[6], " E ");
}

TEST(GraphsbInclination, SeveralSensorsAddThePolarOfAllSensors) {
  GraphsbForm t;
  SetUpInclination(t, 2);
  PE_InclAngleVsDir(t.form());
  EXPECT_EQ(t.Pictures(),
            (Names{"InclVsDir1.png", "InclVsDir2.png", "flowangles_in_bins.png", "ref_flowangle_in_bins.png"}));
  EXPECT_TRUE(t.Exists("InclAngleVsDir.txt"));  // erasing is off
  // The polar graph of the sensors together is drawn after the reference's, so it is the one left
  // in the control.
  const PolarGraph& p = t.form().Pepso1;
  EXPECT_EQ(p.Subsets(), 2);
  EXPECT_EQ(p.Legend(0), " 20m");
  EXPECT_EQ(p.Legend(1), " 40m");
  EXPECT_TRUE(p.IsMissing(1, 1));  // 2 records, fewer than half an hour of data
  // A single missing bin is enough to hide the polygon.
  EXPECT_FALSE(p.annotations_shown);
  // The margin of 5 applies here as well: 13 + 5 = 18.
  EXPECT_EQ(p.y_scale.maximum, 18);  // 12.6 rounds to 13
  EXPECT_EQ(p.title, "Flow inclination angles (deg) per height and direction");
  EXPECT_EQ(t.form().Pesgo1.subtitle, "8m/s < U < 9m/s  40m AGL");  // sensor 2's own height
}

TEST(GraphsbInclination, GreekKeepsTheSectorSubtitleAndLegends) {
  GraphsbForm t;
  SetUpInclination(t, 1);
  t.run.GreekResults = true;
  PE_InclAngleVsDir(t.form());
  const XyGraph& g = t.form().Pesgo1;
  EXPECT_EQ(g.title, "Γωνία κλίσης της ροής του αέρα ανά Διεύθυνση");
  EXPECT_EQ(g.y_caption, "Γωνία ροής");
  EXPECT_EQ(g.subtitle, "8m/s < U < 9m/s  40m AGL");
  EXPECT_EQ(g.Legend(0), "Average");
  const PolarGraph& p = t.form().Pepso1;
  EXPECT_EQ(p.title, "Γωνία ροής (deg) στα 40μ ύψος ανά διεύθυνση");
  // The polar graph's subtitle is translated, whereas the sector graph's subtitle and legends keep
  // their English text.
  EXPECT_EQ(p.subtitle, " 6m/s < U < 16m/s, διαστήματα εύρους 90°");
}

TEST(GraphsbInclination, NoBinFromEightMetresPerSecondLeavesOnlyThePolarPictures) {
  GraphsbForm t;
  SetUpInclination(t, 1);
  // A table of 8 bins (0 to 8 m/s): no bin starts at 8 m/s or above.
  std::string text = TempFolder::ReadFile(t.dir / "InclAngleVsDir.txt");
  // The first match is in the header line, and the replacement has the same length, so just the
  // bin count changes. The rows of 26 bins stay in the file.
  text.replace(text.find("26, 1"), 5, " 8, 1");
  t.dir.WriteFile("InclAngleVsDir.txt", text);
  PE_InclAngleVsDir(t.form());
  EXPECT_EQ(t.Pictures(), (Names{"ref_flowangle_in_bins.png"}));
}

// The first variant deletes the table and the second removes the inclination from the run. In both
// the polar file is left unread and, although erasing is on, in place.
TEST(GraphsbInclination, NothingWithoutTheTableOrTheQuantities) {
  for (int variant = 0; variant < 2; ++variant) {
    GraphsbForm t;
    SetUpInclination(t, 1);
    t.run.EraseIntermediateFlag = true;
    if (variant == 0) {
      std::filesystem::remove(t.dir / "InclAngleVsDir.txt");
    } else {
      t.run.InclinationPosition = 0;
    }
    PE_InclAngleVsDir(t.form());
    EXPECT_TRUE(t.Pictures().empty());
    EXPECT_TRUE(t.Exists("InclAngPolar.bin"));
  }
}

TEST(GraphsbDirectionSdvVsSpeed, OneCurvePerSectorAboveTheCalmSpeed) {
  GraphsbForm t;
  t.run.SpeedPosition = 1;
  t.run.DirectionPosition = 2;
  t.run.ControlAPosition = 3;
  t.run.ControlAIsDirSdv = true;
  t.run.InstrumentCount[kControlSignalA] = 1;
  // With a calm speed of 2 m/s the bins from 0 to 1 and from 1 to 2 m/s drop out, and bin 3 is the
  // first one drawn.
  t.run.CalmSpeed = 2.0f;
  t.run.EraseIntermediateFlag = true;
  t.dir.WriteFile("SigmaDir.txt", SectorTable(1, [](int, int i, int s) {
    // The mean falls by one per bin, so a value gives away its bin: bin 3 has 20 - 3 = 17. Sector
    // 2 has no records anywhere and must stay empty.
    return SectorGraphsCell{s == 2 ? 0 : 10, 20.0 - i, 0};
  }));
  PE_DirSDVvsU(t.form());
  EXPECT_EQ(t.Pictures(), (Names{"SigDirVsU1.png"}));
  EXPECT_EQ(t.PictureSize("SigDirVsU1.png"), (std::pair<int, int>{1100, 500}));
  EXPECT_FALSE(t.Exists("SigmaDir.txt"));
  const XyGraph& g = t.form().Pesgo1;
  // One subset per sector and one point per speed bin; bins that are not drawn keep their place as
  // missing points.
  EXPECT_EQ(g.Subsets(), 4);
  EXPECT_EQ(g.Points(), 26);
  EXPECT_EQ(g.Legend(2), " S ");
  EXPECT_EQ(g.subtitle, "Dir1 (Ref.)");
  EXPECT_TRUE(g.IsMissing(0, 0));  // bins 1 and 2 lie below the calm speed
  EXPECT_TRUE(g.IsMissing(0, 1));
  EXPECT_EQ(g.X(0, 2), 2.5f);      // bin 3: centre 2.5 m/s
  EXPECT_EQ(g.Y(0, 2), 17.0f);
  EXPECT_TRUE(g.IsMissing(1, 2));  // sector 2 has no records
  EXPECT_EQ(g.y_caption, "σDIR");
}

TEST(GraphsbDirectionSdvVsSpeed, NothingUnlessControlSignalACarriesTheSdv) {
  // The positions and the instrument count match the test above, so the flag for the direction SDV
  // is what makes the difference.
  GraphsbForm t;
  t.run.SpeedPosition = 1;
  t.run.DirectionPosition = 2;
  t.run.ControlAPosition = 3;
  t.run.InstrumentCount[kControlSignalA] = 1;
  t.run.EraseIntermediateFlag = true;
  t.dir.WriteFile("SigmaDir.txt", SectorTable(1, [](int, int, int) { return SectorGraphsCell{}; }));
  PE_DirSDVvsU(t.form());
  EXPECT_TRUE(t.Pictures().empty());
  EXPECT_TRUE(t.Exists("SigmaDir.txt"));
}

// WS_polar.bin of m bins: counts, means and SDs.
std::string ShearPolarFile(const std::vector<int>& counts, const std::vector<float>& mean, const std::vector<float>& sd) {
  BinaryFieldWriter w;
  const int m = static_cast<int>(counts.size());
  // The third integer is the bin count, which sets the length of the columns; the singles 4 and 12
  // are the speed limits shown in the subtitle.
  w.Int32(2).Int32(100).Int32(m).Single(4).Single(12).Int32(0);
  for (int b = 0; b < m; ++b) w.Single(360.0f / m * b);
  for (int c : counts) w.Int32(c);
  for (float v : mean) w.Single(v);
  for (float v : sd) w.Single(v);
  // Two more columns of zeros complete the layout.
  for (int i = 0; i < 2 * m; ++i) w.Single(0);
  return w.bytes();
}

TEST(GraphsbBinnedShear, RadialScaleAroundTheSpreadAndPolygonOnlyWhenComplete) {
  GraphsbForm t;
  t.run.InstrumentCount[kWindSpeed] = 3;
  t.run.EraseIntermediateFlag = true;
  // Subset 2 lowest 0.12, subset 1 highest 0.31 give 0.0 to 0.4.
  t.dir.WriteFile("WS_polar.bin", ShearPolarFile({10, 10, 10, 10}, {0.2f, 0.21f, 0.25f, 0.2f}, {0.08f, 0.05f, 0.06f, 0.05f}));
  PE_BinnedShearVsDir(t.form());
  EXPECT_EQ(t.Pictures(), (Names{"BinPolarWS.png"}));
  EXPECT_EQ(t.PictureSize("BinPolarWS.png"), (std::pair<int, int>{800, 800}));
  EXPECT_FALSE(t.Exists("WS_polar.bin"));
  const PolarGraph& p = t.form().Pepso1;
  EXPECT_NEAR(p.y_scale.minimum, 0.0, 1e-9);
  EXPECT_NEAR(p.y_scale.maximum, 0.4, 1e-9);
  EXPECT_TRUE(p.annotations_shown);
  // The heights are those of the first and the last of the three anemometers, 20 and 3 x 20 = 60
  // m.
  EXPECT_EQ(p.title, "Wind Shear results (measured from: 20m to: 60m)");
  EXPECT_EQ(p.subtitle, " 4m/s < U < 12m/s, 90°wide bins");
  EXPECT_EQ(p.Legend(2), "Average - SDV");
  // Subset 1 is the average plus the SDV: 0.21 + 0.05.
  EXPECT_NEAR(p.Y(1, 1), 0.26f, 1e-6);
}

TEST(GraphsbBinnedShear, ABinWithTooFewRecordsLeavesAGapAndNoPolygon) {
  GraphsbForm t;
  t.run.InstrumentCount[kWindSpeed] = 2;
  // 36 bins make each one 10° wide, the width expected in the subtitle.
  std::vector<int> counts(36, 10);
  counts[5] = 2;  // below half an hour of 10-minute data
  t.dir.WriteFile("WS_polar.bin", ShearPolarFile(counts, std::vector<float>(36, 0.2f), std::vector<float>(36, 0.05f)));
  PE_BinnedShearVsDir(t.form());
  const PolarGraph& p = t.form().Pepso1;
  // The average and both limits of the band share the gap.
  for (int s = 0; s < 3; ++s) EXPECT_TRUE(p.IsMissing(s, 5));
  EXPECT_FALSE(p.annotations_shown);
  EXPECT_EQ(p.subtitle, " 4m/s < U < 12m/s, 10°wide bins");
}

TEST(GraphsbBinnedShear, NothingWithOneAnemometer) {
  GraphsbForm t;
  // Shear compares speeds at two heights, so one anemometer is not enough; the method leaves
  // without drawing or erasing.
  t.run.InstrumentCount[kWindSpeed] = 1;
  t.run.EraseIntermediateFlag = true;
  t.dir.WriteFile("WS_polar.bin", ShearPolarFile({10}, {0.2f}, {0.1f}));
  PE_BinnedShearVsDir(t.form());
  EXPECT_TRUE(t.Pictures().empty());
  EXPECT_TRUE(t.Exists("WS_polar.bin"));
}

}  // namespace
}  // namespace velantis
