#include "graphs/graph_methods.h"

#include "graphs/graphsa_graphs.h"
#include "graphs/graphsb_methods.h"
#include "run/run_state.h"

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

bool CallGraphMethod(const GraphMethodTable& table, const std::string& name, GraphForm& form) {
  const GraphMethod m = FindGraphMethod(table, name);
  if (!m) return false;
  m(form);
  return true;
}

}  // namespace velantis
