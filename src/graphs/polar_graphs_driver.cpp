#include "graphs/polar_graphs_driver.h"

#include <filesystem>
#include <system_error>

#include "graphs/graph_export.h"
#include "graphs/tower_shadow_graphs.h"
#include "run/run_state.h"

namespace velantis {

namespace {

void RemoveIfErasing(const GraphForm& form, const char* name) {
  if (!form.run.EraseIntermediateFlag) return;
  std::error_code ec;
  std::filesystem::remove(form.File(name), ec);
}

bool FileExists(const GraphForm& form, const char* name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(form.File(name), ec);
}

}  // namespace

std::vector<std::string> PolarGraphsCallOrder(const RunState& run) {
  std::vector<std::string> order;
  const bool several_anemometers = run.InstrumentCount[kWindSpeed] > 1;
  if (run.SdvPosition > 0) order.push_back("PE_TI_Polar_Graphs");
  if (several_anemometers) {
    order.push_back("PE_ShearVsDir");
    for (const char* name : {"PE_Anem_Calibr_Graphs", "PE_All_Shear_Exp", "PE_Temperature_and_Shear_Exp",
                             "PE_Diurnal_Shear_Exp", "PE_Vane_Calibr_Graphs", "PE_TIvsShear", "PE_BinnedShearVsDir"}) {
      order.push_back(name);
    }
  }
  for (const char* name : {"PE_UsdvVsUave", "PE_UaveVsDIRave", "PE_DirSDVvsU", "PE_InclAngleVsDir"}) order.push_back(name);
  if (run.DeveloperMode) order.push_back("PE_VerticalProfile");
  return order;
}

void PE_Polar_Graphs(GraphForm& form, const GraphMethodTable& methods) {
  const RunState& s = form.run;
  FillCompassLabels(form);
  const bool several_anemometers = s.InstrumentCount[kWindSpeed] > 1;
  if (several_anemometers) {
    RunGraphStep(form, "TowerShadowGraphs", [&] { DrawTowerShadowGraphs(form); });
    RemoveIfErasing(form, "TowerShadow.bin");
  }
  if (s.SdvPosition > 0) {
    CallGraphMethod(methods, "PE_TI_Polar_Graphs", form);
    if (FileExists(form, "TI_polar.bin")) RemoveIfErasing(form, "TI_polar.bin");
  }
  for (const std::string& name : PolarGraphsCallOrder(s)) {
    if (name == "PE_TI_Polar_Graphs") continue;  // called above, before its file is removed
    CallGraphMethod(methods, name, form);
  }
  if (!s.DeveloperMode) RemoveIfErasing(form, "VertProf.txt");
}

}  // namespace velantis
