#include "graphs/graph_methods.h"

#include <exception>
#include <mutex>

#include "graphs/graphsa_graphs.h"
#include "host/model/application.h"
#include "graphs/graphsb_methods.h"
#include "results/run_state.h"

namespace velantis {

GraphForm::GraphForm(Application& application, RunState& run_state) : app(application), run(run_state) {
  Pesgo1.picture_folder = Folder();
  Pepso1.picture_folder = Folder();
}

std::filesystem::path GraphForm::Folder() const {
  return run.TempDir.empty() ? std::filesystem::path(".") : std::filesystem::path(run.TempDir);
}

std::filesystem::path GraphForm::File(const std::string& name) const { return Folder() / name; }

const GraphMethodTable& DefaultGraphMethods() {
  // One row per method; a family adds its function to its row.
  static const GraphMethodTable table = {
      {"PE_TI_Polar_Graphs", PE_TI_Polar_Graphs},
      {"PE_ShearVsDir", PE_ShearVsDir},
      {"PE_Anem_Calibr_Graphs", PE_Anem_Calibr_Graphs},
      {"PE_All_Shear_Exp", PE_All_Shear_Exp},
      {"PE_Temperature_and_Shear_Exp", PE_Temperature_and_Shear_Exp},
      {"PE_Diurnal_Shear_Exp", [](GraphForm& f) { PE_Diurnal_Shear_Exp(f); }},
      {"PE_Vane_Calibr_Graphs", PE_Vane_Calibr_Graphs},
      {"PE_TIvsShear", PE_TIvsShear},
      {"PE_BinnedShearVsDir", PE_BinnedShearVsDir},
      {"PE_UsdvVsUave", PE_UsdvVsUave},
      {"PE_UaveVsDIRave", PE_UaveVsDIRave},
      {"PE_DirSDVvsU", PE_DirSDVvsU},
      {"PE_InclAngleVsDir", PE_InclAngleVsDir},
      {"PE_VerticalProfile", PE_VerticalProfile},
      {"PE_DirSDVvsDir", PE_DirSDVvsDir},
      {"PE_UminUmaxUsdvUave", PE_UminUmaxUsdvUave},
  };
  return table;
}

GraphMethod FindGraphMethod(const GraphMethodTable& table, const std::string& name) {
  for (const GraphMethodEntry& e : table) {
    if (e.name == name) return e.call;
  }
  return nullptr;
}

bool RunGraphStep(GraphForm& form, const std::string& name, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    // Methods may be drawn side by side; the run's list of failed steps takes one at a time.
    static std::mutex failures;
    const std::lock_guard lock(failures);
    form.run.FailedSteps.push_back(name + ": " + e.what());
    form.app.SetStatusBar(name + " could not be completed: " + e.what());
    return false;
  }
}

bool CallGraphMethod(const GraphMethodTable& table, const std::string& name, GraphForm& form) {
  const GraphMethod m = FindGraphMethod(table, name);
  if (!m) return false;
  RunGraphStep(form, name, [&] { m(form); });
  return true;
}

}  // namespace velantis
