#include "graphs/polar_graphs_driver.h"

#include <filesystem>
#include <system_error>

#include "pictures/graph_export.h"
#include "graphs/graph_jobs.h"
#include "graphs/tower_shadow_graphs.h"
#include "results/run_state.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

bool FileExists(const GraphForm& form, const char* name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(form.File(name), ec);
}

// Methods that may show a message, or read the settings or the workbook: drawn on the calling
// thread, one after the other.
bool TalksToTheUser(const std::string& name) {
  return name == "PE_TI_Polar_Graphs" || name == "PE_Diurnal_Shear_Exp" || name == "PE_VerticalProfile";
}

}  // namespace

std::vector<std::string> PolarGraphsCallOrder(const RunInputs& run) {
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

void PE_Polar_Graphs(GraphForm& form, const GraphMethodTable& methods, const std::vector<std::string>& methods_after) {
  const RunState& s = form.run;
  FillCompassLabels(form);
  const bool several_anemometers = s.InstrumentCount[kWindSpeed] > 1;
  // Each job ends alone: a failing method is recorded as a failed step of the run and the others
  // are drawn (RunGraphStep takes one failure at a time, whichever thread draws).
  auto isolated = [](const std::string& step, std::function<void(GraphForm&)> draw) {
    return [step, draw = std::move(draw)](GraphForm& own) { RunGraphStep(own, step, [&] { draw(own); }); };
  };
  std::vector<GraphJob> jobs;
  if (several_anemometers) jobs.push_back({"TowerShadowGraphs", isolated("TowerShadowGraphs", DrawTowerShadowGraphs)});
  std::vector<std::string> names = PolarGraphsCallOrder(s);
  names.insert(names.end(), methods_after.begin(), methods_after.end());
  for (const std::string& name : names) {
    if (GraphMethod m = FindGraphMethod(methods, name)) jobs.push_back({name, isolated(name, m), TalksToTheUser(name)});
  }
  // A picture handed over by a job and drawn later that fails is a failed step of its own.
  RunGraphStep(form, "PolarGraphPictures", [&] { DrawGraphJobs(form, jobs, form.drawing_threads); });
  if (several_anemometers) EraseIfAsked(form, exchange_file::kTowerShadow);
  if (s.SdvPosition > 0 && FileExists(form, exchange_file::kTiPolar)) EraseIfAsked(form, exchange_file::kTiPolar);
  if (!s.DeveloperMode) EraseIfAsked(form, exchange_file::kVerticalProfile);
}

}  // namespace velantis
