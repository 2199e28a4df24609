// PE_Polar_Graphs: the compass labels, the fixed order of the graph methods and which run
// calls which, and the input files removed under the erase option.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphs/polar_graphs_driver.h"
#include "host/model/application.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

using Names = std::vector<std::string>;

// Runs the driver on a table with the names and order of the default one, but with functions that
// only record. The recorders keep a pointer to this object, so it must not be copied or moved once
// built.
struct DriverRun {
  testing::TempFolder dir;
  testing::ScriptedUi ui;
  Application app{ui};
  RunState run;
  Names calls;
  GraphMethodTable table;
  DriverRun() {
    run.TempDir = dir.path().string() + "/";
    // One anemometer that is its own reference is the smallest run; the second height is there for
    // tests that raise the count to two.
    run.InstrumentCount[kWindSpeed] = 1;
    run.ReferenceInstrument[kWindSpeed] = 1;
    run.Heights[1] = 40;
    run.Heights[2] = 60;
    // Every method records its call and the compass label it finds.
    for (const GraphMethodEntry& e : DefaultGraphMethods()) {
      // The label is joined to the name, so a single comparison proves both the call order and
      // that the labels were filled before the first method ran.
      table.push_back({e.name, [this, name = e.name](GraphForm& f) { calls.push_back(name + f.CompassLabels[6]); }});
    }
  }
  void Run() {
    GraphForm form(app, run);
    PE_Polar_Graphs(form, table);
  }
};

// One anemometer, no SDV and no developer mode leave just the four methods that need none of
// these.
TEST(PolarGraphsDriver, OneAnemometerCallsOnlyTheAlwaysMethods) {
  DriverRun d;
  d.Run();
  EXPECT_EQ(d.calls, (Names{"PE_UsdvVsUave E ", "PE_UaveVsDIRave E ", "PE_DirSDVvsU E ", "PE_InclAngleVsDir E "}));
}

TEST(PolarGraphsDriver, SeveralAnemometersWithSdvAndDeveloperModeInTheFixedOrder) {
  DriverRun d;
  d.run.InstrumentCount[kWindSpeed] = 2;
  // The SDV position, developer mode and second anemometer together bring in every conditional
  // method named below; Greek results change only the label.
  d.run.SdvPosition = 3;
  d.run.DeveloperMode = true;
  d.run.GreekResults = true;
  d.Run();
  // The four methods of the previous test keep their order among themselves, after those for
  // several anemometers and before the developer's profile.
  Names expected;
  for (const char* n : {"PE_TI_Polar_Graphs", "PE_ShearVsDir", "PE_Anem_Calibr_Graphs", "PE_All_Shear_Exp",
                        "PE_Temperature_and_Shear_Exp", "PE_Diurnal_Shear_Exp", "PE_Vane_Calibr_Graphs", "PE_TIvsShear",
                        "PE_BinnedShearVsDir", "PE_UsdvVsUave", "PE_UaveVsDIRave", "PE_DirSDVvsU", "PE_InclAngleVsDir",
                        "PE_VerticalProfile"}) {
    expected.push_back(std::string(n) + " Α ");
  }
  EXPECT_EQ(d.calls, expected);
}

// PE_UsdvVsUave is listed with an empty function, which would throw if called, and PE_UaveVsDIRave
// has no entry at all. Both are due in this run, yet only the method with a function may be
// recorded.
TEST(PolarGraphsDriver, AMethodTheTableLacksOrHasNoFunctionForIsSkipped) {
  DriverRun d;
  GraphMethodTable only;
  for (const GraphMethodEntry& e : d.table) {
    if (e.name == "PE_InclAngleVsDir") only.push_back(e);
    if (e.name == "PE_UsdvVsUave") only.push_back({e.name, nullptr});
  }
  d.table = only;
  d.Run();
  EXPECT_EQ(d.calls, (Names{"PE_InclAngleVsDir E "}));
}

// Erase and developer are the run's flags; the two numbers decide which graphs are due and so
// which files may be removed.
struct EraseCase {
  bool erase;
  bool developer;
  int anemometers;
  int sdv_position;
  Names left;  // the input files still there afterwards
};

class PolarGraphsDriverFiles : public ::testing::TestWithParam<EraseCase> {};

TEST_P(PolarGraphsDriverFiles, InputFilesRemovedOnlyUnderTheEraseOption) {
  const EraseCase c = GetParam();
  DriverRun d;
  d.run.EraseIntermediateFlag = c.erase;
  d.run.DeveloperMode = c.developer;
  d.run.InstrumentCount[kWindSpeed] = c.anemometers;
  d.run.SdvPosition = c.sdv_position;
  // Empty files are enough, because only their presence afterwards is checked.
  for (const char* f : {"TowerShadow.bin", "TI_polar.bin", "VertProf.txt"}) d.dir.WriteFile(f, "");
  d.Run();
  Names left;
  // The names are tried in the order the cases use, since comparing vectors depends on order.
  for (const char* f : {"TowerShadow.bin", "TI_polar.bin", "VertProf.txt"}) {
    if (std::filesystem::exists(d.dir / f)) left.push_back(f);
  }
  EXPECT_EQ(left, c.left);
}

// Without the erase flag all three files stay; with it, two anemometers and SDV, none does.
// VertProf.txt also goes with a single anemometer, as the last case shows, and is kept only in
// developer mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolarGraphsDriverFiles,
    ::testing::Values(EraseCase{false, false, 2, 3, {"TowerShadow.bin", "TI_polar.bin", "VertProf.txt"}},
                      EraseCase{true, false, 2, 3, {}},
                      // The developer's profile method reads VertProf.txt itself; no SDV: TI_polar.bin stays.
                      EraseCase{true, true, 2, 0, {"TI_polar.bin", "VertProf.txt"}},
                      // One anemometer: no tower-shadow graphs, the file is not touched.
                      EraseCase{true, false, 1, 0, {"TowerShadow.bin", "TI_polar.bin"}}));

}  // namespace
}  // namespace velantis
