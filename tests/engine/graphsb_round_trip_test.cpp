// The graph files as the engine writes them, read by the graph methods that draw them: the
// columns and fields of each layout meet on both sides.

#include <gtest/gtest.h>

#include "graphs/graph_methods.h"
#include "graphs/graphsb_methods.h"
#include "graphsb_run_fixture.h"
#include "host/model/application.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "writers/graphsb_graph_files.h"

namespace velantis::engine::writers {
namespace {

using velantis::engine::testing::GraphsbRun;

// The reading side of a round trip: the folder that receives the files and the run state the graph
// methods draw from. The members are initialised in the order they are declared, so ui must stay
// above app, which is built from it.
struct Viewer {
  velantis::testing::TempFolder dir;
  velantis::testing::ScriptedUi ui;
  Application app{ui};
  RunState run;

  Viewer() {
    run.TempDir = dir.path().string() + "/";
    // This has to agree with the 600 s step of GraphsbRun; one record is then 1/6 hour, just the
    // minimum set on the next line.
    run.TimeStepSeconds = 600;
    run.MinBinHours = 1.0f / 6;  // one record is enough
    run.SectorCount = 4;
    run.CalmSpeed = 0.5f;
    for (int i = 1; i <= 12; ++i) run.Heights[static_cast<size_t>(i)] = 10.0f * i;
    for (auto& r : run.ReferenceInstrument) r = 1;
    // Labels start at index 1 like the sectors, and their blanks count: they show up in the
    // subtitle as " W  sector".
    const char* names[] = {" N ", " E ", " S ", " W "};
    for (size_t s = 1; s <= 4; ++s) run.SectorLabelsEn[s] = names[s - 1];
  }
};

TEST(GraphsbRoundTrip, InclinationFilesDrawTheirAngles) {
  GraphsbRun data(4, 3);
  data.Declare(kSpeed, 1);
  data.Declare(kDirection, 1);
  data.Declare(kInclination, 1);
  data.settings[330] = 8;
  const float u[] = {8.5f, 8.6f, 12.0f}, d[] = {90, 90, 180}, a[] = {2, 4, -6};
  for (size_t r = 0; r < 3; ++r) {
    data.Set(kSpeed, 1, r, u[r]);
    data.Set(kDirection, 1, r, d[r]);
    data.Set(kInclination, 1, r, a[r]);
  }
  Viewer v;
  WriteGraphPictureFiles(data.Build(), v.dir.path());
  // The viewer does not see the config of the run, so the positions are set by hand and must match
  // the slots that Build() numbers in ascending order of quantity.
  v.run.SpeedPosition = 1;
  v.run.DirectionPosition = 2;
  v.run.InclinationPosition = 3;
  v.run.InstrumentCount[velantis::kFlowInclination] = 1;
  GraphForm form(v.app, v.run);
  PE_InclAngleVsDir(form);
  EXPECT_TRUE(std::filesystem::exists(v.dir / "InclVsDir1.png"));
  // Sector 2 (east) of bin 9: mean 3, SD 1.
  EXPECT_EQ(form.Pesgo1.X(0, 1), 90.0f);
  EXPECT_NEAR(form.Pesgo1.Y(0, 1), 3.0f, 1e-3);
  // The third series is the mean plus one SD: angles 2 and 4 give 3 + 1 = 4.
  EXPECT_NEAR(form.Pesgo1.Y(2, 1), 4.0f, 1e-3);
  EXPECT_TRUE(form.Pesgo1.IsMissing(0, 2));  // the south record lies in another bin
  // Polar: 8 bins of 45 degrees from 6 to 16 m/s.
  EXPECT_EQ(form.Pepso1.X(0, 2), 90.0f);
  EXPECT_NEAR(form.Pepso1.Y(0, 2), 3.0f, 1e-5);
  EXPECT_NEAR(form.Pepso1.Y(0, 4), -6.0f, 1e-5);
  // Settings 397 and 398 stay 0 in this run, and the range shown is still 6 to 16 m/s.
  EXPECT_EQ(form.Pepso1.subtitle, " 6m/s < U < 16m/s, 45°wide bins");
}

TEST(GraphsbRoundTrip, VerticalProfileFileDrawsItsProfiles) {
  GraphsbRun data(4, 2);
  data.config.heights = {10, 40};
  data.Declare(kSpeed, 2);
  data.Declare(kDirection, 2);
  const float u1[] = {6.2f, 6.6f}, u2[] = {7.2f, 7.8f};
  for (size_t r = 0; r < 2; ++r) {
    data.Set(kSpeed, 1, r, u1[r]);
    data.Set(kSpeed, 2, r, u2[r]);
    data.Set(kDirection, 1, r, 270);
    data.Set(kDirection, 2, r, 280);
  }
  Viewer v;
  WriteGraphPictureFiles(data.Build(), v.dir.path());
  v.run.InstrumentCount[velantis::kWindSpeed] = 2;
  v.run.InstrumentCount[velantis::kWindDirection] = 2;
  GraphForm form(v.app, v.run);
  PE_VerticalProfile(form);
  ASSERT_TRUE(std::filesystem::exists(v.dir / "uh4.png"));
  ASSERT_TRUE(std::filesystem::exists(v.dir / "dh4.png"));
  // Last picture: the veer of sector 4 (west); bin 7 shows +10 degrees at 40 m.
  EXPECT_NEAR(form.Pesgo1.X(6, 1), 7.0f + 10.0f / 4, 1e-2);
  // The viewer's own Heights[2] is 20, so 40 shows that the height comes from the file.
  EXPECT_EQ(form.Pesgo1.Y(6, 1), 40.0f);
  // The lowest height has no veer against itself, so its point stays on the base value 7 of the
  // bin, while 10 degrees at 40 m move the other to 9.5.
  EXPECT_EQ(form.Pesgo1.X(6, 0), 7.0f);
  EXPECT_EQ(form.Pesgo1.subtitle, " W  sector ( 100.00 % of total data )");
}

TEST(GraphsbRoundTrip, DirectionSdvTableDrawsPerSector) {
  GraphsbRun data(4, 2);
  data.Declare(kSpeed, 1);
  data.Declare(kDirection, 1);
  data.Declare(kControlA, 1);
  // Marks control signal A as the direction SDV for the writer; ControlAIsDirSdv below says the
  // same to the viewer, and the two must agree.
  data.settings[323] = 1;
  for (size_t r = 0; r < 2; ++r) {
    data.Set(kSpeed, 1, r, 5.5f);
    data.Set(kDirection, 1, r, 0);
    data.Set(kControlA, 1, r, r == 0 ? 8.0f : 12.0f);
  }
  Viewer v;
  WriteGraphPictureFiles(data.Build(), v.dir.path());
  v.run.SpeedPosition = 1;
  v.run.DirectionPosition = 2;
  v.run.ControlAPosition = 3;
  v.run.ControlAIsDirSdv = true;
  v.run.InstrumentCount[velantis::kControlSignalA] = 1;
  GraphForm form(v.app, v.run);
  PE_DirSDVvsU(form);
  EXPECT_TRUE(std::filesystem::exists(v.dir / "SigDirVsU1.png"));
  EXPECT_EQ(form.Pesgo1.X(0, 5), 5.5f);  // bin 6 centre
  // The mean of 8 and 12, both in sector 1 because the direction is 0.
  EXPECT_NEAR(form.Pesgo1.Y(0, 5), 10.0f, 1e-3);
}

}  // namespace
}  // namespace velantis::engine::writers
